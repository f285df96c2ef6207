// The main menu in its map, driven through the player's input path: scripted keys, mouse and pad
// reach the interface as a player's would, and the platform clock follows the frames.

#include "VlMenuTestGame.h"

#include "Platform/Core/Log.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SScrollBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/WidgetDump.h"
#include "Platform/World/CameraActor.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/UI/VlBoardModel.h"
#include "Vantorell/UI/VlFlow.h"

#include <algorithm>
#include <optional>

namespace
{
// A menu map with a camera before the menu's own, so the tag, not the order, picks the view.
constexpr const char* MenuLevel = R"({
  "GameMode": "AVlGameModeMenu",
  "Actors": [
    {"Class": "ACameraActor", "Label": "Otra", "Tags": ["QA_otra"]},
    {"Class": "ACameraActor", "Label": "DelMenu", "Tags": ["MenuCamara"]}
  ]
})";
// Chapter maps only have to open: the tests look at the package name and the URL options, not at
// what the map holds.
constexpr const char* ChapterLevel = R"({"GameMode": "AVlGameModeMenu", "Actors": []})";

// Holds a temporary tree of maps, a log capture and one running game at a time. A test writes its
// saves and command line first, then calls StartMenu and drives the menu through Run. The helpers
// turn the menu's state into plain values that compare in one expectation.
class SVlMainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FCommandLine::Set("");
        Tree.WriteFile("Content/Maps/L_Menu.json", MenuLevel);
        Tree.WriteFile("Content/Maps/L_Redaved_Cap12.json", ChapterLevel);
        Tree.WriteFile("Content/Maps/L_Habitat_Cap24.json", ChapterLevel);
        Tree.WriteFile("Content/Maps/L_Vacio.json", R"({"Actors": []})");
    }
    void TearDown() override
    {
        // The game ends while the temporary maps still exist and before the command line is
        // cleared.
        Run.reset();
        FCommandLine::Set("");
    }

    // Opens the menu map; with bSettle, also waits until clicks count.
    SVlMainMenu& StartMenu(bool bSettle = true)
    {
        // Without this reset the assignment below would build the new run while the old one was
        // still alive, and two games would share the one Slate application.
        Run.reset();
        Run = std::make_unique<FVlMenuRun>();
        EXPECT_TRUE(Run->Open("/Game/Maps/L_Menu"));
        Run->Frames(1);
        // An unsettled menu is still in its first second, when a press is ignored. Calls to
        // SetPage work without the wait, so tests that only look at pages skip it.
        if (bSettle)
        {
            Run->Settle();
        }
        SVlMainMenu* Menu = Run->Menu();
        EXPECT_NE(Menu, nullptr) << "the menu map's display is the main menu";
        return *Menu;
    }

    static void WriteSave(const std::string& Slot, FName Chapter)
    {
        TUniqueObjectPtr<UVlSaveGame> Save = NewObject<UVlSaveGame>(nullptr);
        Save->ChapterId = Chapter;
        // The load page shows this time as "05/03 14:07 UTC": day before month, with the year and
        // the seconds left out.
        Save->SavedAtUtc = FDateTime(2037, 3, 5, 14, 7, 30);
        Save->Description = FText::FromString("La antena");
        ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Save.get(), Slot, 0));
    }

    // Plain strings in button order, so a whole page compares with one list and a failure prints
    // both.
    static std::vector<std::string> Labels(const SVlMainMenu& Menu)
    {
        std::vector<std::string> Out;
        for (const FText& Label : Menu.GetButtonLabels())
        {
            Out.push_back(Label.ToString());
        }
        return Out;
    }
    // Runs parallel to Labels: entry 1 on the main page tells whether Continue can be used.
    static std::vector<bool> Enabled(const SVlMainMenu& Menu)
    {
        std::vector<bool> Out;
        for (const auto& Button : Menu.GetButtons())
        {
            Out.push_back(Button->IsEnabled());
        }
        return Out;
    }
    // Every text the menu shows now, buttons' labels included.
    static bool Shows(const std::string& Text)
    {
        // Brings the layout up to date before the dump, so the answer does not depend on a frame
        // having run since the last change. The search is for a part of the dump: "Automático · La
        // antena" is also found inside a longer line.
        FSlateApplication::Get().PrepassNow();
        return VlWidgetDump::DumpViewport().find(Text) != std::string::npos;
    }
    // Gives -1 when nothing has the focus, or when a widget that is not one of this page's buttons
    // has it.
    int32_t FocusedIndex(const SVlMainMenu& Menu) const
    {
        const auto Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
        const auto& Buttons = Menu.GetButtons();
        const auto Found = std::find(Buttons.begin(), Buttons.end(), Focused);
        return Found == Buttons.end() ? -1 : static_cast<int32_t>(Found - Buttons.begin());
    }
    std::vector<FName> Cues() const
    {
        // Returned by value, so a later cue does not change a list already taken.
        return UVlAudioSubsystem::GetAudioSubsystem(Run->GameInstance())->GetRequestedCues();
    }
    // The centre of button Index as laid out now.
    FVector2D CentreOf(const SVlMainMenu& Menu, int32_t Index) const
    {
        // A page may have been rebuilt since the last frame; the layout pass gives its buttons
        // their places before one is looked up.
        FSlateApplication::Get().PrepassNow();
        const std::optional<FGeometry> Geometry =
            FSlateApplication::Get().FindWidgetGeometry(Menu.GetButtons()[static_cast<size_t>(Index)]);
        // ASSERT cannot leave a function that returns a value, so the failure is recorded here and
        // the empty geometry is never read.
        EXPECT_TRUE(Geometry.has_value());
        if (!Geometry)
        {
            return {};
        }
        const FSlateRect Rect = Geometry->GetRenderRect();
        return {(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2};
    }

    // Members are destroyed in reverse order, so a run still alive would end before the log
    // capture and the tree it uses. Keep Run last.
    FVlTempTree Tree;
    FLogCapture Log{false};
    std::unique_ptr<FVlMenuRun> Run;
};
} // namespace

