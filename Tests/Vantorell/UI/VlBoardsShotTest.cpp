// The two forms of the resource board, the notebook and the final board of a played chapter 24,
// drawn offscreen at 1600 × 900 and checked by what each frame draws: every text inside the window
// and no text over another. Set VL_UI_SHOT_DIR to keep the pictures.

#include "Platform/UI/UiTestFixture.h"
#include "VlShotChecks.h"

#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SScrollBox.h"
#include "Vantorell/UI/SVlNotebook.h"
#include "Vantorell/UI/SVlResourceBoard.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/VlCap24TestGame.h"

#include <set>

namespace
{
constexpr FLinearColor Backdrop(0.05f, 0.04f, 0.035f, 1);
class BoardsShot : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
        FScreenshotRequest::Reset();
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, 1600, 900}), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
        Viewport.SetClearColor(Backdrop);
        App().GetGameViewport().SetViewportSize({1600.0, 900.0});
    }

    void TearDown() override
    {
        App().GetGameViewport().RemoveAllViewportWidgets();
        FScreenshotRequest::Reset();
        Viewport.Close();
        UiTest::TearDown();
    }

    // Shows Widget over the window, draws one frame and saves it; checks the frame's texts.
    void Shoot(const std::shared_ptr<SWidget>& Widget, const std::string& Name)
    {
        App().GetGameViewport().RemoveAllViewportWidgets();
        Show(Widget);
        Viewport.BeginFrame();
        App().Tick(1.0f / 60.0f);
        App().Paint(Viewport.GetInterfaceElements());
        VlShotChecks::ExpectTextsReadable(Viewport.GetInterfaceElements(), Name, 1600, 900, 9);
        const std::string Path = Pictures.File(Name);
        FScreenshotRequest::RequestScreenshot(Path, true);
        Viewport.EndFrame();
        VlShotChecks::ExpectPicture(Path, 1600, 900, 40);
    }

    FVlViewport Viewport;
    VlShotChecks::FShotFolder Pictures{"vl_boards"};
};
} // namespace

TEST_F(BoardsShot, TheBoardsOfAPlayedChapter24ReadCleanlyAt1600By900)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start(EVlAcademicLevel::Ingeniero));
    ASSERT_TRUE(Game.SkipTo("c24_09_tres_soles"));
    EXPECT_TRUE(VlCap24Play::AdvanceSol(Game.Game()).bAdvanced) << "a closed sol for the history";

    Shoot(SNew<SVlResourceBoard>(SVlResourceBoard::FArguments{
              Game.Game(), false,
              FText::FromString("E o Esc · cerrar   ·   valor, tendencia, producción y consumo por sol, avisos e historial")}),
          "tablero_completo.png");

    auto Compact = SNew<SBox>();
    Compact->SetWidthOverride(440);
    Compact->SetHeightOverride(300);
    Compact->SetContent(SNew<SVlResourceBoard>(SVlResourceBoard::FArguments{Game.Game(), true, FText()}));
    auto Centre = SNew<SOverlay>();
    Centre->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[Compact];
    Shoot(Centre, "tablero_compacto.png");

    auto Notebook = SNew<SVlNotebook>(SVlNotebook::FArguments{Game.Game()});
    auto NotebookCentre = SNew<SOverlay>();
    NotebookCentre->AddSlot().HAlign(HAlign_Center)[Notebook];
    Shoot(NotebookCentre, "cuaderno.png");
    EXPECT_GE(Notebook->GetPageTitles().size(), 2u);
    EXPECT_GT(Notebook->GetHighlightedSections(), 0);
    Notebook->ScrollBy(900.0f);
    Shoot(NotebookCentre, "cuaderno_abajo.png");

    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900));
    auto Final = SNew<SVlFinalBoard>(SVlFinalBoard::FArguments{Game.Game(), FSimpleDelegate()});
    auto FinalCentre = SNew<SOverlay>();
    FinalCentre->AddSlot().HAlign(HAlign_Center)[Final];
    Shoot(FinalCentre, "tablero_final.png");
}
