// The pause menu and the toasts, played through the keys as a player does: the scripted driver
// presses them, the stand-in controller's enhanced input hands them to the display.

#include "VlHudTestGame.h"
#include "VlShotChecks.h"

#include "Platform/SaveGame/SaveGameStore.h"
#include "Platform/World/CameraComponent.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Platform/UI/SOverlay.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/VlFlow.h"

#include <filesystem>

namespace
{
class VlHudPauseMenu : public VlHudGameTest
{
protected:
    // Escape in play opens the menu; the rows are then walked from the top.
    void OpenMenuAtRow(int32_t Row)
    {
        Tap(EKeys::Escape);
        ASSERT_TRUE(Hud()->IsPauseMenuOpen());
        Tap(EKeys::Up, AVlHUD::PauseRowCount);
        Tap(EKeys::Down, Row);
        ASSERT_EQ(Hud()->PauseRow, Row);
    }

    // The line as the last frame's visor drew it (not its shadow); null when it was not drawn.
    const FSlateDrawElement* Drawn(const std::string& Text)
    {
        for (const FSlateDrawElement* Element : Client.GetViewport().GetInterfaceElements().FindTexts(Text))
        {
            if (Element->Text == Text && !VlShotChecks::IsShadow(*Element))
            {
                return Element;
            }
        }
        return nullptr;
    }
    bool PauseRowsDrawn()
    {
        for (const FText& Row : Hud()->GetPauseMenuRows())
        {
            if (Drawn(Row.ToString()) == nullptr)
            {
                return false;
            }
        }
        return true;
    }
    UVlMissionClock* Clock() const { return Service<UVlMissionClock>(); }
};
} // namespace

TEST_F(VlHudPauseMenu, EscapeOpensTheMenuAndStopsTheMissionClockUntilEscapeAgain)
{
    Clock()->SetPaused(false);
    const double Before = Clock()->GetMissionSeconds();
    Frame();
    ASSERT_GT(Clock()->GetMissionSeconds(), Before) << "the clock runs while playing";

    Tap(EKeys::Escape);
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
    EXPECT_TRUE(World()->IsPaused());
    EXPECT_TRUE(Hud()->IsInterfaceModal());
    EXPECT_TRUE(PauseRowsDrawn());
    const double Paused = Clock()->GetMissionSeconds();
    for (int32_t I = 0; I < 8; ++I)
    {
        Frame();
    }
    EXPECT_EQ(Clock()->GetMissionSeconds(), Paused) << "two seconds of pause move no mission time";

    Tap(EKeys::Escape);
    EXPECT_FALSE(Hud()->IsPauseMenuOpen());
    Frame();
    EXPECT_EQ(Drawn("Seguir"), nullptr);
    Frame();
    EXPECT_GT(Clock()->GetMissionSeconds(), Paused);
}

TEST_F(VlHudPauseMenu, RowsAreResumeTheThirteenSettingsSaveLoadMenuAndQuit)
{
    const std::vector<FText> Rows = Hud()->GetPauseMenuRows();
    ASSERT_EQ(Rows.size(), 18u);
    EXPECT_EQ(Rows.front().ToString(), "Seguir");
    EXPECT_EQ(Rows[14].ToString(), "Guardar en la ranura 1");
    EXPECT_EQ(Rows[15].ToString(), "Cargar el último guardado automático");
    EXPECT_EQ(Rows[16].ToString(), "Volver al menú principal");
    EXPECT_EQ(Rows.back().ToString(), "Salir del juego");
    for (int32_t Row = 1; Row <= 13; ++Row)
    {
        EXPECT_TRUE(Rows[static_cast<size_t>(Row)].EqualTo(VlFlow::GetSettingRowText(Game.get(), VlFlow::GetSettingsRowOrder()[Row - 1])));
    }
}

TEST_F(VlHudPauseMenu, UpAndDownMoveTheSelectionAndNeverLeaveTheMenu)
{
    Tap(EKeys::Escape);
    Tap(EKeys::Up, 2);
    EXPECT_EQ(Hud()->PauseRow, 0);
    Tap(EKeys::Down, 3);
    EXPECT_EQ(Hud()->PauseRow, 3);
    const std::vector<FText> Rows = Hud()->GetPauseMenuRows();
    for (size_t Row = 0; Row < Rows.size(); ++Row)
    {
        const FSlateDrawElement* Line = Drawn(Rows[Row].ToString());
        ASSERT_NE(Line, nullptr) << Row;
        EXPECT_EQ(Line->Font.TypefaceFontName == FName("Regular"), Row == 3) << "only the selected row stands out, " << Row;
    }
    Tap(EKeys::Down, 20);
    EXPECT_EQ(Hud()->PauseRow, 17);
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
}

