#pragma once

// Plays the game's chapters without the world or the display. FVlChapterGame is a game instance with
// every service of the game; FVlFlagDriver stands in for the player, the world and the display: before
// each frame it skips the playing line, answers the open challenge with its expected answer and sets
// the flag the current beat waits for. Used by the chapter tests and the chapter benchmark.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

// Records what the story and the save service announce.
class UVlChapterProbe : public UObject
{
    VL_OBJECT_BODY(UVlChapterProbe, UObject)
public:
    // Names compare ignoring case: their text keeps whichever spelling was made first.
    std::vector<std::pair<FName, FName>> Cues;
    std::vector<FName> Finished;
    std::vector<std::string> RestartHints;
    std::vector<FName> StartedChallenges;

    void HandleCue(FName CueType, FName Param) { Cues.emplace_back(CueType, Param); }
    void HandleFinished(FName ChapterId) { Finished.push_back(ChapterId); }
    void HandleRestarted(int32_t Sol, const FText& Hint) { RestartHints.push_back(Hint.ToString()); }
    void HandleChallengeStarted(const FVlChallengeInstance& Instance)
    {
        StartedChallenges.push_back(Instance.ChallengeId);
    }

    bool HeardCue(FName CueType, FName Param) const
    {
        for (const auto& [Type, Value] : Cues)
        {
            if (Type == CueType && Value == Param)
            {
                return true;
            }
        }
        return false;
    }
};

// Every service of the game. With its own project folder (the default) saves go to a temporary
// folder while the game's data files are read from the source tree.
class FVlChapterGame
{
public:
    explicit FVlChapterGame(bool bOwnProjectFolder = true)
    {
        FTSTicker::GetCoreTicker().Reset();
        if (bOwnProjectFolder)
        {
            const std::filesystem::path Data = std::filesystem::path(FPaths::ProjectContentDir()) / "Datos";
            Project = std::make_unique<FVlTempTree>();
            std::error_code Error;
            std::filesystem::create_directory_symlink(Data, Project->Path("Content/Datos"), Error);
        }
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init(VlGameServices::GetServiceClasses());
        Probe = NewObject<UVlChapterProbe>(nullptr);
        Narrative()->OnPresentationCue.AddDynamic(Probe.get(), &UVlChapterProbe::HandleCue);
        Narrative()->OnChapterFinished.AddDynamic(Probe.get(), &UVlChapterProbe::HandleFinished);
        Save()->OnSolRestarted.AddDynamic(Probe.get(), &UVlChapterProbe::HandleRestarted);
        Education()->OnChallengeStarted.AddDynamic(Probe.get(), &UVlChapterProbe::HandleChallengeStarted);
    }

