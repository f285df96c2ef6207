/*
 * Checks how a game mode brings up a level: which chapter it starts, when it resumes a save or
 * writes the autosave, and how it jumps through the story, drives the sky and tours cameras.
 * StartLevel sets the command line, fills a world and takes the mode through InitGame, Login and
 * BeginPlay; Frames then moves time on. Results are read from the subsystems, the log, the
 * recording sky and the frame loop's exit request. Command line, ticker, frame loop, chapter
 * registry and screenshot request outlive a single test, so tests put them back. The palette table
 * and the shipped map are tested without the fixture.
 */
#include "Vantorell/Core/VlGameMode.h"

#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Audio/VlAudioWorldView.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Platform/Files/FileHelper.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlGameModeCap12.h"
#include "Vantorell/Core/VlGameModeCap24.h"
#include "Vantorell/Core/VlGameModeMenu.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSkyControl.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHUD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// A chapter whose beats wait for the flags of GetChapterFlags in order; its start state puts the
// clock at StartSeconds and releases it.
class UVlGameModeTestChapter : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlGameModeTestChapter, UVlChapterScript)
public:
    static inline FName ChapterId;
    // Shared by both chapters below: their ApplyChapterStart writes it and the base version reads
    // it, so the value must be assigned before calling up.
    static inline double StartSeconds = 0.0;
    // Replaces the default beats when set. It is static because the script object is made from its
    // registered class during level start, so a test has to set this before StartLevel. TearDown
    // clears it, or later tests would run with the same beats.
    static inline std::function<void(UVlChapterScript&)> Build;

    FName GetChapterId() const override { return ChapterId; }
    std::vector<FName> GetChapterFlags() const override
    {
        // Four flags but only three beats: no beat waits for reto_gm_resuelto, so the chapter can
        // finish without it. The jump tests rely on that to show that a challenge flag is stepped
        // over.
        return {"gm_paso_uno", "reto_gm_resuelto", "gm_paso_dos", "gm_paso_tres"};
    }
    void ApplyChapterStart() override
    {
        if (UVlMissionClock* Clock = GetMissionClock())
        {
            Clock->SetMissionSeconds(StartSeconds);
            Clock->SetPaused(false);
        }
    }
    void BuildBeats() override
    {
        // Build supplies the whole beat list; the early return keeps the default beats from being
        // added after it.
        if (Build)
        {
            Build(*this);
            return;
        }
        AddWaitFlagBeat("gm_01_uno", "gm_paso_uno");
        AddWaitFlagBeat("gm_02_dos", "gm_paso_dos");
        AddWaitFlagBeat("gm_03_tres", "gm_paso_tres");
    }
};

// Two chapter ids on the same script class; the one made is told by the id asked for.
class UVlGameModeChapterA : public UVlGameModeTestChapter
{
    VL_OBJECT_BODY(UVlGameModeChapterA, UVlGameModeTestChapter)
public:
    FName GetChapterId() const override { return FName("gm_cap_a"); }
    void ApplyChapterStart() override
    {
        // Set before the base call, which hands it to the clock. The resume tests look for exactly
        // 1000 to recognise a fresh start of this chapter.
        StartSeconds = 1000.0;
        UVlGameModeTestChapter::ApplyChapterStart();
    }
};

class UVlGameModeChapterB : public UVlGameModeTestChapter
{
    VL_OBJECT_BODY(UVlGameModeChapterB, UVlGameModeTestChapter)
public:
    FName GetChapterId() const override { return FName("gm_cap_b"); }
    void ApplyChapterStart() override
    {
        // Far from the 1000 of gm_cap_a, so a clock left over from this chapter cannot pass for a
        // start of the other one.
        StartSeconds = 50000.0;
        UVlGameModeTestChapter::ApplyChapterStart();
    }
};

// A sky that only records what it is told. It is an actor as well as the control interface, so it
// can be spawned into the level before the game mode. Phobos, dust and ApplyNow leave no trace
// here, so tests can draw nothing from them.
class AVlTestSky : public AActor, public IVlSkyControl
{
    VL_OBJECT_BODY(AVlTestSky, AActor)
public:
    AVlTestSky() = default;
    std::vector<FName> Palettes;
    int32_t SunSets = 0;
    int32_t EarthSets = 0;
    bool ApplyPaletteByName(FName Palette) override
    {
        // Repeats are kept in call order: back() is the palette in force, and a growing size shows
        // that a palette was applied again even if its name is the same.
        Palettes.push_back(Palette);
        // Accepts whatever name comes, so these tests check which palette is asked for, not
        // whether a real sky knows it.
        return true;
    }
    void SetSunAzEl(double, double) override { ++SunSets; }
    void SetEarthAzEl(double, double) override { ++EarthSets; }
    void SetPhobosAzEl(double, double) override {}
    void SetDustAmount(double) override {}
    void ApplyNow() override {}
};

