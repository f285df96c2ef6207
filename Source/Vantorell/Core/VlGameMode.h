#pragma once

// AVlGameMode: the game mode of every level. When a level loads it decides which chapter runs there
// and whether a save slot is resumed, picks the player's controller, display and pawn and the player
// start, starts or resumes the chapter, writes the first autosave, keeps the sky in step with the
// mission clock, and serves the review tools of the command line (jump to a beat, automatic cards,
// camera tour, generated-content notice, shot runner).
//
// Three subclasses only change defaults (AVlGameModeCap12, AVlGameModeCap24, AVlGameModeMenu); the
// level file names the one a level uses. Options: VlGameOptions. Game thread only; everything runs
// in begin-play and in the world's timers, which end with the level.

#include "Platform/Core/Name.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/TimerManager.h"

#include <string>
#include <vector>

class IVlSkyControl;
class UGameInstance;

class AVlGameMode : public AGameModeBase
{
    VL_OBJECT_BODY(AVlGameMode, AGameModeBase)
public:
    // Seconds between sky updates and between automatic-card steps.
    static constexpr float SkyUpdateSeconds = 0.5f;
    static constexpr float AutoCardSeconds = 4.0f;
    // Step limits of the review jump: to a beat, and to the end of the chapter.
    static constexpr int32_t JumpToBeatMaxSteps = 400;
    static constexpr int32_t JumpToEndMaxSteps = 3000;
    // Chapter 24's skip-ahead never gets fewer steps than this.
    static constexpr int32_t Chapter24MinJumpSteps = 600;
    // Seconds the jump moves the clock on when a step found nothing to do.
    static constexpr double JumpIdleAdvanceSeconds = 60.0;
    // The tour's pace: the shortest warm-up, the hold counter's step, the pause after a shot, and
    // the longest wait on the first camera and on the others.
    static constexpr float TourMinWarmupSeconds = 0.1f;
    static constexpr float TourWaitStepSeconds = 0.25f;
    static constexpr float TourNextDelaySeconds = 0.75f;
    static constexpr float TourFirstWaitLimitSeconds = 1200.0f;
    static constexpr float TourWaitLimitSeconds = 300.0f;
    // The slot of the first autosave.
    static constexpr const char* AutosaveSlot = "VlAuto";
    // The program's exit code when the shot runner cannot start: a capture run that films nothing
    // must not look like a good one to the script that started it.
    static constexpr int32_t ShotRunnerFailedExitCode = 1;
    // The generated-content notice lies above every other layer of the viewport.
    static constexpr int32_t GeneratedNoticeZOrder = 10000;

    AVlGameMode();

    // Chapter of the level when no option names one.
    FName ChapterToStart;

    std::vector<TWeakObjectPtr<ACameraActor>> TourCameras;
    int32_t TourIndex = -1;
    float TourWarmupSeconds = 6.0f;
    float TourHoldSeconds = 3.0f;
    float TourHoldElapsed = 0.0f;
    float TourWaitElapsed = 0.0f;
    bool bTourStay = false;
    bool bTourHUD = false;
    FTimerHandle TourTimer;

    void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage) override;
    AActor* ChoosePlayerStart_Implementation(AController* Player) override;
    void BeginPlay() override;

    // The chapter chosen in InitGame; none when this level runs no chapter.
    FName GetChosenChapter() const { return ChosenChapter; }
    const std::string& GetSlotToLoad() const { return SlotToLoad; }
    FName GetCurrentPaletteName() const { return CurrentPaletteName; }
    bool IsSkyUpdateRunning() const;

    // Stops the sky updates; true restarts them (at once, then every SkyUpdateSeconds) when this
    // level runs a chapter, forgetting the palette applied last. The shot runner turns them off
    // while it drives the sky itself.
    void SetSkyUpdatesEnabled(bool bEnabled);

    // One sky update from the mission clock; nothing without a sky or a clock.
    void UpdateSky();

    // Steps the running chapter's story until BeatId is the current beat (none: until the script
    // has run out of beats), at most MaxSteps times; true when it got there. Each step ends the
    // playing line, answers the active challenge as expected, sets the first chapter flag not yet
    // set (the challenge flags "reto_..." left to the answers) and the flag "contemplar_saltar",
    // and moves the clock on a minute when it found nothing else to do. Runs the story's callbacks
    // before it returns.
    bool JumpToBeat(FName BeatId, int32_t MaxSteps);

    // The camera tour: every camera whose first tag begins with "QA_" (and contains Filter, unless it
    // is empty or "all"), in the order of their first tags; each is viewed, staged from its further
    // tags, held and photographed to "Screenshots/QA/<first tag>.png" of the saved-data folder. The
    // run ends after the last one unless bTourStay.
    void StartTour(const std::string& Filter);
    void TourNext();
    void ShowTourShot();
    void TourWait();
    void TakeTourShot();
    // Where the tour's screenshots go: "<saved>/Screenshots/QA/".
    static std::string GetReviewShotFolder();

    // The palette for the Sun's elevation: the nearest row of the morning table before local noon,
    // of the afternoon table from noon on; on equal distance the earlier row.
    static FName ChooseSkyPalette(double LocalHour, double SunElevationDeg);

private:
    // The start-up steps of a chapter level: academic level, resume or fresh start, sky.
    void BeginChapter(UGameInstance* GameInstance);
    // Resumes SlotToLoad; true when the resume counts (a saved game of the chosen chapter).
    bool ResumeSlot(UGameInstance* GameInstance);
    // The review jump of "VlSaltarA=" and what comes with it.
    void RunReviewJump(const std::string& Target);
    bool SkipChapter24ToBeat(FName BeatId, int32_t MaxSteps);
    void AutoCardStep();
    void AimFirstAntenna();
    void ShowGeneratedContentNotice();
    // The display's card or the menu's page that a tour shot names; empty closes the card.
    void OpenTourCard(const std::string& CardName);
    // Spawns the shot runner and starts it from the list; when there is none, or it cannot start,
    // logs the error and asks the program to exit with ShotRunnerFailedExitCode.
    void StartShotRunner(const std::string& ShotList);
    // The first actor of the world that is a sky, or null.
    IVlSkyControl* FindSky() const;

    FName ChosenChapter;
    std::string SlotToLoad;
    FName CurrentPaletteName;
    FTimerHandle SkyTimer;
    FTimerHandle AutoCardTimer;
    std::string LastAutoCard;
};
