// The visor drawn offscreen through the game's screenshot request at 1600 × 900 and 1280 × 720:
// the splash before it is lit, the lit visor while driving in a busy moment, the aiming overlay, a
// card and the pause menu. Each frame is checked by what it draws (the texts that must show, all
// inside the window, none over another of its layer) and by a few pixels of the picture. The
// pictures are kept under the build folder's pictures/ when VL_UI_SHOT_DIR says so.

#include "VlHudTestGame.h"
#include "VlShotChecks.h"

#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/World/TimerManager.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/UI/SVlHudCanvas.h"
#include "Vantorell/UI/SVlNotebook.h"
#include "Vantorell/World/VlBaseAntenna.h"

#include <map>

namespace
{
// The world behind the visor: light enough that dimming shows in the picture.
constexpr FLinearColor Backdrop(0.30f, 0.22f, 0.16f, 1.0f);

struct FSize
{
    int32_t Width;
    int32_t Height;
};

class VlHudVisorShot : public VlHudGameTest, public ::testing::WithParamInterface<FSize>
{
protected:
    EVlViewportKind ViewportKind() const override { return EVlViewportKind::Offscreen; }

    void SetUp() override
    {
        FScreenshotRequest::Reset();
        VlHudGameTest::SetUp();
        ASSERT_EQ(Client.GetViewport().GetKind(), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
        Client.GetViewport().Resize(GetParam().Width, GetParam().Height);
        Client.GetViewport().SetClearColor(Backdrop);
        S = SVlHudCanvas::ScaleForHeight(static_cast<float>(GetParam().Height));
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        VlHudGameTest::TearDown();
    }

    // Chapter 12 with the visor lit and faded in, the rover driven and a busy moment: a message
    // on its way to Earth and one from it, a line being spoken.
    AVlRevuPawn* LightTheVisorWhileDriving()
    {
        UVlNarrativeSubsystem* Narrative = Service<UVlNarrativeSubsystem>();
        EXPECT_TRUE(Narrative->StartChapter("cap12"));
        Narrative->SetFlag("c12_visor_listo");
        AVlRevuPawn* Rover = Spawn<AVlRevuPawn>();
        Player()->Possess(Rover);
        UVlCommsSubsystem* Comms = Service<UVlCommsSubsystem>();
        Comms->SendFromEarth(EVlMessagePriority::Ciencia, "control_de_mision", "saludo", FText::FromString("Saludo"),
                             FText::FromString("Os oímos, Redaved."), 120.0);
        Comms->SendFromEarth(EVlMessagePriority::Personal, "control_de_mision", "familia",
                             FText::FromString("Mensajes de las familias"),
                             FText::FromString("Un mensaje largo de las familias de la tripulación, con fotos."), 300.0);
        FVlDialogueLine Line;
        Line.SpeakerId = "zorudo_zudoz";
        Line.SpeakerName = FText::FromString("Zorudo Zudoz");
        Line.Text = FText::FromString("REVU, avanza despacio hasta la base de la antena y espera allí.");
        Line.DurationSeconds = 60.0f;
        Narrative->EnqueueLine(Line);
        for (int32_t I = 0; I < 8; ++I)
        {
            Frame();
        }
        EXPECT_EQ(Hud()->VisorFade, 1.0f);
        return Rover;
    }

    // Change sets visor state the world cannot easily reach in a test (the aiming overlay needs an
    // antenna ready to aim); it runs from a timer, after the display has ticked, so the frame
    // shows it.
    void AfterTheDisplayTicks(std::function<void(AVlHUD&)> Change)
    {
        World()->GetTimerManager().SetTimer(Pending,
                                            FTimerDelegate::CreateWeakLambda(Hud(), [this, Change]() { Change(*Hud()); }),
                                            0.05f, false);
    }

    // Draws a frame through the screenshot request and checks its texts; returns the picture.
    FVlImage Shoot(const std::string& Name, const std::vector<std::string>& Expected)
    {
        const std::string Shot = Name + "_" + std::to_string(GetParam().Width) + "x" + std::to_string(GetParam().Height);
        const std::string Path = Pictures.File((Shot + ".png"));
        FScreenshotRequest::RequestScreenshot(Path, true);
        Frame();
        const FSlateWindowElementList& List = Client.GetViewport().GetInterfaceElements();
        for (const std::string& Text : Expected)
        {
            EXPECT_FALSE(List.FindTexts(Text).empty()) << Shot << ": \"" << Text << "\" is not drawn";
        }
        ExpectEachLayerReadable(List, Shot);
        VlShotChecks::ExpectPicture(Path, GetParam().Width, GetParam().Height, 20);
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image));
        return Image;
    }

