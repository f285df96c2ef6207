/*
 * Builds a small game around the narrative service and writes down the events it raises, so story
 * tests can run chapters without the real content. The game class registers two test chapters,
 * starts the chosen services and lets the recorder listen to them; tests then start a chapter, run
 * frames and read the recorded lines. The beats of the first chapter travel through a static
 * function, because the service creates the script itself. That function, the start counter, the
 * chapter registry and the core ticker are shared by the whole process, so only one such game
 * should exist at a time.
 */
#pragma once

// Small chapters, an event recorder and a game with the story services, shared by the story tests.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

// Names show as their text in test failures.
inline void PrintTo(const FName& Name, std::ostream* Out)
{
    *Out << '"' << Name.ToString() << '"';
}

// A chapter whose beats the test supplies through Build. Registered as "prueba".
class UVlTestChapter : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlTestChapter, UVlChapterScript)
public:
    // Static because the service makes the script from its class, which leaves a test no instance
    // to hand the beats to beforehand.
    static inline std::function<void(UVlTestChapter&)> Build;
    static inline int32_t StartStatesApplied = 0;

    static FName Id() { return FName("prueba"); }
    FName GetChapterId() const override { return Id(); }
    // Only counts, so a test can tell a chapter start, which applies the start state, from a load,
    // which does not. The count covers all scripts since the last FVlStoryGame was made.
    void ApplyChapterStart() override { ++StartStatesApplied; }
    void BuildBeats() override
    {
        // Without a Build function the chapter has no beats; calling an empty std::function would
        // throw.
        if (Build)
        {
            Build(*this);
        }
    }
};

// A second chapter with three instant beats. Registered as "prueba_otra".
class UVlOtherTestChapter : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlOtherTestChapter, UVlChapterScript)
public:
    static FName Id() { return FName("prueba_otra"); }
    FName GetChapterId() const override { return Id(); }
    void BuildBeats() override
    {
        AddBeat("otra_1");
        AddBeat("otra_2");
        AddBeat("otra_3");
    }
};

// Writes one line per event it hears, in order.
class UVlStoryRecorder : public UObject
{
    VL_OBJECT_BODY(UVlStoryRecorder, UObject)
public:
    std::vector<std::string> Events;

    void Listen(UVlNarrativeSubsystem& Narrative)
    {
        Narrative.OnLineStarted.AddDynamic(this, &UVlStoryRecorder::LineStarted);
        Narrative.OnLineFinished.AddDynamic(this, &UVlStoryRecorder::LineFinished);
        Narrative.OnVariableChanged.AddDynamic(this, &UVlStoryRecorder::VariableChanged);
        Narrative.OnChapterStarted.AddDynamic(this, &UVlStoryRecorder::ChapterStarted);
        Narrative.OnBeatStarted.AddDynamic(this, &UVlStoryRecorder::BeatStarted);
        Narrative.OnChapterFinished.AddDynamic(this, &UVlStoryRecorder::ChapterFinished);
        Narrative.OnPresentationCue.AddDynamic(this, &UVlStoryRecorder::Cue);
    }

    // Writes into the same list as the narrative events, so a test can also check the order
    // between the two services.
    void Listen(UVlMissionSubsystem& Mission)
    {
        Mission.OnStepStarted.AddDynamic(this, &UVlStoryRecorder::StepStarted);
        Mission.OnStepCompleted.AddDynamic(this, &UVlStoryRecorder::StepCompleted);
        Mission.OnGuideVisibilityChanged.AddDynamic(this, &UVlStoryRecorder::Guide);
    }

    int32_t Count(const std::string& Event) const
    {
        int32_t Found = 0;
        for (const std::string& Heard : Events)
        {
            // The comparison binds tighter than the conditional, so this adds 1 for each line
            // equal to the whole of Event; part of a line does not count.
            Found += Heard == Event ? 1 : 0;
        }
        return Found;
    }

    void LineStarted(const FVlDialogueLine& Line) { Events.push_back("line started " + Line.LineKey.ToString()); }
    void LineFinished(const FVlDialogueLine& Line) { Events.push_back("line finished " + Line.LineKey.ToString()); }
    void VariableChanged(FName Name, const std::string& Value)
    {
        // A cleared variable arrives with an empty value, so its line ends at the equals sign, as
        // in "variable prueba_f=".
        Events.push_back("variable " + Name.ToString() + "=" + Value);
    }
    void ChapterStarted(FName ChapterId) { Events.push_back("chapter started " + ChapterId.ToString()); }
    // Leaves the chapter id out, so beats of two chapters can be told apart only by their own ids.
    void BeatStarted(FName ChapterId, FName BeatId) { Events.push_back("beat " + BeatId.ToString()); }
    void ChapterFinished(FName ChapterId) { Events.push_back("chapter finished " + ChapterId.ToString()); }
    void Cue(FName CueType, FName Param) { Events.push_back("cue " + CueType.ToString() + " " + Param.ToString()); }
    void StepStarted(const FVlMissionStep& Step) { Events.push_back("step started " + Step.Id.ToString()); }
    void StepCompleted(const FVlMissionStep& Step) { Events.push_back("step completed " + Step.Id.ToString()); }
    void Guide(bool bVisible, const FText& Text)
    {
        Events.push_back(std::string("guide ") + (bVisible ? "visible " : "hidden ") + Text.ToString());
    }
};