TEST_F(SVlMainMenuTest, TheMenuSetsTheSceneAndLeavesWithItsMap)
{
    SVlMainMenu& Menu = StartMenu(false);
    APlayerController* Player = Run->Player();
    ASSERT_NE(Player, nullptr);
    ASSERT_NE(Player->GetViewTarget(), nullptr);
    EXPECT_TRUE(Player->GetViewTarget()->ActorHasTag("MenuCamara"));
    EXPECT_TRUE(Player->ShouldShowMouseCursor());
    EXPECT_EQ(Player->GetInputMode(), EVlInputMode::UIOnly);
    EXPECT_EQ(UVlAudioSubsystem::GetAudioSubsystem(Run->GameInstance())->GetMusicState(), EVlMusicState::Menu);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain);
    EXPECT_EQ(FocusedIndex(Menu), 0) << "New has the focus";

    // A weak pointer, because a shared one would itself keep the widget alive and the expiry check
    // below could not pass.
    const std::weak_ptr<SWidget> Widget = Run->MenuHUD()->GetMenu();
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 1);
    // This map names no game mode, so no new menu replaces the old one. Menu refers to a destroyed
    // widget from here on.
    ASSERT_TRUE(Run->Open("/Game/Maps/L_Vacio"));
    EXPECT_TRUE(Widget.expired()) << "nothing of the menu outlives its map";
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 0);
}

TEST_F(SVlMainMenuTest, ThePlayersPaletteIsAppliedWhenTheMenuOpens)
{
    // Built by hand instead of with StartMenu, which would open the map before the setting could
    // be changed.
    Run = std::make_unique<FVlMenuRun>();
    GetSettingsSubsystem(Run->GameInstance())->SetColorBlindMode(EVlColorBlindMode::Tritanopia);
    // Puts the plain palette back after the setting is made, so the difference seen at the end can
    // only come from opening the menu. It also clears a palette left by an earlier test.
    ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
    const FLinearColor Plain = VlStyle::Danger;
    ASSERT_TRUE(Run->Open("/Game/Maps/L_Menu"));
    EXPECT_NE(VlStyle::Danger, Plain);
}

