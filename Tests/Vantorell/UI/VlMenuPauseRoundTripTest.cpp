// The game from its first map with the shipped content, as the program starts it without a window,
// played by the keyboard alone: a new game from the menu reaches chapter 12, the pause menu saves
// to slot 1 and leads back to the menu, and loading that slot from the menu's load page resumes the
// chapter where it was, with the mission clock running again.

#include "VlMenuTestGame.h"

#include "Platform/Core/Log.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlStartOptions.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlFlow.h"
#include "Vantorell/UI/VlHUD.h"

#include <filesystem>

namespace
{
// A key held for one frame and let go in the next, as a player taps it; the game's controller reads
// its keys once a frame.
void Tap(FVlMenuRun& Run, const FKey& Key, int32_t Times = 1)
{
    for (int32_t Time = 0; Time < Times; ++Time)
    {
        Run.Script().At(Run.GetLoop().GetFrameCount(), [Key](FVlScriptedInput& S) { S.PressKey(Key); });
        Run.Frames(1);
        Run.Script().At(Run.GetLoop().GetFrameCount(), [Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
        Run.Frames(1);
    }
}

AVlHUD* ChapterHud(const FVlMenuRun& Run)
{
    const APlayerController* Player = Run.Player();
    return Player != nullptr ? Cast<AVlHUD>(Player->GetHUD()) : nullptr;
}

// The menu's button whose label starts with Label; -1 when there is none.
int32_t ButtonStartingWith(const SVlMainMenu& Menu, const std::string& Label)
{
    const std::vector<FText>& Labels = Menu.GetButtonLabels();
    for (size_t Index = 0; Index < Labels.size(); ++Index)
    {
        if (Labels[Index].ToString().rfind(Label, 0) == 0)
        {
            return static_cast<int32_t>(Index);
        }
    }
    return -1;
}
} // namespace

TEST(VlMenuPauseRoundTrip, TheKeysStartAGameSaveItFromThePauseMenuAndResumeItFromTheLoadPage)
{
    FVlTempTree Tree;
    std::filesystem::remove_all(Tree.Path("Content"));
    std::filesystem::create_directory_symlink(std::filesystem::path(VL_PROJECT_DIR) / "Content", Tree.Path("Content"));
    FLogCapture Log(false);
    FCommandLine::Set("-headless");

    FVlMenuRun Run(1280, 720);
    ASSERT_TRUE(Run.Open(VlStartOptions::FirstMap(VlStartOptions::Read({"-headless"}), FCommandLine::Get())));
    ASSERT_NE(Run.Menu(), nullptr);
    Run.Settle();

    // New game, then down past the three choosers to Begin.
    Run.Presses({EKeys::Enter, EKeys::Down, EKeys::Down, EKeys::Down, EKeys::Enter});
    Run.Frames(2);
    ASSERT_EQ(Run.World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Run.GameInstance());
    ASSERT_EQ(Narrative->GetCurrentChapterId(), FName("cap12"));
    Run.Frames(30);

    // Escape opens the pause menu; slot 1 is fourteen rows down, the way back to the menu two more.
    Tap(Run, EKeys::Escape);
    AVlHUD* Hud = ChapterHud(Run);
    ASSERT_NE(Hud, nullptr);
    ASSERT_TRUE(Hud->IsPauseMenuOpen());
    Tap(Run, EKeys::Down, 14);
    ASSERT_EQ(Hud->GetPauseMenuRow(Hud->PauseRow).ToString(), "Guardar en la ranura 1");
    Tap(Run, EKeys::Enter);
    EXPECT_EQ(Hud->ToastMessage.ToString(), "Guardado en la ranura 1");
    const FName SavedBeat = Narrative->GetCurrentBeatId();
    const double SavedSeconds = GetMissionClock(Run.GameInstance())->GetMissionSeconds();
    Tap(Run, EKeys::Down, 2);
    ASSERT_EQ(Hud->GetPauseMenuRow(Hud->PauseRow).ToString(), "Volver al menú principal");
    Tap(Run, EKeys::Enter);
    Run.Frames(1);
    ASSERT_NE(Run.Menu(), nullptr) << "back in the menu";
    EXPECT_EQ(Run.World()->GetMapPackage(), "/Game/Maps/L_Menu");

    // Load, then the slot saved from the pause menu.
    Run.Settle();
    const int32_t LoadButton = ButtonStartingWith(*Run.Menu(), "Cargar");
    ASSERT_GE(LoadButton, 0);
    Run.Presses({EKeys::Down, EKeys::Down});
    ASSERT_EQ(LoadButton, 2) << "the load button is the third";
    Run.Press(EKeys::Enter);
    ASSERT_EQ(Run.Menu()->GetPage(), SVlMainMenu::PageLoad);
    const int32_t Slot = ButtonStartingWith(*Run.Menu(), "Ranura 1");
    ASSERT_GE(Slot, 0) << "the load page lists slot 1";
    Log.Clear();
    for (int32_t Step = 0; Step < Slot; ++Step)
    {
        Run.Press(EKeys::Down);
    }
    Run.Press(EKeys::Enter);
    Run.Frames(2);
    ASSERT_EQ(Run.World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_TRUE(Log.Contains("Cargar VlRanura1: ok"));
    EXPECT_FALSE(Log.Contains("Capitulo cap12 en marcha")) << "resumed, not started again";
    EXPECT_EQ(Narrative->GetCurrentChapterId(), FName("cap12"));
    EXPECT_EQ(Narrative->GetCurrentBeatId(), SavedBeat);

    // The game goes on: the pause it was saved in stayed behind with the menu.
    ASSERT_NE(ChapterHud(Run), nullptr);
    EXPECT_FALSE(ChapterHud(Run)->IsPauseMenuOpen());
    const UVlMissionClock* Clock = GetMissionClock(Run.GameInstance());
    EXPECT_FALSE(Clock->IsPaused());
    const double Resumed = Clock->GetMissionSeconds();
    EXPECT_GE(Resumed, SavedSeconds);
    Run.Frames(10);
    EXPECT_GT(Clock->GetMissionSeconds(), Resumed) << "mission time runs after the resume";
    FCommandLine::Set("");
}