// A game instance with the narrative service, and on request the settings and the mission guide, in
// a temporary project folder (no data files unless a test writes them). Registers the test chapters.
class FVlStoryGame
{
public:
    struct FOptions
    {
        bool bSettings = true;
        bool bMission = true;
        // The mission clock and communications with Earth.
        bool bClockAndComms = false;
    };

    // Delegates because GCC and Clang refuse FOptions{} as a default argument here: the nested
    // struct's member initializers are not usable until the outer class is complete.
    FVlStoryGame() : FVlStoryGame(FOptions{}) {}

    explicit FVlStoryGame(FOptions Options)
    {
        // Drops callbacks left by an earlier test. It comes before Init, so callbacks that the new
        // services add are kept.
        FTSTicker::GetCoreTicker().Reset();
        VlChapterRegistry::Register(UVlTestChapter::Id(), &UVlTestChapter::StaticClass);
        VlChapterRegistry::Register(UVlOtherTestChapter::Id(), &UVlOtherTestChapter::StaticClass);
        // The counter is static and would otherwise carry over the starts of earlier tests.
        UVlTestChapter::StartStatesApplied = 0;

        // The narrative service is in every game, which is why Narrative() is dereferenced below
        // without a check.
        std::vector<const UClass*> Classes{UVlNarrativeSubsystem::StaticClass()};
        if (Options.bClockAndComms)
        {
            Classes.push_back(UVlMissionClock::StaticClass());
            Classes.push_back(UVlCommsSubsystem::StaticClass());
        }
        if (Options.bSettings)
        {
            Classes.push_back(UVlSettingsSubsystem::StaticClass());
        }
        if (Options.bMission)
        {
            Classes.push_back(UVlMissionSubsystem::StaticClass());
        }
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(Classes);
        Recorder = NewObject<UVlStoryRecorder>(nullptr);
        // The services exist only after Init, so events raised during Init itself are not
        // recorded.
        Recorder->Listen(*Narrative());
        if (Mission() != nullptr)
        {
            Recorder->Listen(*Mission());
        }
    }

    ~FVlStoryGame()
    {
        // Runs while all members are still alive, since they are destroyed only after this body.
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
        // The function may hold references to locals of the finished test, so it must not stay for
        // a later chapter start.
        UVlTestChapter::Build = nullptr;
    }

    FVlStoryGame(const FVlStoryGame&) = delete;
    FVlStoryGame& operator=(const FVlStoryGame&) = delete;

    UVlNarrativeSubsystem* Narrative() const { return GetNarrativeSubsystem(Game.get()); }
    // Null when the game was made without bMission; the constructor tests this before it listens.
    UVlMissionSubsystem* Mission() const { return Game->GetSubsystem<UVlMissionSubsystem>(); }
    UVlSettingsSubsystem* Settings() const { return GetSettingsSubsystem(Game.get()); }
    UVlMissionClock* Clock() const { return GetMissionClock(Game.get()); }
    UVlCommsSubsystem* Comms() const { return Game->GetSubsystem<UVlCommsSubsystem>(); }
    // Gives the recorder's own list, not a copy, so clearing it here starts a new recording.
    std::vector<std::string>& Events() const { return Recorder->Events; }

    // One frame of the core ticker, as the frame loop runs it.
    void Frame(float DeltaSeconds = 0.1f) const { FTSTicker::GetCoreTicker().Tick(DeltaSeconds); }

    // Starts the test chapter with the given beats.
    bool StartTestChapter(std::function<void(UVlTestChapter&)> Beats) const
    {
        // Set before the start, because the new script takes its beats from Build. It stays set
        // afterwards, so a second start or a load makes a script with the same beats.
        UVlTestChapter::Build = std::move(Beats);
        return Narrative()->StartChapter(UVlTestChapter::Id());
    }

private:
    // Declared first: the project folder outlives the game that reads it.
    FLogCapture Quiet{false};
    FVlTempTree Project;
    TUniqueObjectPtr<UGameInstance> Game;
    // Declared after Game and so destroyed before it, but only once the destructor has shut the
    // game down.
    TUniqueObjectPtr<UVlStoryRecorder> Recorder;
};