// Keeps one game instance and at most one level at a time. StartLevel replaces the level but not
// the game, so story, clock and settings carry over between two calls in a test; NewGameInstance
// drops them, while saved slots stay.
class VlGameModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core ticker and the frame loop are shared by the whole process; callbacks or an exit
        // request left by an earlier test would otherwise act in this one.
        FTSTicker::GetCoreTicker().Reset();
        FFrameLoop::Get().Reset();
        VlChapterRegistry::Register("gm_cap_a", &UVlGameModeChapterA::StaticClass);
        VlChapterRegistry::Register("gm_cap_b", &UVlGameModeChapterB::StaticClass);
        NewGameInstance();
    }

    void TearDown() override
    {
        // The world was created with a raw pointer to the game instance, so the level has to end
        // before the game is released.
        EndLevel();
        Game.reset();
        FCommandLine::Set("");
        FTSTicker::GetCoreTicker().Reset();
        FFrameLoop::Get().Reset();
        UVlGameModeTestChapter::Build = nullptr;
        VlChapterRegistry::Register("gm_cap_a", nullptr);
        VlChapterRegistry::Register("gm_cap_b", nullptr);
    }

    void NewGameInstance()
    {
        // The old level goes first for the same reason as in TearDown. The new instance gets its
        // own subsystems, which is why resume tests call this between saving and loading: whatever
        // is found afterwards can only have come from the slot.
        EndLevel();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
    }

    // Loads a level of the game-mode class: its player starts, an optional sky, then the game
    // mode's InitGame, the player's login and begin-play, as a map load does.
    template <typename TMode = AVlGameMode>
    TMode* StartLevel(const std::string& CommandLine, const std::string& UrlOptions = {}, FName ChapterToStart = "gm_cap_a",
                      bool bWithSky = false)
    {
        // Lets a test start several levels in a row without ending each one itself.
        EndLevel();
        // Must be in place before InitGame and BeginPlay, where the mode acts on its options.
        FCommandLine::Set(CommandLine);
        World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Prueba");
        // The untagged start stands between two tagged ones, so a mode that merely took the first
        // or the last start would fail the player start test.
        for (const char* Tag : {"Antena", "", "Tareas"})
        {
            APlayerStart* Start = World->SpawnActor<APlayerStart>();
            Start->PlayerStartTag = FName(Tag);
            // The untagged start still gets a label, which lets tests tell by name that it was the
            // one chosen.
            Start->SetActorLabel(*Tag ? Tag : "SinEtiqueta");
        }
        // Sky and extra actors are spawned ahead of the mode so that they are already in the level
        // when its start-up code runs.
        if (bWithSky)
        {
            Sky = World->SpawnActor<AVlTestSky>();
        }
        if (ExtraActors)
        {
            ExtraActors(*World);
        }
        TMode* Mode = World->SpawnActor<TMode>();
        // Only the plain game mode takes the ChapterToStart argument. The menu and chapter
        // subclasses keep their own default, which is what their tests check, so the argument has
        // no effect for them.
        if constexpr (std::is_same_v<TMode, AVlGameMode>)
        {
            Mode->ChapterToStart = ChapterToStart;
        }
        World->SetGameMode(Mode);
        std::string Error;
        Mode->InitGame("L_Prueba", UrlOptions, Error);
        Mode->Login();
        World->BeginPlay();
        return Mode;
    }

    void EndLevel()
    {
        // There is no world yet when SetUp makes the first game instance, nor after a level has
        // already been ended.
        if (World)
        {
            World->EndWorld(EEndPlayReason::LevelTransition);
            World.reset();
        }
        // A raw pointer to an actor of the world just released; a later level without a sky would
        // otherwise leave it dangling.
        Sky = nullptr;
    }

    // Drives the ticker, the world and its timers by the same delta. At the default of 1/60 s, 60
    // frames make one second, and the frame counts in the tests are worked out from that.
    void Frames(int32_t Count, float Seconds = 1.0f / 60.0f)
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            FTSTicker::GetCoreTicker().Tick(Seconds);
            World->Tick(Seconds);
            World->TickTimers(Seconds);
        }
    }

    UVlNarrativeSubsystem* Story() const { return GetNarrativeSubsystem(Game.get()); }
    UVlSaveSubsystem* Save() const { return GetSaveSubsystem(Game.get()); }
    UVlMissionClock* Clock() const { return GetMissionClock(Game.get()); }

    FVlTempTree Tree;
    FLogCapture Log{false};
    TUniqueObjectPtr<UGameInstance> Game;
    TUniqueObjectPtr<UWorld> World;
    AVlTestSky* Sky = nullptr;
    // Placed in the level before its game mode.
    std::function<void(UWorld&)> ExtraActors;
};

// Tag order matters, since the tour picks a camera by its first tag. The camera is returned so
// that a caller can label it.
ACameraActor* PlaceCamera(UWorld& World, std::vector<FName> Tags)
{
    ACameraActor* Camera = World.SpawnActor<ACameraActor>();
    Camera->Tags = std::move(Tags);
    return Camera;
}
} // namespace

TEST_F(VlGameModeTest, ChapterLevelWithoutOptionsStartsItsChapterAndWritesTheAutosave)
{
    // With no option on the command line or in the URL, the chapter comes from the ChapterToStart
    // that StartLevel assigned.
    AVlGameMode* Mode = StartLevel("");
    EXPECT_EQ(Mode->GetChosenChapter(), FName("gm_cap_a"));
    EXPECT_EQ(Story()->GetCurrentChapterId(), FName("gm_cap_a"));
    EXPECT_TRUE(Log.Contains("Capitulo gm_cap_a en marcha", ELogVerbosity::Display));
    EXPECT_TRUE(Save()->DoesSlotExist("VlAuto"));
    EXPECT_TRUE(Mode->IsSkyUpdateRunning());
}

TEST_F(VlGameModeTest, BeginPlayHandsTheLevelToTheAudioDirector)
{
    StartLevel("");
    UVlAudioSubsystem* Audio = Game->GetSubsystem<UVlAudioSubsystem>();
    ASSERT_NE(Audio, nullptr);
    // The audio side holds a view rather than the world itself, so the cast is needed to ask which
    // world it looks at. Comparing pointers shows it is this level and not an earlier one.
    const UVlAudioWorldView* View = Cast<UVlAudioWorldView>(Audio->GetGameWorld());
    ASSERT_NE(View, nullptr);
    EXPECT_EQ(View->GetViewedWorld(), World.get());
}