TEST_F(SVlMainMenuTest, MainPageKeepsItsSixButtonsWhateverSlotsExist)
{
    // Continue depends on the autosave and Load on a slot being there: with only VlRanura2 the
    // second button is disabled and the third enabled.
    const struct
    {
        std::vector<const char*> Slots;
        bool bContinue;
        bool bLoad;
        const char* Why;
    } Cases[] = {
        {{}, false, false, "no save at all"},
        {{"VlRanura2"}, false, true, "a slot but no autosave"},
        {{"VlAuto"}, true, true, "the autosave"},
    };
    for (const auto& Case : Cases)
    {
        // Both slots are removed first, so a case does not inherit the saves of the one before it.
        for (const char* Slot : {"VlAuto", "VlRanura2"})
        {
            FSaveGameStore::DeleteGameInSlot(Slot, 0);
        }
        for (const char* Slot : Case.Slots)
        {
            WriteSave(Slot, "cap12");
        }
        // The slots are in place before the menu opens, and each case opens a new one.
        SVlMainMenu& Menu = StartMenu(false);
        EXPECT_EQ(Labels(Menu), (std::vector<std::string>{"Nueva partida", "Continuar", "Cargar", "Ajustes",
                                                          "Créditos de datos", "Salir"}))
            << Case.Why;
        EXPECT_EQ(Enabled(Menu), (std::vector<bool>{true, Case.bContinue, Case.bLoad, true, true, true})) << Case.Why;
        EXPECT_EQ(Shows("Automático · La antena"), Case.bContinue) << Case.Why << ": the autosave's label line";
    }
}

TEST_F(SVlMainMenuTest, EachPageHasItsButtons)
{
    WriteSave("VlAuto", "cap12");
    WriteSave("VlRanura3", "cap24");
    SVlMainMenu& Menu = StartMenu(false);
    // Taken from the row order itself, so adding a settings row does not break the count.
    const size_t Rows = VlFlow::GetSettingsRowOrder().size();
    const struct
    {
        uint8_t Page;
        size_t Buttons;
        // Null stands for a page without buttons; its label and focus checks are skipped, as there
        // is no first or last entry to read.
        const char* First;
        const char* Why;
    } Cases[] = {
        {SVlMainMenu::PageNewGame, 5, "‹  Cadete  ›", "three choosers, Begin and Back"},
        {SVlMainMenu::PageLoad, 3, "Automático · La antena · 05/03 14:07 UTC", "one per existing slot and Back"},
        {SVlMainMenu::PageSettings, Rows + 1, "Nivel académico: Cadete", "one per settings row and Back"},
        {SVlMainMenu::PageCredits, 1, "Volver", "only Back"},
        {7, 0, nullptr, "a page that does not exist is empty"},
    };
    for (const auto& Case : Cases)
    {
        Menu.SetPage(Case.Page);
        // Must be an ASSERT: with fewer buttons than expected, front() and back() below could read
        // an empty list. On the credits page the single button passes as both first and last.
        ASSERT_EQ(Menu.GetButtons().size(), Case.Buttons) << Case.Why;
        if (Case.First != nullptr)
        {
            EXPECT_EQ(Labels(Menu).front(), Case.First) << Case.Why;
            EXPECT_EQ(Labels(Menu).back(), "Volver") << Case.Why;
            EXPECT_EQ(FocusedIndex(Menu), 0) << Case.Why << ": the first button has the focus";
        }
    }
    // The last case left the menu on an empty page, so the credits are opened again before their
    // text is looked for.
    Menu.SetPage(SVlMainMenu::PageCredits);
    for (const FText& Line : VlBoardModel::GetDataCredits())
    {
        EXPECT_TRUE(Line.IsEmpty() || Shows(Line.ToString())) << Line.ToString();
    }
}