    // Texts inside the window and none over another of the same layer: a card's texts lie over
    // the dimmed visor, which is meant.
    void ExpectEachLayerReadable(const FSlateWindowElementList& List, const std::string& Shot) const
    {
        std::map<int32_t, FSlateWindowElementList> Layers;
        for (const FSlateDrawElement* Text : List.FindTexts(""))
        {
            auto [It, bNew] = Layers.try_emplace(Text->Layer, List.GetViewportWidth(), List.GetViewportHeight());
            It->second.Add(*Text);
        }
        for (const auto& [Layer, Texts] : Layers)
        {
            VlShotChecks::ExpectTextsReadable(Texts, Shot + " layer " + std::to_string(Layer),
                                              static_cast<float>(GetParam().Width), static_cast<float>(GetParam().Height), 0);
        }
    }

    // The drawn (not shadow) text element holding Part.
    const FSlateDrawElement* TextHolding(const std::string& Part)
    {
        for (const FSlateDrawElement* Element : Client.GetViewport().GetInterfaceElements().FindTexts(Part))
        {
            if (!VlShotChecks::IsShadow(*Element))
            {
                return Element;
            }
        }
        return nullptr;
    }

    // Some pixel inside the text's box has the accent's blue.
    static bool HasAccentPixel(const FVlImage& Image, const FSlateRect& Box)
    {
        for (int32_t Y = static_cast<int32_t>(Box.Top); Y < static_cast<int32_t>(Box.Bottom); ++Y)
        {
            for (int32_t X = static_cast<int32_t>(Box.Left); X < static_cast<int32_t>(Box.Right); ++X)
            {
                const FColor P = Image.GetPixel(X, Y);
                if (P.B > 200 && P.B > P.R + 40)
                {
                    return true;
                }
            }
        }
        return false;
    }

    static int32_t Brightness(const FColor& P) { return P.R + P.G + P.B; }

    float S = 1.0f;
    VlShotChecks::FShotFolder Pictures{"vl_visor"};
    FTimerHandle Pending;
};
} // namespace

TEST_P(VlHudVisorShot, BeforeTheVisorIsLitOnlyTheBlackSplashShows)
{
    ASSERT_TRUE(Service<UVlNarrativeSubsystem>()->StartChapter("cap12"));
    Frame();
    const FVlImage Image = Shoot("visor_splash", {"VISOR DE TELEPRESENCIA", "DIZADEZID en órbita → REVU en Redaved Planitia",
                                                  "Pulsa E (A en el mando) para enlazar con las cámaras de REVU"});
    EXPECT_EQ(Client.GetViewport().GetInterfaceElements().FindTexts("").size(), 6u) << "three texts and their shadows";
    EXPECT_EQ(Brightness(Image.GetPixel(4, 4)), 0) << "black, not the world";
    EXPECT_EQ(Brightness(Image.GetPixel(Image.Width - 4, Image.Height - 4)), 0);
    const FSlateDrawElement* Title = TextHolding("VISOR DE TELEPRESENCIA");
    ASSERT_NE(Title, nullptr);
    EXPECT_TRUE(HasAccentPixel(Image, Title->Rect));
}

TEST_P(VlHudVisorShot, TheLitVisorWhileDrivingShowsEveryInstrumentOverTheWorld)
{
    LightTheVisorWhileDriving();
    Hud()->ShowToast(FText::FromString("+30 min de misión · Lavado del regolito"));
    // At the antenna while its ballast fills, its scoop in focus.
    AfterTheDisplayTicks([](AVlHUD& Hud) {
        Hud.bNearAntenna = true;
        Hud.AntennaStage = static_cast<int32_t>(EVlAntennaStage::Lastre);
        Hud.BallastKg = 36.0;
        Hud.BallastTargetKg = 90.0;
        Hud.FocusPrompt = FText::FromString("Llenar el lastre");
        Hud.bHoldRequired = true;
        Hud.HoldProgress = 0.4f;
    });
    const FVlImage Image =
        Shoot("visor_conduccion", {Hud()->ClockText.ToString(), "DOSIS ACUMULADA · ZORUDO ZUDOZ", "ENLACE CON LA TIERRA",
                                   "CLIMA ESPACIAL", "LASTRE DEL MÁSTIL", "36 / 90 kg", "Cada kilo de regolito", "PASO",
                                   Hud()->ObjectiveText.ToString(), "MENSAJES EN VUELO",
                                   "Desde la Tierra: «Os oímos, Redaved.» llega en", "«Mensajes de las familias» llega en",
                                   "REVU · ATENTO", "ENERGÍA", "INCLINACIÓN", "ZORUDO ZUDOZ", "MANTÉN E", "Llenar el lastre",
                                   "+30 min de misión · Lavado del regolito"});
    const FColor Corner = Image.GetPixel(Image.Width / 2 + 200, Image.Height / 2 - 100);
    EXPECT_GT(Brightness(Corner), 150) << "the world shows through: no veil, no dimming";
    const FSlateDrawElement* Toast = TextHolding("+30 min de misión");
    ASSERT_NE(Toast, nullptr);
    EXPECT_TRUE(HasAccentPixel(Image, Toast->Rect));
    EXPECT_NEAR(Toast->Rect.Top, 72.0f * S, 1.0f);
}