TEST_F(VlGameModeTest, TourOrCaptureOnTheCommandLineSuppressTheFirstAutosave)
{
    struct FCase
    {
        const char* CommandLine;
        bool bAutosave;
    };
    // The presence of the option decides, not its value: an empty "VlTour=" still counts as a
    // tour. -VlTourStay alone is no tour, so the autosave is written as usual.
    for (const FCase& Case : {FCase{"", true}, FCase{"VlTour=", false}, FCase{"VlTour=all -VlTourStay", false},
                              FCase{"VlRodaje=lista.json", false}, FCase{"-VlTourStay", true}})
    {
        // Slots outlive the game instance, so the autosave of the previous case has to go before
        // it can be mistaken for one of this case.
        Save()->DeleteSlot("VlAuto");
        NewGameInstance();
        StartLevel(Case.CommandLine);
        EXPECT_EQ(Story()->GetCurrentChapterId(), FName("gm_cap_a")) << Case.CommandLine;
        EXPECT_EQ(Save()->DoesSlotExist("VlAuto"), Case.bAutosave) << Case.CommandLine;
        // A shot list that cannot start asks the frame loop to exit; the request must not reach
        // the next case.
        FFrameLoop::Get().Reset();
    }
}

TEST_F(VlGameModeTest, AutosaveSwitchedOffWritesNothing)
{
    // Has to come before StartLevel, since the first autosave is written while the level starts.
    // The setting holds because StartLevel keeps the game instance.
    Save()->SetAutosaveEnabled(false);
    StartLevel("");
    EXPECT_FALSE(Save()->DoesSlotExist("VlAuto"));
}

TEST_F(VlGameModeTest, ShotRunnerThatCannotStartEndsTheRun)
{
    // The test writes no tomas.json, so the runner has nothing to start from.
    StartLevel("VlRodaje=tomas.json");
    EXPECT_TRUE(Log.Contains("VL_RODAJE no se pudo empezar con tomas.json", ELogVerbosity::Error));
    EXPECT_TRUE(FFrameLoop::Get().IsExitRequested());
    EXPECT_EQ(FFrameLoop::Get().GetExitCode(), AVlGameMode::ShotRunnerFailedExitCode);
    // A zero code would tell whoever launched the run that it had succeeded.
    EXPECT_NE(AVlGameMode::ShotRunnerFailedExitCode, 0);
}

TEST_F(VlGameModeTest, ChapterThatCannotStartIsLoggedAndTheLevelGoesOn)
{
    // The command line wins over ChapterToStart. The fixture registers no cap99, so the start
    // fails: the chosen id is still reported, no autosave is written for a chapter that is not
    // running, and the sky updates go on.
    AVlGameMode* Mode = StartLevel("VlCapitulo=cap99");
    EXPECT_EQ(Mode->GetChosenChapter(), FName("cap99"));
    EXPECT_TRUE(Log.Contains("No se pudo iniciar el capitulo cap99", ELogVerbosity::Error));
    EXPECT_FALSE(Save()->DoesSlotExist("VlAuto"));
    EXPECT_TRUE(Mode->IsSkyUpdateRunning());
}

TEST_F(VlGameModeTest, MenuLevelRunsNoChapterUnlessTheCommandLineNamesOne)
{
    AVlGameModeMenu* Menu = StartLevel<AVlGameModeMenu>("");
    EXPECT_TRUE(Menu->GetChosenChapter().IsNone());
    EXPECT_EQ(Menu->DefaultPawnClass, nullptr);
    EXPECT_FALSE(Menu->IsSkyUpdateRunning());
    EXPECT_TRUE(Story()->GetCurrentChapterId().IsNone());
    EXPECT_FALSE(Save()->DoesSlotExist("VlAuto"));

    // Same game instance, new level: naming a chapter is enough to make the menu mode run it.
    Menu = StartLevel<AVlGameModeMenu>("VlCapitulo=gm_cap_b");
    EXPECT_EQ(Menu->GetChosenChapter(), FName("gm_cap_b"));
    EXPECT_EQ(Story()->GetCurrentChapterId(), FName("gm_cap_b"));
}

TEST_F(VlGameModeTest, ChapterSubclassesDefaultToTheirChapters)
{
    // An option with an empty value chooses no chapter at all, rather than falling back to the
    // default of the class. The default itself stays readable in ChapterToStart, as the last case
    // shows.
    EXPECT_EQ(StartLevel<AVlGameModeCap12>("VlCapitulo=")->GetChosenChapter(), FName());
    EXPECT_EQ(StartLevel<AVlGameModeCap12>("VlTour=x")->ChapterToStart, FName("cap12"));
    EXPECT_EQ(StartLevel<AVlGameModeCap24>("", "VlCapitulo=gm_cap_b")->GetChosenChapter(), FName("gm_cap_b"));
    EXPECT_EQ(StartLevel<AVlGameModeCap24>("VlCapitulo=")->ChapterToStart, FName("cap24"));
}

TEST_F(VlGameModeTest, AcademicLevelOptionSetsAKnownLevelOnly)
{
    UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game.get());
    // A known value other than the one asked for, so that the change can be seen.
    Settings->SetAcademicLevel(EVlAcademicLevel::Cadete);
    StartLevel("VlNivel=Ingeniero");
    EXPECT_EQ(Settings->GetAcademicLevel(), EVlAcademicLevel::Ingeniero);
    StartLevel("VlNivel=Maestro");
    // The unknown "Maestro" leaves what the previous start had set, because the settings belong to
    // the game instance that both levels share.
    EXPECT_EQ(Settings->GetAcademicLevel(), EVlAcademicLevel::Ingeniero);
}

