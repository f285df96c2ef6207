// Every page of the station panel drawn offscreen at 1600 × 900 and at 1280 × 720 through the
// game's screenshot request, as the player meets them along chapter 24. Each frame is checked by
// what it draws (the page's texts, all inside the window, none over another, the whole panel on
// screen) and by a few pixels of the picture: the panel darkens what lies behind it and its title is
// drawn in the accent blue. Set VL_UI_SHOT_DIR to keep the pictures.

#include "VlShotChecks.h"
#include "VlStationPanelTestGame.h"

#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"

namespace
{
namespace Station = VlNames::Station;

// Behind the panel: a dusty Mars tone, so the panel's darkening shows in the pixels.
constexpr FLinearColor Backdrop(0.36f, 0.2f, 0.12f, 1.0f);

class VlStationPanelShot : public VlStationPanelGameTest
{
protected:
    EVlViewportKind ViewportKind() const override { return EVlViewportKind::Offscreen; }

    void SetUp() override
    {
        FScreenshotRequest::Reset();
        VlStationPanelGameTest::SetUp();
        Client.GetViewport().SetClearColor(Backdrop);
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        VlStationPanelGameTest::TearDown();
    }

    // Opens the station and photographs it at both sizes; Expected must be drawn at each.
    void ShootStation(FName StationId, const std::string& Name, const std::vector<std::string>& Expected)
    {
        if (Hud()->GetCurrentStation() == nullptr || Cast<AVlHudTestStation>(Hud()->GetCurrentStation())->StationId != StationId)
        {
            Open(StationId);
        }
        ASSERT_EQ(Hud()->Card, EVlHudCard::Estacion) << Name;
        for (const auto& [Width, Height] : {std::pair{1600, 900}, std::pair{1280, 720}})
        {
            Client.GetViewport().Resize(Width, Height);
            Shoot(Name + "_" + std::to_string(Width) + "x" + std::to_string(Height), Width, Height, Expected);
        }
        Client.GetViewport().Resize(1600, 900);
    }

    void Shoot(const std::string& Name, int32_t Width, int32_t Height, const std::vector<std::string>& Expected)
    {
        const std::string Path = Pictures.File((Name + ".png"));
        FScreenshotRequest::RequestScreenshot(Path, true);
        Frame();
        const FSlateWindowElementList& List = Client.GetViewport().GetInterfaceElements();
        for (const std::string& Text : Expected)
        {
            EXPECT_FALSE(List.FindTexts(Text).empty()) << Name << ": \"" << Text << "\" is not drawn";
        }
        VlShotChecks::ExpectTextsReadable(List, Name, static_cast<float>(Width), static_cast<float>(Height), Expected.size());
        VlShotChecks::ExpectPicture(Path, Width, Height, 20);

        const FGeometry& Placed = Panel().GetCachedGeometry();
        const FVector2D Corner = Placed.GetAbsolutePosition();
        const FVector2D Size = Placed.GetLocalSize();
        EXPECT_GE(Corner.X, 0.0) << Name;
        EXPECT_GE(Corner.Y, 0.0) << Name;
        EXPECT_LE(Corner.X + Size.X, Width) << Name;
        EXPECT_LE(Corner.Y + Size.Y, Height) << Name << ": the panel runs off the bottom";
        VlShotChecks::ExpectTextsLargeEnough(List, Name, Placed.GetRenderRect());

        FVlImage Image;
        ASSERT_TRUE(VlPng::Read(Path, Image));
        auto At = [&Image](double X, double Y) {
            return Image.Pixels[static_cast<size_t>(static_cast<int32_t>(Y) * Image.Width + static_cast<int32_t>(X))];
        };
        // Inside the frame's padding nothing but the panel is drawn; left of the panel the backdrop.
        const FColor Inside = At(Corner.X + 8, Corner.Y + Size.Y / 2);
        const FColor Outside = At(Corner.X - 40, Corner.Y + Size.Y / 2);
        EXPECT_LT(Inside.R + 30, Outside.R) << Name << ": the panel does not darken the view behind it";
        // The title's glyphs are the accent blue.
        bool bBlue = false;
        for (const FSlateDrawElement* Title : List.FindTexts(VlCap24Play::GetStationTitle(
                 Cast<AVlHudTestStation>(Hud()->GetCurrentStation())->StationId).ToUpper().ToString()))
        {
            for (float Y = Title->Rect.Top; Y < Title->Rect.Bottom && !bBlue; Y += 1.0f)
            {
                for (float X = Title->Rect.Left; X < Title->Rect.Right && !bBlue; X += 1.0f)
                {
                    const FColor P = At(X, Y);
                    bBlue = P.B > 180 && P.B > P.R + 50;
                }
            }
        }
        EXPECT_TRUE(bBlue) << Name << ": the title is not drawn in the accent colour";
    }