TEST_F(VlHudPauseMenu, EnterOnASettingsRowStepsItForwardAndRightLeftStepIt)
{
    UVlSettingsSubsystem* Settings = Service<UVlSettingsSubsystem>();
    Settings->SetFieldOfView(90.0f);
    OpenMenuAtRow(4); // level, rigor, guide, then the field of view
    const FText At90 = Hud()->GetPauseMenuRows()[4];
    Tap(EKeys::Enter);
    EXPECT_EQ(Settings->GetSettings().FieldOfView, 75.0f) << "accepting wraps the widest view round to the narrowest";
    EXPECT_FALSE(Hud()->GetPauseMenuRows()[4].EqualTo(At90));
    EXPECT_NE(Drawn(Hud()->GetPauseMenuRows()[4].ToString()), nullptr);
    Tap(EKeys::Left);
    EXPECT_EQ(Settings->GetSettings().FieldOfView, 90.0f);
    Tap(EKeys::Right);
    EXPECT_EQ(Settings->GetSettings().FieldOfView, 75.0f);
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
}

TEST_F(VlHudPauseMenu, SettingsChangedInTheMenuReachTheRoverBeingDriven)
{
    AVlRevuPawn* Rover = Spawn<AVlRevuPawn>();
    Player()->Possess(Rover);
    Service<UVlSettingsSubsystem>()->SetFieldOfView(80.0f);
    ASSERT_EQ(Rover->GetActiveCamera()->FieldOfView, 80.0f);
    OpenMenuAtRow(4);
    Tap(EKeys::Right);
    EXPECT_EQ(Rover->GetActiveCamera()->FieldOfView, Service<UVlSettingsSubsystem>()->GetSettings().FieldOfView);
    EXPECT_NE(Rover->GetActiveCamera()->FieldOfView, 80.0f);
}

TEST_F(VlHudPauseMenu, LeftAndRightDoNothingOnTheRowsThatOnlyAccept)
{
    Tap(EKeys::Escape);
    for (int32_t Row : {0, 14, 15, 16, 17})
    {
        Hud()->PauseRow = Row;
        Tap(EKeys::Left);
        Tap(EKeys::Right);
        EXPECT_TRUE(Hud()->IsPauseMenuOpen()) << "row " << Row;
        EXPECT_FALSE(Host.HasPendingTravel()) << "row " << Row;
        EXPECT_FALSE(Loop.IsExitRequested()) << "row " << Row;
        EXPECT_FALSE(Service<UVlSaveSubsystem>()->DoesSlotExist("VlRanura1")) << "row " << Row;
    }
}

TEST_F(VlHudPauseMenu, EnterOnResumeClosesTheMenuAndOnQuitEndsTheRun)
{
    OpenMenuAtRow(0);
    Tap(EKeys::Enter);
    EXPECT_FALSE(Hud()->IsPauseMenuOpen());
    EXPECT_FALSE(Service<UVlMissionClock>()->IsPaused());

    OpenMenuAtRow(17);
    Tap(EKeys::Enter);
    EXPECT_TRUE(Loop.IsExitRequested()) << "an orderly exit after the frame";
}

TEST_F(VlHudPauseMenu, SavingShowsItsToastWhichFadesOnTimeWhileTheGameStaysPaused)
{
    OpenMenuAtRow(14);
    Frame([](FVlScriptedInput& S) { S.PressKey(EKeys::Enter); });
    EXPECT_TRUE(Service<UVlSaveSubsystem>()->DoesSlotExist("VlRanura1"));
    EXPECT_EQ(Hud()->ToastMessage.ToString(), "Guardado en la ranura 1");
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
    EXPECT_TRUE(World()->IsPaused());

    // The toast was shown in the frame's input stage and has counted that frame: 3.25 s left.
    struct FSample
    {
        int32_t FramesLater;
        float Alpha;
        const char* Why;
    };
    const FSample Samples[] = {
        {0, 1.0f, "fully shown for the first 2.5 s"},
        {9, 1.0f, "2.5 s after it was asked for"},
        {11, 0.5f, "3.0 s: half way through its fade"},
        {12, 0.25f, "3.25 s"},
        {13, 0.0f, "3.5 s: gone"},
    };
    int32_t Done = 0;
    for (const FSample& Sample : Samples)
    {
        for (; Done < Sample.FramesLater; ++Done)
        {
            Frame(Done == 0 ? FHudStep([](FVlScriptedInput& S) { S.ReleaseKey(EKeys::Enter); }) : FHudStep());
        }
        EXPECT_FLOAT_EQ(Hud()->ToastAlpha, Sample.Alpha) << Sample.Why;
        EXPECT_EQ(Drawn("Guardado en la ranura 1") != nullptr, Sample.Alpha > 0.0f) << Sample.Why;
    }
}