TEST_F(VlGameModeTest, PlayerStartFollowsTheStartOptionElseTheUntaggedStart)
{
    struct FCase
    {
        const char* CommandLine;
        const char* Expected;
    };
    // The tag is matched without regard to case. An unknown tag and an empty value both lead to
    // the untagged start, just as no option does.
    for (const FCase& Case : {FCase{"VlInicio=Tareas", "Tareas"}, FCase{"VlInicio=tareas", "Tareas"},
                              FCase{"", "SinEtiqueta"}, FCase{"VlInicio=Nadie", "SinEtiqueta"},
                              FCase{"VlInicio=", "SinEtiqueta"}})
    {
        AVlGameMode* Mode = StartLevel(Case.CommandLine);
        const AActor* Start = Mode->ChoosePlayerStart(World->GetFirstPlayerController());
        ASSERT_NE(Start, nullptr) << Case.CommandLine;
        EXPECT_EQ(Start->GetActorLabel(), Case.Expected) << Case.CommandLine;
    }
}

TEST_F(VlGameModeTest, ResumeOfTheSameChapterCountsAndWritesNoAutosave)
{
    StartLevel("");
    Story()->SetFlag("gm_paso_uno");
    // Gives the story frames in which to act on the flag, so that the save is made from a settled
    // state.
    Frames(2);
    ASSERT_TRUE(Save()->SaveToSlot("VlRanura1"));
    // The first start wrote this slot; with it gone, its absence at the end proves that the resume
    // wrote none.
    ASSERT_TRUE(Save()->DeleteSlot("VlAuto"));

    NewGameInstance();
    Log.Clear();
    StartLevel("", "VlCapitulo=gm_cap_a?VlCargar=VlRanura1");
    EXPECT_TRUE(Log.Contains("Cargar VlRanura1: ok", ELogVerbosity::Display));
    // A resume is not reported as a chapter start, which is how the log tells the two paths apart.
    EXPECT_FALSE(Log.Contains("Capitulo gm_cap_a en marcha"));
    EXPECT_TRUE(Story()->HasFlag("gm_paso_uno"));
    EXPECT_FALSE(Save()->DoesSlotExist("VlAuto"));
}

TEST_F(VlGameModeTest, AResumedSaveStandsThePlayersPawnWhereItWasSavedAndAFreshStartAtItsStart)
{
    // The casts below need the game's own player controller and rover pawn.
    VlGameClasses::Register();
    // The controller's frame alone: this level has no ground for the rover to settle on.
    const auto PlayerFrame = [this] {
        AVlPlayerController* Player = Cast<AVlPlayerController>(World->GetFirstPlayerController());
        // Zero seconds: the controller does its work for the frame, but no time passes in which
        // the rover could roll.
        Player->UpdatePlayerFrame(0.0f);
        return Cast<AVlRevuPawn>(Player->GetPawn());
    };
    // Distance over the ground only; height is left out.
    const auto Apart = [](const FVector& A, const FVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); };
    StartLevel("");
    AVlRevuPawn* Rover = PlayerFrame();
    ASSERT_NE(Rover, nullptr);
    const FVector Start = Rover->GetActorLocation();
    const FVector Saved(1200.0, -300.0, Start.Z);
    Rover->SetActorLocationAndRotation(Saved, FRotator(0.0, 30.0, 0.0));
    Rover->SetLook(40.0f, -10.0f);
    PlayerFrame();
    ASSERT_TRUE(Save()->SaveToSlot("VlRanura1"));

    NewGameInstance();
    StartLevel("", "VlCapitulo=gm_cap_a?VlCargar=VlRanura1");
    AVlRevuPawn* Resumed = PlayerFrame();
    ASSERT_NE(Resumed, nullptr);
    EXPECT_LT(Apart(Resumed->GetActorLocation(), Saved), 1.0);
    EXPECT_NEAR(Resumed->GetActorRotation().Yaw, 30.0, 0.01);
    EXPECT_NEAR(Resumed->GetLookYawDeg(), 40.0, 0.01) << "the mast looks where it looked";
    EXPECT_NEAR(Resumed->GetLookPitchDeg(), -10.0, 0.01);
    // Five metres on from the saved place. If the controller applied the saved pose on every
    // frame, the next one would pull the rover back.
    const FVector Driven = Saved + FVector(500.0, 0.0, 0.0);
    Resumed->SetActorLocation(Driven);
    PlayerFrame();
    EXPECT_LT(Apart(Resumed->GetActorLocation(), Driven), 1.0) << "moved there once only";

    // The slot loaded, then the chapter started afresh: the new game begins at the map's start.
    NewGameInstance();
    // Loading without a level leaves a saved pose waiting in the new game instance. The fresh
    // start that follows has to drop it, or the rover would appear at the saved spot.
    ASSERT_TRUE(Save()->LoadFromSlot("VlRanura1"));
    StartLevel("");
    EXPECT_LT(Apart(PlayerFrame()->GetActorLocation(), Start), 1.0);
}

TEST_F(VlGameModeTest, ResumeOfASaveOfAnotherChapterStartsFreshWithoutItsTrace)
{
    StartLevel("", {}, "gm_cap_b");
    Story()->SetFlag("huella_de_b");
    // Moves the saved clock to at least 57200 s, so restored time would stand out clearly from the
    // 1000 s of the chapter started next.
    Clock()->AdvanceBy(7200.0, FText());
    ASSERT_TRUE(Save()->SaveToSlot("VlRanura2"));

    NewGameInstance();
    Log.Clear();
    StartLevel("VlCargar=VlRanura2", {}, "gm_cap_a");
    EXPECT_TRUE(Log.Contains("Cargar VlRanura2: no se pudo; se empieza el capitulo", ELogVerbosity::Display));
    EXPECT_TRUE(Log.Contains("Capitulo gm_cap_a en marcha"));
    EXPECT_EQ(Story()->GetCurrentChapterId(), FName("gm_cap_a"));
    EXPECT_FALSE(Story()->HasFlag("huella_de_b"));
    // Giving up the loaded chapter must not count as having finished it.
    EXPECT_FALSE(Story()->IsChapterFinished("gm_cap_b"));
    // Exact, because no frame has run since the chapter start put the clock there.
    EXPECT_DOUBLE_EQ(Clock()->GetMissionSeconds(), 1000.0);
}

