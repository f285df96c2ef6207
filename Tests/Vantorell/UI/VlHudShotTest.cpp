// The display drawn offscreen at 1600 × 900 through the game's screenshot request: the pause menu,
// a toast over the visor, a card and the challenge panel. Each frame is checked by what it draws:
// every text inside the window and no text over another. Set VL_UI_SHOT_DIR to keep the pictures.

#include "VlHudTestGame.h"
#include "VlShotChecks.h"

#include "Platform/Render/ScreenshotRequest.h"
#include "Vantorell/Education/VlEducationSubsystem.h"

namespace
{
class VlHudShot : public VlHudGameTest
{
protected:
    EVlViewportKind ViewportKind() const override { return EVlViewportKind::Offscreen; }

    void SetUp() override
    {
        FScreenshotRequest::Reset();
        VlHudGameTest::SetUp();
        Client.GetViewport().SetClearColor(FLinearColor(0.05f, 0.04f, 0.035f, 1));
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        VlHudGameTest::TearDown();
    }

    // Draws a frame through the screenshot request and checks it; Expected must be drawn.
    void Shoot(const std::string& Name, const std::vector<std::string>& Expected)
    {
        const std::string Path = Pictures.File((Name + ".png"));
        FScreenshotRequest::RequestScreenshot(Path, true);
        Frame();
        const FSlateWindowElementList& List = Client.GetViewport().GetInterfaceElements();
        for (const std::string& Text : Expected)
        {
            EXPECT_FALSE(List.FindTexts(Text).empty()) << Name << ": \"" << Text << "\" is not drawn";
        }
        VlShotChecks::ExpectTextsReadable(List, Name, 1600, 900, Expected.size());
        VlShotChecks::ExpectPicture(Path, 1600, 900, 20);
    }

    VlShotChecks::FShotFolder Pictures{"vl_hud"};
};
} // namespace

TEST_F(VlHudShot, PauseMenuToastCardAndChallengeAsThePlayerSeesThem)
{
    ASSERT_EQ(Client.GetViewport().GetKind(), EVlViewportKind::Offscreen)
        << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";

    Tap(EKeys::Escape);
    Tap(EKeys::Down, 4);
    Shoot("hud_pausa", {"PAUSA", "Seguir", "Salir del juego"});

    Tap(EKeys::Escape);
    Service<UVlMissionClock>()->AdvanceBy(1800.0, FText::FromString("Lavado del regolito"));
    Shoot("hud_aviso", {"+30 min de misión · Lavado del regolito"});

    Hud()->OpenCardByName("Transicion");
    Shoot("hud_tarjeta", {"SOLES 1–17", "E · continuar"});
    Hud()->CloseStation();
    Hud()->Card = EVlHudCard::Ninguna;

    ASSERT_TRUE(Service<UVlEducationSubsystem>()->StartChallengeAtLevel("ordenar_mensajes", EVlAcademicLevel::Cadete, 3));
    Hud()->Accept();
    Hud()->Navigate({0.0, -1.0});
    Shoot("hud_reto", {"Comprobar"});
}