TEST_F(SVlMainMenuTest, ChoosersCycleWhatBeginWillApply)
{
    SVlMainMenu& Menu = StartMenu();
    Menu.SetPage(SVlMainMenu::PageNewGame);
    // Cadete is the second level: one step shows the third.
    Menu.ActivateButton(0);
    EXPECT_EQ(Menu.GetLevel(), EVlAcademicLevel::Ingeniero);
    EXPECT_EQ(Labels(Menu).front(), "‹  Ingeniero  ›");
    EXPECT_EQ(FocusedIndex(Menu), 0) << "a chooser's rebuild gives the focus back to the first button";
    Menu.ActivateButton(1);
    Menu.ActivateButton(2);
    EXPECT_EQ(Menu.GetRigor(), EVlRigor::Implacable);
    EXPECT_EQ(Menu.GetGuide(), EVlGuideMode::SoloObjetivos);
    // A rebuild replaces the buttons and does not add to them: after three activations there are
    // still five.
    EXPECT_EQ(Menu.GetButtons().size(), 5u);

    // Together with the single step already taken, level makes 1 + 3 = 4 steps, and rigor and
    // guide 1 + 2 = 3 each. A new value in one of these lists needs one more step here, or the
    // checks below miss the starting value.
    const struct
    {
        int32_t Button;
        int32_t Steps;
    } Loops[] = {{0, 3}, {1, 2}, {2, 2}}; // the rest of each full turn
    for (const auto& Loop : Loops)
    {
        for (int32_t Step = 0; Step < Loop.Steps; ++Step)
        {
            Menu.ActivateButton(Loop.Button);
        }
    }
    EXPECT_EQ(Menu.GetLevel(), EVlAcademicLevel::Cadete);
    EXPECT_EQ(Menu.GetRigor(), EVlRigor::Realista);
    EXPECT_EQ(Menu.GetGuide(), EVlGuideMode::Completa);
}

TEST_F(SVlMainMenuTest, NewGameBeginsWithTheChoicesByKeysAlone)
{
    SVlMainMenu& Menu = StartMenu();
    Run->Press(EKeys::Enter);
    ASSERT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame);
    EXPECT_EQ(FocusedIndex(Menu), 0) << "the level chooser";
    // Two Enters take the level from Cadete through Ingeniero to Imposible. Two Downs reach button
    // 2 and Enter changes the guide, which rebuilds the page and returns the focus to button 0.
    // That is why a single Down then reaches button 1, the rigor.
    Run->Presses({EKeys::Enter, EKeys::Enter, EKeys::Down, EKeys::Down, EKeys::Enter, EKeys::Down, EKeys::Enter});
    EXPECT_EQ(Menu.GetLevel(), EVlAcademicLevel::Imposible);
    EXPECT_EQ(Menu.GetRigor(), EVlRigor::Implacable);
    EXPECT_EQ(Menu.GetGuide(), EVlGuideMode::SoloObjetivos);
    EXPECT_EQ(FocusedIndex(Menu), 0) << "every rebuild starts again at the first button";
    // From button 0, three steps down reach Begin; Back is the one after it.
    Run->Presses({EKeys::Down, EKeys::Down, EKeys::Down});
    ASSERT_EQ(FocusedIndex(Menu), 3);
    Run->Press(EKeys::SpaceBar);
    // The new map is open only after this frame. The old menu goes with its map, so Menu is not
    // used below.
    Run->Frames(1);
    EXPECT_EQ(Run->World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_EQ(Run->World()->GetUrlOptions(), "VlCapitulo=cap12");
    // The settings belong to the game instance, so they are still there to read after the change
    // of map.
    const FVlSettings Settings = GetSettingsSubsystem(Run->GameInstance())->GetSettings();
    EXPECT_EQ(Settings.AcademicLevel, EVlAcademicLevel::Imposible);
    EXPECT_EQ(Settings.Rigor, EVlRigor::Implacable);
    EXPECT_EQ(Settings.GuideMode, EVlGuideMode::SoloObjetivos);
    EXPECT_TRUE(Log.Contains("Menu: boton «Comenzar · Capítulo 12, «Una voz a 13 minutos»» por tecla SpaceBar, "
                             "dispositivo 0, usuario 0 (ventana activa)"));
}