    ~FVlChapterGame()
    {
        GameInstance->Shutdown();
        GameInstance.reset();
        Probe.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    FVlChapterGame(const FVlChapterGame&) = delete;
    FVlChapterGame& operator=(const FVlChapterGame&) = delete;

    UGameInstance* Game() const { return GameInstance.get(); }
    UVlMissionClock* Clock() const { return GetMissionClock(Game()); }
    UVlSettingsSubsystem* Settings() const { return GetSettingsSubsystem(Game()); }
    UVlNarrativeSubsystem* Narrative() const { return GetNarrativeSubsystem(Game()); }
    UVlMissionSubsystem* Mission() const { return Game()->GetSubsystem<UVlMissionSubsystem>(); }
    UVlEducationSubsystem* Education() const { return GetEducationSubsystem(Game()); }
    UVlCommsSubsystem* Comms() const { return Game()->GetSubsystem<UVlCommsSubsystem>(); }
    UVlResourceSubsystem* Resources() const { return GetResourceSubsystem(Game()); }
    UVlSaveSubsystem* Save() const { return GetSaveSubsystem(Game()); }
    UVlSpaceWeatherSubsystem* SpaceWeather() const { return Game()->GetSubsystem<UVlSpaceWeatherSubsystem>(); }
    UVlChapterProbe& Events() const { return *Probe; }

    UVlChapterScript* Script() const { return Narrative()->GetCurrentScript(); }
    FName Beat() const { return Narrative()->GetCurrentBeatId(); }
    bool IsScriptFinished() const { return Script() != nullptr && Script()->IsFinished(); }

    // Starts a chapter at an academic level, with the clock then running MissionSecondsPerFrame
    // for every frame of one second.
    bool StartChapter(FName ChapterId, EVlAcademicLevel Level, double MissionSecondsPerFrame)
    {
        Settings()->SetAcademicLevel(Level);
        const bool bStarted = Narrative()->StartChapter(ChapterId);
        Clock()->SetTimeScale(static_cast<float>(MissionSecondsPerFrame));
        return bStarted;
    }

    // One frame of the core ticker, as the frame loop runs it.
    void Frame(float DeltaSeconds = 1.0f) const { FTSTicker::GetCoreTicker().Tick(DeltaSeconds); }

private:
    // Declared first: the project folder outlives the game that uses it.
    FLogCapture Quiet{false};
    std::unique_ptr<FVlTempTree> Project;
    TUniqueObjectPtr<UGameInstance> GameInstance;
    TUniqueObjectPtr<UVlChapterProbe> Probe;
};

class FVlFlagDriver
{
public:
    explicit FVlFlagDriver(FVlChapterGame& InGame) : Game(InGame) {}

    // Skip the contemplations with "contemplar_saltar" as the display's keys do; off, they last
    // their seconds of frame time.
    bool bSkipContemplation = true;

    // The answer that the open challenge expects.
    static FVlChallengeAnswer ExpectedAnswer(const FVlChallengeInstance& Instance)
    {
        return FVlChallengeAnswer::ExpectedFor(Instance);
    }

    // What the player, the world and the display do before a frame.
    void Act() const
    {
        UVlNarrativeSubsystem& Story = *Game.Narrative();
        while (Story.HasActiveLine())
        {
            Story.SkipLine();
        }
        UVlEducationSubsystem& Education = *Game.Education();
        if (Education.HasActiveChallenge())
        {
            Education.SubmitAnswer(ExpectedAnswer(Education.GetActiveInstance()));
        }
        const UVlMissionSubsystem& Guide = *Game.Mission();
        if (Guide.HasStep() && !Guide.GetCurrentStep().CompletionFlag.IsNone())
        {
            Story.SetFlag(Guide.GetCurrentStep().CompletionFlag);
        }
        const FName Beat = Game.Beat();
        if (Beat == FName("c12_10_respuesta"))
        {
            Story.SetFlag("c12_respuesta_vista"); // the player closes the Earth card
        }
        if (bSkipContemplation && (Beat == FName("c12_06_contemplar") || Beat == FName("c24_10_brote")))
        {
            Story.SetFlag("contemplar_saltar");
        }
    }

    // Act, then one frame; true when the chapter's script has finished.
    bool Step(float DeltaSeconds = 1.0f) const
    {
        Act();
        Game.Frame(DeltaSeconds);
        return Game.IsScriptFinished();
    }

    // Frames until the script finished, or -1 when it has not within MaxFrames.
    int32_t PlayToEnd(int32_t MaxFrames, float DeltaSeconds = 1.0f) const
    {
        for (int32_t Frame = 1; Frame <= MaxFrames; ++Frame)
        {
            if (Step(DeltaSeconds))
            {
                return Frame;
            }
        }
        return -1;
    }

    // Frames until BeatId is the current beat, or -1 when it is not within MaxFrames.
    int32_t PlayToBeat(FName BeatId, int32_t MaxFrames, float DeltaSeconds = 1.0f) const
    {
        for (int32_t Frame = 1; Frame <= MaxFrames; ++Frame)
        {
            Step(DeltaSeconds);
            if (Game.Beat() == BeatId)
            {
                return Frame;
            }
        }
        return -1;
    }

private:
    FVlChapterGame& Game;
};