TEST_P(VlHudVisorShot, TheAimingOverlayCentresTheDialTheSignalAndTheKeys)
{
    LightTheVisorWhileDriving();
    AfterTheDisplayTicks([](AVlHUD& Hud) {
        Hud.bAimMode = true;
        Hud.AimAzimuthDeg = 97.25;
        Hud.AimElevationDeg = 21.5;
        Hud.AimSignalQuality = 0.62;
        Hud.PointingErrorDeg = 0.84;
        Hud.BeamWidthDeg = 2.47;
        Hud.bSubtitleShown = false;
    });
    const FVlImage Image = Shoot("visor_apuntar", {"ACIMUT 097.25°      ELEVACIÓN 21.50°", "SEÑAL", "62 %",
                                                   "error de apuntado 0.84°  ·  haz 2.47°",
                                                   "Busca el lucero azul sobre el alba", "A/D acimut"});
    const FSlateDrawElement* Azimuth = TextHolding("ACIMUT");
    ASSERT_NE(Azimuth, nullptr);
    EXPECT_NEAR((Azimuth->Rect.Left + Azimuth->Rect.Right) / 2.0f, Image.Width / 2.0f, 1.0f) << "centred";
    // The dial's ring crosses the horizontal line through the centre 46 units right of it.
    bool bRing = false;
    const int32_t RingX = static_cast<int32_t>(Image.Width / 2.0f + 46.0f * S);
    for (int32_t X = RingX - 2; X <= RingX + 2; ++X)
    {
        const FColor P = Image.GetPixel(X, Image.Height / 2);
        bRing = bRing || P.B > P.R; // the backdrop is warm, the ring blue
    }
    EXPECT_TRUE(bRing);
}

TEST_P(VlHudVisorShot, ACardDimsTheVisorAndReadsAsAColumn)
{
    LightTheVisorWhileDriving();
    const FVlImage Lit = Shoot("visor_antes_tarjeta", {});
    Hud()->OpenCardByName("Transicion");
    const FVlImage Card = Shoot("visor_tarjeta", {"SOLES 1–17", "E · continuar", "Capítulo 24 · El error de REVU."});
    const int32_t X = Card.Width / 2 + 200;
    const int32_t Y = Card.Height - 20;
    EXPECT_LT(Brightness(Card.GetPixel(X, Y)) * 10, Brightness(Lit.GetPixel(X, Y)) * 7) << "the world behind is dimmed";
    const FSlateDrawElement* Title = TextHolding("SOLES 1–17");
    ASSERT_NE(Title, nullptr);
    EXPECT_NEAR(Title->Rect.Left, Card.Width / 2.0f - 380.0f * S, 1.0f);
    EXPECT_NEAR(Title->Rect.Top, 0.22f * Card.Height + 16.0f * S, 1.0f);
}

TEST_P(VlHudVisorShot, ThePauseMenuListsItsRowsOverTheNotebook)
{
    LightTheVisorWhileDriving();
    Hud()->ShowCard(EVlHudCard::Cuaderno);
    Tap(EKeys::Escape);
    Tap(EKeys::Down, 3);
    const std::vector<FText> Rows = Hud()->GetPauseMenuRows();
    std::vector<std::string> Expected = {"PAUSA", "↑↓ elegir", "REVU: W/S avanzar"};
    for (const FText& Row : Rows)
    {
        Expected.push_back(Row.ToString());
    }
    const FVlImage Image = Shoot("visor_pausa", Expected);
    EXPECT_EQ(Hud()->GetNotebook()->GetVisibility(), EVisibility::Collapsed) << "the notebook steps aside while paused";
    // The selected row's marker: a small accent bar left of the column.
    const FSlateDrawElement* Selected = TextHolding(Rows[3].ToString());
    ASSERT_NE(Selected, nullptr);
    const int32_t MarkX = static_cast<int32_t>(Selected->Rect.Left - 13.0f * S);
    const int32_t MarkY = static_cast<int32_t>(Selected->Rect.Top + 11.0f * S);
    const FColor Mark = Image.GetPixel(MarkX, MarkY);
    EXPECT_GT(Mark.B, 200) << MarkX << ", " << MarkY;
}

INSTANTIATE_TEST_SUITE_P(Sizes, VlHudVisorShot, ::testing::Values(FSize{1600, 900}, FSize{1280, 720}),
                         [](const ::testing::TestParamInfo<FSize>& Info) {
                             return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height);
                         });