TEST_F(VlGameModeTest, ResumeOfASaveWithAnUnreadableSectionStartsFromAFreshGame)
{
    StartLevel("");
    Story()->SetFlag("gm_paso_uno");
    Story()->SetFlag("huella_de_la_partida");
    Frames(2);
    Clock()->AdvanceBy(7200.0, FText());
    // Taken as an object so that one section can be spoiled before it is written.
    TUniqueObjectPtr<UVlSaveGame> Saved = Save()->CaptureSnapshot();
    // A later section than the clock's and an earlier one than the story's.
    Saved->Sections[FName("recursos")] = R"({"stocks":[]})";
    // Written straight to the store, since SaveToSlot takes only a slot name and could not be
    // given the altered snapshot.
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Saved.get(), "VlRanura1", 0));

    NewGameInstance();
    Log.Clear();
    StartLevel("VlCargar=VlRanura1");
    EXPECT_TRUE(Log.Contains("Guardado: la seccion 'recursos' no se pudo restaurar.", ELogVerbosity::Error));
    EXPECT_TRUE(Log.Contains("Cargar VlRanura1: no se pudo; se empieza el capitulo", ELogVerbosity::Display));
    EXPECT_TRUE(Log.Contains("Capitulo gm_cap_a en marcha"));
    EXPECT_FALSE(Story()->HasFlag("gm_paso_uno"));
    EXPECT_FALSE(Story()->HasFlag("huella_de_la_partida"));
    // The clock section had been read before the bad one, so this shows that a half-restored game
    // is undone: the 7200 s added before saving are gone again.
    EXPECT_DOUBLE_EQ(Clock()->GetMissionSeconds(), 1000.0);
    // The first beat is checked after a frame has run, to show that the story is really under way
    // from its beginning.
    Frames(1);
    EXPECT_EQ(Story()->GetCurrentBeatId(), FName("gm_01_uno"));
}

TEST_F(VlGameModeTest, ResumeOfAMissingSlotFallsBackToTheChapter)
{
    // Nothing in this test saves to this slot, so the load fails and the chapter starts instead.
    StartLevel("VlCargar=VlRanura3");
    EXPECT_TRUE(Log.Contains("Cargar VlRanura3: no se pudo; se empieza el capitulo"));
    EXPECT_EQ(Story()->GetCurrentChapterId(), FName("gm_cap_a"));
}

TEST_F(VlGameModeTest, JumpToTheEndStepsThroughEveryFlagButTheChallengeOnes)
{
    // "fin" asks for the end of the chapter instead of a beat. The jump runs inside StartLevel,
    // setting the flags one after another, so no Frames call is needed.
    StartLevel("VlSaltarA=fin");
    EXPECT_TRUE(Log.Contains("Salto de QA a fin: ok", ELogVerbosity::Display));
    EXPECT_TRUE(Story()->IsChapterFinished("gm_cap_a"));
    EXPECT_TRUE(Story()->HasFlag("gm_paso_tres"));
    EXPECT_FALSE(Story()->HasFlag("reto_gm_resuelto"));
}

TEST_F(VlGameModeTest, JumpStopsAtItsStepLimitAndSaysWhere)
{
    AVlGameMode* Mode = StartLevel("");
    // Each step sets one flag, which moves the story one beat on.
    EXPECT_FALSE(Mode->JumpToBeat("gm_03_tres", 1));
    // The story stood at gm_01_uno; the single step set gm_paso_uno, which ends that beat and
    // brings up the next one, still short of the target.
    EXPECT_EQ(Story()->GetCurrentBeatId(), FName("gm_02_dos"));
    // No steps only asks whether the story is there.
    EXPECT_FALSE(Mode->JumpToBeat("gm_03_tres", 0));
    // One more step sets gm_paso_dos, and that reaches gm_03_tres.
    EXPECT_TRUE(Mode->JumpToBeat("gm_03_tres", 1));
    EXPECT_TRUE(Mode->JumpToBeat("gm_03_tres", 0));

    Log.Clear();
    // A beat that does not exist is only given up after every step has been tried, so the chapter
    // has been played to its end by then.
    StartLevel("VlSaltarA=gm_no_existe", {}, "gm_cap_b");
    EXPECT_TRUE(Log.Contains("Salto de QA a gm_no_existe: no encontrado (parado en ", ELogVerbosity::Display));
    EXPECT_TRUE(Story()->IsChapterFinished("gm_cap_b"));
}

TEST_F(VlGameModeTest, JumpToABeatOnTheCommandLineReportsOk)
{
    StartLevel("VlSaltarA=gm_03_tres");
    EXPECT_TRUE(Log.Contains("Salto de QA a gm_03_tres: ok"));
    EXPECT_EQ(Story()->GetCurrentBeatId(), FName("gm_03_tres"));
}

TEST_F(VlGameModeTest, AimingOnTheCommandLineHandsTheFirstAntennaToThePlayer)
{
    VlGameClasses::Register();
    // Placed ahead of the game mode, so there is an antenna to hand over when the jump is done.
    ExtraActors = [](UWorld& Level) { Level.SpawnActor<AVlBaseAntenna>(); };
    StartLevel("VlSaltarA=gm_03_tres -VlApuntar");
    const auto* Player = Cast<AVlPlayerController>(World->GetFirstPlayerController());
    ASSERT_NE(Player, nullptr);
    EXPECT_TRUE(Player->IsAiming());

    // ExtraActors still applies here, so the antenna is present again and the missing jump is the
    // only difference.
    StartLevel("-VlApuntar");
    EXPECT_FALSE(Cast<AVlPlayerController>(World->GetFirstPlayerController())->IsAiming()) << "only with a jump";
}

