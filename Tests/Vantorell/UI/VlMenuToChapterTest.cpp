// The game from its first map with the shipped content, as the program starts it without a
// window: a player on the keyboard alone starts a new game from the menu and reaches chapter 12,
// goes back to the menu and continues the autosave into the same chapter.

#include "VlMenuTestGame.h"

#include "Platform/Core/Log.h"
#include "Platform/UI/SButton.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlStartOptions.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlFlow.h"

#include <filesystem>

TEST(VlMenuToChapter, KeysAloneStartANewGameAndTheAutosaveContinuesIt)
{
    // The shipped content, with the saves of this run kept apart from the source tree's.
    FVlTempTree Tree;
    std::filesystem::remove_all(Tree.Path("Content"));
    std::filesystem::create_directory_symlink(std::filesystem::path(VL_PROJECT_DIR) / "Content", Tree.Path("Content"));
    FLogCapture Log(false);
    FCommandLine::Set("-headless");

    FVlMenuRun Run(1280, 720);
    const std::string FirstMap = VlStartOptions::FirstMap(VlStartOptions::Read({"-headless"}), FCommandLine::Get());
    EXPECT_EQ(FirstMap, "/Game/Maps/L_Menu");
    ASSERT_TRUE(Run.Open(FirstMap));
    ASSERT_NE(Run.Menu(), nullptr);
    ASSERT_NE(Run.Player()->GetViewTarget(), nullptr);
    EXPECT_TRUE(Run.Player()->GetViewTarget()->ActorHasTag("MenuCamara")) << "the menu is seen over the site";
    for (const FCapturedLogMessage& Message : Log.Messages())
    {
        EXPECT_GT(Message.Verbosity, ELogVerbosity::Warning) << "the menu map loads cleanly: " << Message.Message;
    }
    Run.Settle();

    // New game; the level chooser up to Ingeniero; down past rigor and guide to Begin.
    Run.Presses({EKeys::Enter, EKeys::Enter, EKeys::Down, EKeys::Down, EKeys::Down, EKeys::Enter});
    Run.Frames(2);
    ASSERT_EQ(Run.World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_TRUE(Log.Contains("Capitulo cap12 en marcha"));
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Run.GameInstance());
    EXPECT_EQ(Narrative->GetCurrentChapterId(), FName("cap12"));
    EXPECT_EQ(GetSettingsSubsystem(Run.GameInstance())->GetSettings().AcademicLevel, EVlAcademicLevel::Ingeniero);
    Run.Frames(30);
    const FName BeatBefore = Narrative->GetCurrentBeatId();

    ASSERT_TRUE(VlFlow::GoToMenu(Run.World()));
    Run.Frames(1);
    ASSERT_NE(Run.Menu(), nullptr) << "back in the menu";
    EXPECT_TRUE(Run.Menu()->GetButtons()[1]->IsEnabledInHierarchy()) << "the chapter start wrote the autosave";
    Run.Settle();
    Log.Clear();
    Run.Presses({EKeys::Down, EKeys::Enter});
    Run.Frames(2);
    EXPECT_EQ(Run.World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_TRUE(Log.Contains("Cargar VlAuto: ok"));
    EXPECT_FALSE(Log.Contains("Capitulo cap12 en marcha")) << "resumed, not started again";
    EXPECT_EQ(Narrative->GetCurrentChapterId(), FName("cap12"));
    EXPECT_EQ(Narrative->GetCurrentBeatId(), BeatBefore);
    FCommandLine::Set("");
}