TEST_F(VlHudPauseMenu, AFailedSaveSaysSo)
{
    // A folder where the slot's file must go cannot be written over.
    const std::string SlotPath = FSaveGameStore::SlotPath("VlRanura1", 0);
    std::filesystem::create_directories(SlotPath);
    OpenMenuAtRow(14);
    Tap(EKeys::Enter);
    EXPECT_EQ(Hud()->ToastMessage.ToString(), "No se pudo guardar");
}

TEST_F(VlHudPauseMenu, LoadingTheAutosaveOfThisChapterRestoresItWithoutChangingMap)
{
    UVlNarrativeSubsystem* Narrative = Service<UVlNarrativeSubsystem>();
    ASSERT_TRUE(Narrative->StartChapter("cap12"));
    UVlMissionClock* Clock = Service<UVlMissionClock>();
    const double Saved = Clock->GetMissionSeconds();
    ASSERT_TRUE(Service<UVlSaveSubsystem>()->SaveToSlot("VlAuto"));
    Clock->AdvanceBy(3600.0, FText());
    const UWorld* Before = World();

    OpenMenuAtRow(15);
    Tap(EKeys::Enter);
    Frame();
    EXPECT_EQ(World(), Before) << "no travel";
    EXPECT_NEAR(Clock->GetMissionSeconds(), Saved, 1.0);
    EXPECT_FALSE(Hud()->IsPauseMenuOpen()) << "loading resumes";
}

TEST_F(VlHudPauseMenu, AnAutosaveOfTheOtherChapterTravelsThereToLoadIt)
{
    TUniqueObjectPtr<UVlSaveGame> Save = NewObject<UVlSaveGame>(nullptr);
    Save->ChapterId = "cap24";
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Save.get(), "VlAuto", 0));
    OpenMenuAtRow(15);
    Tap(EKeys::Enter);
    EXPECT_EQ(World()->GetMapPackage(), "/Game/Maps/L_Habitat_Cap24");
    EXPECT_EQ(World()->GetUrlOptions(), "VlCapitulo=cap24?VlCargar=VlAuto");
    EXPECT_FALSE(Service<UVlMissionClock>()->IsPaused()) << "the new map starts running";
}

TEST_F(VlHudPauseMenu, MissionTimeJumpsOfHalfAMinuteOrMoreWithAReasonAreAnnounced)
{
    const struct
    {
        double Seconds;
        const char* Reason;
        const char* Toast;
    } Cases[] = {
        {29.0, "Lavado", ""},
        {30.0, "Lavado", "+1 min de misión · Lavado"},
        {90.0, "Lavado", "+2 min de misión · Lavado"},
        {1500.0 * 60.0, "Tres soles", "+1,500 min de misión · Tres soles"},
        {600.0, "", ""},
    };
    for (const auto& Case : Cases)
    {
        Hud()->ToastMessage = FText();
        Service<UVlMissionClock>()->AdvanceBy(Case.Seconds, FText::FromString(Case.Reason));
        EXPECT_EQ(Hud()->ToastMessage.ToString(), Case.Toast) << Case.Seconds << " s, \"" << Case.Reason << "\"";
    }
}

TEST_F(VlHudPauseMenu, ANewToastReplacesTheOneShowingAndGetsTheFullTime)
{
    Hud()->ShowToast(FText::FromString("primero"));
    Frame();
    Frame();
    Hud()->ShowToast(FText::FromString("segundo"));
    Hud()->ShowToast(FText::FromString("tercero"));
    for (int32_t I = 0; I < 13; ++I)
    {
        Frame();
    }
    EXPECT_NE(Drawn("tercero"), nullptr) << "3.25 s after it was asked for";
    EXPECT_EQ(Drawn("segundo"), nullptr);
    Frame();
    EXPECT_EQ(Drawn("tercero"), nullptr);
}