TEST_F(VlGameModeTest, JumpWithoutProgressMovesTheClockAMinutePerStep)
{
    // A wait far longer than ten steps can cover, so the jump makes no progress through beats. It
    // must be set before StartLevel, because the beats are built there.
    UVlGameModeTestChapter::Build = [](UVlChapterScript& Script) { Script.AddWaitBeat("gm_espera_larga", 1.0e9f); };
    StartLevel("");
    AVlGameMode* Mode = Cast<AVlGameMode>(World->GetAuthGameMode());
    // Flags of the chapter are set first, one per step; afterwards each idle step is a minute.
    for (const FName Flag : {"gm_paso_uno", "gm_paso_dos", "gm_paso_tres"})
    {
        Story()->SetFlag(Flag);
    }
    const double Before = Clock()->GetMissionSeconds();
    EXPECT_FALSE(Mode->JumpToBeat("gm_nunca", 10));
    // Ten steps of 60 s. The unset challenge flag takes up no step; had it used one, the
    // difference would be 540.
    EXPECT_NEAR(Clock()->GetMissionSeconds() - Before, 600.0, 1e-6);
}

TEST_F(VlGameModeTest, SkyFollowsTheClockAtOnceAndEveryHalfSecond)
{
    AVlGameMode* Mode = StartLevel("", {}, "gm_cap_a", true);
    ASSERT_NE(Sky, nullptr);
    // This first update comes from the level start itself, before any frame has run.
    EXPECT_EQ(Sky->SunSets, 1);
    ASSERT_EQ(Sky->Palettes.size(), 1u);
    EXPECT_EQ(Mode->GetCurrentPaletteName(), Sky->Palettes[0]);
    Frames(60);
    // Sixty frames are one second, so two updates half a second apart join the first: 1 + 2 = 3.
    EXPECT_EQ(Sky->SunSets, 3);
    EXPECT_EQ(Sky->EarthSets, 3);
    // The clock barely moved: the palette is not applied again.
    EXPECT_EQ(Sky->Palettes.size(), 1u);

    Mode->SetSkyUpdatesEnabled(false);
    Frames(60);
    EXPECT_EQ(Sky->SunSets, 3);
    Mode->SetSkyUpdatesEnabled(true);
    // Switching updates back on acts at once, without waiting for the half second. It also applies
    // the palette again although the hour has hardly changed, so a sky altered in the meantime is
    // put right.
    EXPECT_EQ(Sky->SunSets, 4);
    EXPECT_EQ(Sky->Palettes.size(), 2u);
}

TEST(VlGameModeSky, PaletteIsTheNearestRowOfTheHalfDaysTable)
{
    struct FCase
    {
        double LocalHour;
        double SunElevationDeg;
        const char* Expected;
        const char* Why;
    };
    // The hour picks the table, with 12.0 already in the afternoon, and the elevation picks the
    // row. The distances given place ocaso_azul at 3 degrees and tarde at 25. Their midpoint is
    // 14, so 13.5 falls to ocaso_azul and 14.0 is a tie, which goes to the row listed first.
    const FCase Cases[] = {
        {15.0, -6.5, "crepusculo", "nearest afternoon row"},
        {15.0, 13.5, "ocaso_azul", "10.5 from ocaso_azul, 11.5 from tarde"},
        {15.0, 14.0, "tarde", "equal distance: the earlier row"},
        {6.0, -6.5, "alba_azul", "equal distance between alba_azul and alba in the morning"},
        {6.0, -40.0, "noche_fin", "below every morning row"},
        {11.99, 45.0, "mediodia", "still morning"},
        {11.99, 29.0, "amanecer", "27 from amanecer, 29.1 from mediodia"},
        {12.0, -40.0, "noche", "noon starts the afternoon table"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVlGameMode::ChooseSkyPalette(Case.LocalHour, Case.SunElevationDeg).ToString(), Case.Expected)
            << Case.Why;
    }
}

TEST(VlGameModeLevels, FreshStartInTheChapter12LevelStartsTheChapterAndWritesTheAutosave)
{
    FVlTempTree Tree;
    std::string Level;
    // Uses the shipped map instead of the hand-made level of StartLevel, so the game mode class
    // and the actors come from the map's own data. It is copied so that the run works inside the
    // temporary tree.
    ASSERT_TRUE(FFileHelper::LoadFileToString(Level, std::string(VL_PROJECT_DIR) + "/Content/Maps/L_Redaved_Cap12.json"));
    Tree.WriteFile("Content/Maps/L_Redaved_Cap12.json", Level);
    FLogCapture Log(false);
    FCommandLine::Set("");
    FTSTicker::GetCoreTicker().Reset();
    VlGameClasses::Register();
    {
        // The inner scope destroys host, loop and game, in that order, before the ticker is reset
        // after it.
        TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
        // A loop of its own rather than the shared one, with a fixed delta so that 120 frames are
        // two seconds whatever the machine's speed.
        FFrameLoop Loop;
        Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
        FWorldHost Host(Game.get());
        Host.Attach(Loop);
        ASSERT_TRUE(Host.Browse(VlGameOptions::Cap12Map("")));
        EXPECT_NE(Cast<AVlGameModeCap12>(Host.GetWorld()->GetAuthGameMode()), nullptr);
        // A smaller number would mean the loop had stopped before its time.
        EXPECT_EQ(Loop.RunFrames(120), 120);
        EXPECT_TRUE(Log.Contains("Capitulo cap12 en marcha"));
        EXPECT_EQ(GetNarrativeSubsystem(Game.get())->GetCurrentChapterId(), FName("cap12"));
        EXPECT_TRUE(GetResourceSubsystem(Game.get())->GetState().bTeleoperating);
        EXPECT_TRUE(GetSaveSubsystem(Game.get())->DoesSlotExist("VlAuto"));
        Host.EndWorld(EEndPlayReason::Quit);
        Game->Shutdown();
    }
    FTSTicker::GetCoreTicker().Reset();
}