TEST_F(SVlMainMenuTest, MouseAndPadReachTheButtons)
{
    WriteSave("VlRanura1", "cap24");
    SVlMainMenu& Menu = StartMenu();
    // Button 3 is Ajustes in the main page's order; its centre is worked out from the current
    // layout just before the click.
    Run->ClickAt(CentreOf(Menu, 3));
    ASSERT_EQ(Menu.GetPage(), SVlMainMenu::PageSettings) << "a click on Ajustes";
    EXPECT_TRUE(Log.Contains("Menu: boton «Ajustes» por raton LeftMouseButton (ventana activa)"));

    Run->Press(EKeys::Gamepad_FaceButton_Right);
    ASSERT_EQ(Menu.GetPage(), SVlMainMenu::PageMain) << "the pad's back button";
    // Going back put the focus on button 0. Only VlRanura1 exists, so Continue is disabled and one
    // step down goes from 0 to 2.
    Run->Press(EKeys::Gamepad_DPad_Down);
    EXPECT_EQ(FocusedIndex(Menu), 2) << "the disabled Continue is passed over";
    Run->Press(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_EQ(Menu.GetPage(), SVlMainMenu::PageLoad);
    // The load page opens with the focus on its first button, the only slot, so the same pad
    // button loads it.
    Run->Press(EKeys::Gamepad_FaceButton_Bottom);
    Run->Frames(1);
    // The chapter comes from the save: cap24, not the cap12 that a new game begins with.
    EXPECT_EQ(Run->World()->GetUrlOptions(), "VlCapitulo=cap24?VlCargar=VlRanura1") << "the slot goes with its chapter";
}

TEST_F(SVlMainMenuTest, OnlyAFreshRealPressInASettledActiveMenuActivates)
{
    SVlMainMenu& Menu = StartMenu(false);
    Run->Press(EKeys::Enter);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain) << "within the first second";
    // The text stops at "hace 0." because the menu's exact age depends on the frames run so far;
    // only its being under a second matters.
    EXPECT_TRUE(Log.Contains("Menu: activacion de «Nueva partida» IGNORADA (ventana activa; ultima entrada real: tecla "
                             "Enter, dispositivo 0, usuario 0 (ventana activa) hace 0.00 s; menu creado hace 0.",
                             ELogVerbosity::Warning));

    Run->Settle();
    // Cleared so that the checks below cannot be met by the line the first Enter wrote.
    Log.Clear();
    Run->Press(EKeys::Enter);
    ASSERT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame);
    // Calls the click handler with no new press behind it. The Enter above was used up by opening
    // this page, and a used press is reported with an age of -1.00 s.
    Menu.OnButtonClicked(4);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame) << "one press allows one activation";
    EXPECT_TRUE(Log.Contains("activacion de «Volver» IGNORADA (ventana activa; ultima entrada real: tecla Enter, "
                             "dispositivo 0, usuario 0 (ventana activa) hace -1.00 s"));

    // A press a second old no longer counts (the clock reads the time of the last frame run).
    Run->Press(EKeys::LeftShift);
    // Eleven frames of a tenth of a second bring the press to 1.10 s, just over the limit.
    Run->Frames(11);
    Menu.OnButtonClicked(4);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame);
    EXPECT_TRUE(Log.Contains("ultima entrada real: tecla LeftShift, dispositivo 0, usuario 0 (ventana activa) hace 1.10 s"));

    // The press that follows is fresh and unused, so the missing window focus is the one reason
    // left to ignore it.
    Run->SetWindowFocus(false);
    Log.Clear();
    Run->Press(EKeys::Enter);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame) << "the window is not the active one";
    EXPECT_TRUE(Log.Contains("IGNORADA (ventana sin foco; ultima entrada real: tecla Enter, dispositivo 0, usuario 0 "
                             "(ventana sin foco)"));

    // An index past the last button has no label to name, so the log shows "?" in its place.
    Menu.OnButtonClicked(99);
    EXPECT_TRUE(Log.Contains("activacion de «?» IGNORADA"));
    // An index out of range does nothing here either. Button 4 is Back, and it works although the
    // window still has no focus.
    Menu.ActivateButton(99);
    Menu.ActivateButton(4);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain) << "the review tools' way in needs no press";
}

TEST_F(SVlMainMenuTest, BackKeysReturnToTheMainPage)
{
    SVlMainMenu& Menu = StartMenu();
    // Walks the pages by number, so the page constants from PageNewGame to PageCredits must stay
    // consecutive.
    for (uint8_t Page = SVlMainMenu::PageNewGame; Page <= SVlMainMenu::PageCredits; ++Page)
    {
        for (const FKey& Key : {EKeys::Escape, EKeys::Gamepad_FaceButton_Right})
        {
            Menu.SetPage(Page);
            // Counted afresh for every press, since the list keeps growing through the test; the
            // key must add exactly one cue.
            const size_t Before = Cues().size();
            Run->Press(Key);
            EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain) << int(Page) << " " << Key.ToString();
            // Must be an ASSERT, so that back() is not called on a list that may be empty.
            ASSERT_EQ(Cues().size(), Before + 1);
            EXPECT_EQ(Cues().back(), FName("UI_Cancelar"));
            EXPECT_EQ(FocusedIndex(Menu), 0);
        }
    }
    const size_t Before = Cues().size();
    Run->Press(EKeys::Escape);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain);
    EXPECT_EQ(Cues().size(), Before) << "on the main page Escape does nothing";
}