// The whole way out and back in: nothing of the first chapter map is left behind.
TEST_F(VlHudPauseMenu, TheMenuRowTravelsToTheMenuAndAChapterComesBackWithNothingOfTheOldMap)
{
    UVlMissionClock* Clock = Service<UVlMissionClock>();
    UVlNarrativeSubsystem* Narrative = Service<UVlNarrativeSubsystem>();
    UVlEducationSubsystem* Education = Service<UVlEducationSubsystem>();
    const int32_t TimeBindings = Clock->OnTimeAdvanced.NumBindings();
    const int32_t CueBindings = Narrative->OnPresentationCue.NumBindings();
    const int32_t AnswerBindings = Education->OnAnswerChecked.NumBindings();
    const int32_t Scheduled = Clock->NumScheduled();
    const TWeakObjectPtr<AVlHUD> OldHud(Hud());
    const std::weak_ptr<SOverlay> OldOverlay = Hud()->GetOverlay();
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 1);

    OpenMenuAtRow(16);
    Tap(EKeys::Enter);
    ASSERT_EQ(World()->GetMapPackage(), "/Game/Maps/L_Menu");
    EXPECT_FALSE(OldHud.IsValid());
    EXPECT_TRUE(OldOverlay.expired()) << "nothing holds the old display's widgets";
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 0);
    EXPECT_EQ(Clock->OnTimeAdvanced.NumBindings(), TimeBindings - 1);
    EXPECT_EQ(Narrative->OnPresentationCue.NumBindings(), CueBindings - 1);
    EXPECT_EQ(Education->OnAnswerChecked.NumBindings(), AnswerBindings - 1);
    EXPECT_FALSE(Clock->IsPaused()) << "leaving through the menu resumes the mission clock";
    EXPECT_FALSE(World()->IsPaused());

    ASSERT_TRUE(VlFlow::TravelToChapter(World(), "cap12", {}));
    Frame();
    ASSERT_EQ(World()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 1);
    EXPECT_EQ(Clock->OnTimeAdvanced.NumBindings(), TimeBindings);
    EXPECT_EQ(Narrative->OnPresentationCue.NumBindings(), CueBindings);
    EXPECT_EQ(Education->OnAnswerChecked.NumBindings(), AnswerBindings);
    EXPECT_EQ(Clock->NumScheduled(), Scheduled);
    EXPECT_EQ(World()->GetTimerManager().NumActiveTimers(), 0);

    // The new display hears the services, and the keys reach it.
    Clock->AdvanceBy(120.0, FText::FromString("Viaje"));
    EXPECT_EQ(Hud()->ToastMessage.ToString(), "+2 min de misión · Viaje");
    Tap(EKeys::Escape);
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
    EXPECT_TRUE(Clock->IsPaused());
}

TEST_F(VlHudPauseMenu, TheGamesControllerHandsTheDisplayItsKeysAndOwnsThePause)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_ConMando"));
    auto* Controller = Cast<AVlPlayerController>(World()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    AVlHUD* Display = Cast<AVlHUD>(Controller->GetHUD());
    ASSERT_NE(Display, nullptr);
    EXPECT_EQ(Display->GetPauseOwner(), static_cast<IVlPauseOwner*>(Controller));

    Tap(EKeys::Escape);
    ASSERT_TRUE(Display->IsPauseMenuOpen());
    EXPECT_TRUE(Clock()->IsPaused());
    EXPECT_EQ(Controller->GetControlMode(), EVlControlMode::Interfaz);
    Display->PauseRow = 0;
    Tap(EKeys::Down, 2);
    EXPECT_EQ(Display->PauseRow, 2);
    Tap(EKeys::Escape);
    EXPECT_FALSE(Display->IsPauseMenuOpen()) << "Escape in the menu resumes";
    EXPECT_FALSE(Clock()->IsPaused());

    // The notebook key opens a card; the display is then modal, so Escape is the interface's back
    // key and closes it instead of pausing.
    Tap(EKeys::N);
    ASSERT_EQ(Display->Card, EVlHudCard::Cuaderno);
    Frame();
    EXPECT_EQ(Controller->GetControlMode(), EVlControlMode::Interfaz);
    Tap(EKeys::Escape);
    EXPECT_EQ(Display->Card, EVlHudCard::Ninguna);
    EXPECT_FALSE(Display->IsPauseMenuOpen());
}