TEST_F(VlGameModeTest, TourVisitsTheReviewCamerasInNameOrderAndPhotographsEach)
{
    ExtraActors = [](UWorld& Level) {
        // Placed ahead of the camera that must come first by name, so placement order cannot pass
        // for sorting.
        PlaceCamera(Level, {"QA_c12_02_antena", "PALETA:amanecer", "SUN:90,5", "EARTH:250", "DUST:0.4"});
        // Of two palette tags the last one wins, as the alba_azul expected below shows.
        PlaceCamera(Level, {"qa_c12_01_alba", "PALETA:alba", "PALETA:alba_azul"});
        // Left out because only the first tag is looked at; the QA_ tag comes second. The camera
        // after it is left out by the c12 filter.
        PlaceCamera(Level, {"Otra", "QA_no_es_primera"});
        PlaceCamera(Level, {"QA_c24_01_modulo"});
        // Shot names become file names: these would leave the screenshot folder.
        PlaceCamera(Level, {"QA_c12_../fuera"})->SetActorLabel("CamaraBarra");
        PlaceCamera(Level, {"QA_c12_..\\fuera"})->SetActorLabel("CamaraContrabarra");
    };
    FScreenshotRequest::Reset();
    // As if a viewport drew the frames: without one a request would end at once.
    FScreenshotRequest::SetDrawingViewportOpen(true);
    // No chapter: the sky is set by the tour alone.
    AVlGameMode* Mode = StartLevel("VlTour=c12 VlTourWarmup=0 VlTourHold=1", {}, FName(), true);
    EXPECT_TRUE(Log.Contains("VL_TOUR inicio: 2 camaras (filtro 'c12')", ELogVerbosity::Display));
    EXPECT_TRUE(Log.Contains("VL_TOUR: camara CamaraBarra con un nombre de toma no valido", ELogVerbosity::Warning));
    EXPECT_TRUE(Log.Contains("VL_TOUR: camara CamaraContrabarra con un nombre de toma no valido", ELogVerbosity::Warning));
    ASSERT_EQ(Mode->TourCameras.size(), 2u);
    // Names are sorted without regard to case. By plain character codes "QA_c12_02" would come
    // before "qa_c12_01", since capitals sort first.
    EXPECT_EQ(Mode->TourCameras[0]->GetFirstTag(), FName("qa_c12_01_alba"));
    EXPECT_FLOAT_EQ(Mode->TourWarmupSeconds, 0.0f);

    // A warm-up of 0 still waits a tenth of a second.
    Frames(5);
    EXPECT_EQ(Mode->TourIndex, -1);
    // Five frames were 0.083 s, short of the tenth; seven are 0.117 s, just past it.
    Frames(2);
    ASSERT_EQ(Mode->TourIndex, 0);
    APlayerController* Player = World->GetFirstPlayerController();
    EXPECT_EQ(Player->GetViewTarget(), Mode->TourCameras[0].Get());
    EXPECT_EQ(Sky->Palettes.back(), FName("alba_azul"));

    // Held for a second, then photographed.
    Frames(61);
    EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
    EXPECT_EQ(FScreenshotRequest::GetFilename(), AVlGameMode::GetReviewShotFolder() + "qa_c12_01_alba.png");
    EXPECT_FALSE(FScreenshotRequest::ShouldShowUI());
    EXPECT_TRUE(Log.Contains("VL_TOUR toma qa_c12_01_alba (espera 1.0s)"));

    // Counted before the next camera, so that only what its tags do is measured.
    const int32_t SunSetsBefore = Sky->SunSets;
    const int32_t EarthSetsBefore = Sky->EarthSets;
    // About 0.77 s, enough for the pause between a shot and the next camera.
    Frames(46);
    ASSERT_EQ(Mode->TourIndex, 1);
    EXPECT_EQ(Sky->Palettes.back(), FName("amanecer"));
    // "SUN" has both numbers; "EARTH" without a comma moves nothing.
    EXPECT_EQ(Sky->SunSets, SunSetsBefore + 1);
    EXPECT_EQ(Sky->EarthSets, EarthSetsBefore);

    // Two seconds cover the hold of the last camera and the end of the tour. Without -VlTourStay
    // the tour then ends the run.
    Frames(120);
    EXPECT_TRUE(Log.Contains("VL_TOUR fin"));
    EXPECT_TRUE(FFrameLoop::Get().IsExitRequested());
    // The request and the viewport setting are static and would carry over into later tests.
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(VlGameModeTest, ATourShotThatStagesTheSkyKeepsTheClockOffIt)
{
    // Only the middle camera stages the sky, so the test sees the updates before, during and after
    // a staged shot.
    ExtraActors = [](UWorld& Level) {
        PlaceCamera(Level, {"QA_a_cabina"});
        PlaceCamera(Level, {"QA_b_alba", "PALETA:alba", "SUN:95,-4"});
        PlaceCamera(Level, {"QA_c_despues"});
    };
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(true);
    AVlGameMode* Mode = StartLevel("VlTour=all VlTourWarmup=0 VlTourHold=2", {}, "gm_cap_a", true);
    Frames(7);
    ASSERT_EQ(Mode->TourIndex, 0);
    EXPECT_TRUE(Mode->IsSkyUpdateRunning()) << "a shot that stages nothing leaves the sky to the clock";
    // About 2.8 s: the two-second hold of the first camera, then the pause before the second.
    Frames(170);
    ASSERT_EQ(Mode->TourIndex, 1);
    EXPECT_FALSE(Mode->IsSkyUpdateRunning());
    const int32_t SunSets = Sky->SunSets;
    const size_t Palettes = Sky->Palettes.size();
    // About 1.7 s, still inside the two-second hold. Updates every half second would have raised
    // the counts several times by now.
    Frames(100);
    EXPECT_EQ(Sky->SunSets, SunSets) << "the staged Sun stays until the shot is taken";
    EXPECT_EQ(Sky->Palettes.size(), Palettes);
    Frames(100);
    ASSERT_EQ(Mode->TourIndex, 2);
    // The updates stay off once a shot has staged the sky, even though this camera stages nothing
    // itself.
    EXPECT_FALSE(Mode->IsSkyUpdateRunning());
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(VlGameModeTest, ATourShotThroughTheRoverChoosesItsChaseOrMastView)
{
    VlGameClasses::Register();
    ExtraActors = [](UWorld& Level) {
        PlaceCamera(Level, {"QA_1_fuera", "VISTA:EXTERIOR"});
        PlaceCamera(Level, {"QA_2_mastil", "VISTA:PEON"});
    };
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(true);
    StartLevel("VlTour=all VlTourWarmup=0 VlTourHold=1");
    APlayerController* Player = World->GetFirstPlayerController();
    AVlRevuPawn* Rover = Cast<AVlRevuPawn>(Player->GetPawn());
    ASSERT_NE(Rover, nullptr) << "chapter levels other than the habitat drive the rover";
    Frames(7);
    EXPECT_TRUE(Rover->IsExteriorView());
    // With a VISTA tag the picture is taken through the rover, so the view target is the pawn and
    // not the placed camera.
    EXPECT_EQ(Player->GetViewTarget(), Rover);
    // About 1.8 s, past the one-second hold and the pause, which brings up the mast camera.
    Frames(110);
    EXPECT_FALSE(Rover->IsExteriorView());
    EXPECT_EQ(Player->GetViewTarget(), Rover);
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(VlGameModeTest, TourThatStaysKeepsTheRunGoingAndWorksWithoutAChapter)
{
    // The tag asks for the rover's view, but the menu level has no pawn; the shot must be taken
    // all the same.
    ExtraActors = [](UWorld& Level) { PlaceCamera(Level, {"QA_menu", "VISTA:PEON"}); };
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(true);
    AVlGameModeMenu* Menu = StartLevel<AVlGameModeMenu>("VlTour=all -VlTourStay -VlTourHUD VlTourHold=0.25 VlTourWarmup=0.5");
    EXPECT_TRUE(Menu->bTourStay);
    EXPECT_TRUE(Menu->bTourHUD);
    // Two seconds leave room for the half-second warm-up, the quarter-second hold and the end of
    // the tour.
    Frames(120);
    EXPECT_TRUE(Log.Contains("VL_TOUR toma QA_menu"));
    EXPECT_TRUE(FScreenshotRequest::ShouldShowUI());
    EXPECT_TRUE(Log.Contains("VL_TOUR fin"));
    EXPECT_FALSE(FFrameLoop::Get().IsExitRequested());
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(VlGameModeTest, AutomaticCardsPhotographEachEndOfChapterCardThenCloseIt)
{
    VlGameClasses::Register();
    FScreenshotRequest::Reset();
    // As if a viewport drew the frames: without one a request would end at once.
    FScreenshotRequest::SetDrawingViewportOpen(true);
    // The jump finishes the chapter during level start, which gives the cards something to show.
    StartLevel("VlSaltarA=fin -VlAutoTarjetas");
    ASSERT_TRUE(Story()->IsChapterFinished("gm_cap_a"));
    const AVlHUD* Hud = Cast<AVlHUD>(World->GetFirstPlayerController()->GetHUD());
    ASSERT_NE(Hud, nullptr) << "the chapter levels show the game's display";
    const std::string Folder = AVlGameMode::GetReviewShotFolder();

    // A step every 4 s: show and photograph, then close, for each card in turn.
    const struct
    {
        EVlHudCard Card;
        const char* Shot;
    } Steps[] = {
        {EVlHudCard::FinCapitulo, "QA_auto_fin_cap12.png"},
        {EVlHudCard::Transicion, "QA_auto_fin_cap12.png"},
        {EVlHudCard::Transicion, "QA_auto_transicion.png"},
    };
    // A small lead, so that each check falls about ten frames after a 4 s step instead of right on
    // its edge.
    Frames(10);
    // Closing the first card brings up the transition card without a new photograph, so the second
    // row still expects the file name of the first. The third step photographs the transition
    // card.
    for (const auto& Step : Steps)
    {
        Frames(240);
        EXPECT_EQ(Hud->Card, Step.Card) << Step.Shot;
        EXPECT_EQ(FScreenshotRequest::GetFilename(), Folder + Step.Shot);
        EXPECT_TRUE(FScreenshotRequest::ShouldShowUI()) << "the cards are photographed with the display";
    }
    EXPECT_TRUE(Log.Contains("Tarjetas automaticas: fin_cap12 en pantalla (captura " + Folder + "QA_auto_fin_cap12.png)",
                             ELogVerbosity::Display));
    EXPECT_TRUE(Log.Contains("Tarjetas automaticas: se cierra fin_cap12", ELogVerbosity::Display));
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(VlGameModeTest, TourShotsOpenTheDisplaysCardNamedByTheirTag)
{
    VlGameClasses::Register();
    ExtraActors = [](UWorld& Level) { PlaceCamera(Level, {"QA_c12_buzon", "HUD:Buzon"}); };
    FScreenshotRequest::SetDrawingViewportOpen(true);
    StartLevel("VlTour=c12 VlTourWarmup=0 VlTourHold=1 -VlTourStay", {}, FName());
    const AVlHUD* Hud = Cast<AVlHUD>(World->GetFirstPlayerController()->GetHUD());
    ASSERT_NE(Hud, nullptr);
    // About 0.17 s: past the tenth of a second of warm-up and well within the one-second hold, so
    // the card is still open.
    Frames(10);
    EXPECT_EQ(Hud->Card, EVlHudCard::Buzon);
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}