TEST_F(SVlMainMenuTest, KeysStillWorkAfterAClickBesideTheButtons)
{
    SVlMainMenu& Menu = StartMenu();
    // A point beside the buttons, so the click takes the focus away from them without activating
    // one.
    Run->ClickAt({1100, 650});
    // This Down only brings the focus back, to button 0 and not on to button 1; the Enter after it
    // therefore opens the new game page.
    Run->Press(EKeys::Down);
    EXPECT_EQ(FocusedIndex(Menu), 0) << "the focus comes back to the page";
    Run->Press(EKeys::Enter);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageNewGame);
}

TEST_F(SVlMainMenuTest, SettingsRowsStepAndEveryRowCanBeReachedByKeys)
{
    SVlMainMenu& Menu = StartMenu();
    Menu.SetPage(SVlMainMenu::PageSettings);
    // The focused first row moves on one value, and the setting changes at once without leaving
    // the page.
    Run->Press(EKeys::Enter);
    EXPECT_EQ(Labels(Menu).front(), "Nivel académico: Ingeniero");
    EXPECT_EQ(GetSettingsSubsystem(Run->GameInstance())->GetSettings().AcademicLevel, EVlAcademicLevel::Ingeniero);
    EXPECT_EQ(FocusedIndex(Menu), 0);

    // At 1280 × 720 the rows run past the bottom of the list: moving down scrolls them into view.
    const int32_t Last = static_cast<int32_t>(Menu.GetButtons().size()) - 1;
    // One Down per button, starting from button 0, ends on the last one only if no row is disabled
    // or skipped on the way.
    for (int32_t Step = 0; Step < Last; ++Step)
    {
        Run->Press(EKeys::Down);
    }
    ASSERT_EQ(FocusedIndex(Menu), Last);
    // An offset above zero shows that the list itself moved to follow the focus.
    EXPECT_GT(Menu.GetScrollBox()->GetScrollOffset(), 0.0f);
    Run->Press(EKeys::Enter);
    EXPECT_EQ(Menu.GetPage(), SVlMainMenu::PageMain) << "Back, pressed at the end of the list";
}

TEST_F(SVlMainMenuTest, TheCommandLineOpensAPageByNameWithoutRegardToCase)
{
    const struct
    {
        const char* CommandLine;
        uint8_t Page;
    } Cases[] = {
        {"VlMenu=ajustes", SVlMainMenu::PageSettings},
        {"VlMenu=CREDITOS", SVlMainMenu::PageCredits},
        {"VlMenu=NuevaPartida", SVlMainMenu::PageNewGame},
        {"VlMenu=Cargar", SVlMainMenu::PageLoad},
        {"VlMenu=Opciones", SVlMainMenu::PageMain},
    };
    for (const auto& Case : Cases)
    {
        // Set before the menu is opened, because the page is chosen as it opens. An unknown name
        // such as Opciones leaves the menu on its main page.
        FCommandLine::Set(Case.CommandLine);
        EXPECT_EQ(StartMenu(false).GetPage(), Case.Page) << Case.CommandLine;
    }
    FCommandLine::Set("");
    // Uses the menu left by the last case, which stands on the main page, so the change of page
    // can only come from this call.
    Run->MenuHUD()->OpenPage("creditos");
    EXPECT_EQ(Run->Menu()->GetPage(), SVlMainMenu::PageCredits) << "the camera tour's way in";
}

TEST_F(SVlMainMenuTest, QuitEndsTheProgramAfterTheFrame)
{
    SVlMainMenu& Menu = StartMenu();
    // Button 5 is Salir. It only asks the loop to end, so the test can still read the request
    // afterwards.
    Menu.ActivateButton(5);
    EXPECT_TRUE(Run->GetLoop().IsExitRequested());
}