    VlShotChecks::FShotFolder Pictures{"vl_station"};
};

TEST_F(VlStationPanelShot, EveryStationPageAlongTheChapterReadsWellAtBothSizes)
{
    ASSERT_EQ(Client.GetViewport().GetKind(), EVlViewportKind::Offscreen)
        << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";

    PlayTo("c24_02_autopsia");
    // The visor fades in as the chapter starts.
    for (int32_t Second = 0; Second < 8; ++Second)
    {
        Frame();
    }
    ShootStation(Station::Microscopio, "estacion_microscopio",
                 {"MICROSCOPIO", "Anotar en el registro: daño por congelación, no por perclorato", "Cerrar"});
    ShootStation(Station::Electrodo, "estacion_electrodo", {"ELECTRODO SELECTIVO DE IONES", "Cerrar"});
    ShootStation(Station::EscotillaA, "estacion_escotilla", {"ESCOTILLA A", "Nada que hacer aquí ahora."});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_03_salida", 600));
    ShootStation(Station::TableroRecursos, "estacion_tablero_tareas", {"Ver el tablero completo", "Cerrar"});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_03_caja", 600));
    ShootStation(Station::CajaCamaraControl, "estacion_caja_abrir", {"Abrir la caja"});
    Choose(0);
    Choose(0);
    ShootStation(Station::CajaCamaraControl, "estacion_caja_fotos",
                 {"Solo hay espuma. La cámara de control nunca se envió.", "Cerrar"});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_06_revisar", 600));
    Open(Station::TerminalRegistro);
    Choose(0);
    Tap(EKeys::Enter, 2);
    ShootStation(Station::TerminalRegistro, "estacion_registro",
                 {"▶ BUS C: DESCONECTADO 02:13–06:40", "Esa línea no explica por qué se enfriaron las semillas."});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_07_lavar", 600));
    ShootStation(Station::TableroRecursos, "estacion_tablero", {"Ver el tablero completo"});
    ShootStation(Station::EstacionLavado, "estacion_lavado", {"1 lavados → queda 0.1200 % (meta: menos de 0.01 %)"});
    ShootStation(Station::TerminalRegistro, "estacion_terminal", {"Cerrar"});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_08_sembrar", 600));
    ShootStation(Station::CharolaRabano, "estacion_charola", {"Sembrar los rábanos"});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_09_potencia", 600));
    ShootStation(Station::CuadroBuses, "estacion_buses", {"Fijar el reparto", "Avanzar un sol (0 de 3 hechos)"});

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), "c24_11_enviar", 600));
    ShootStation(Station::TerminalRegistro, "estacion_enviar", {"Enviar: «Marte sí da de comer.»"});
    Choose(0);
    ShootStation(Station::TerminalRegistro, "estacion_mensaje_en_vuelo",
                 {"Cuidar el invernadero mientras viaja", "Enviado. Ya viaja hacia la Tierra."});
}
} // namespace
