#pragma once

// A chapter of the game as a script: an ordered list of beats that the narrative service steps
// through every frame. A concrete chapter names itself, may put the world into its start state and
// builds its beats with the builders below:
//
//   void UVlChapterDemo::BuildBeats()
//   {
//       AddCueBeat("demo_00_musica", "Music", "tema_demo");
//       AddStepBeat("demo_01_visor", Step);                 // guide step, waits for its flag
//       AddLineBeat("demo_02_zara", "zara_vadev", Text, false, 0.0f);
//       FVlChapterBeat& Wait = AddWaitFlagBeat("demo_03_espera", "demo_listo");
//       Wait.OnExit = [](UVlChapterScript& Script) { Script.SetFlag("demo_cerrado"); };
//   }
//
// Only the narrative service creates, starts and ticks a script; the game mode's jump to a beat and
// the chapter-24 play logic also read and drive it. Every beat that needs a service does nothing
// (an action) or waits (a test) while that service is missing. Game thread only.

#include <cstdint>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Narrative/VlChapterBeat.h"
#include "Vantorell/Narrative/VlMissionStep.h"

class UGameInstance;
class UVlCommsSubsystem;
class UVlEducationSubsystem;
class UVlMissionClock;
class UVlMissionSubsystem;
class UVlNarrativeSubsystem;
class UVlResourceSubsystem;
class UVlSpaceWeatherSubsystem;

class UVlChapterScript : public UObject
{
    VL_OBJECT_BODY(UVlChapterScript, UObject)
public:
    // One Tick passes at most this many beats, so a run of instant beats cannot hang a frame.
    static constexpr int32_t MaxBeatsPerTick = 256;

    UVlChapterScript() = default;
    // Removes every binding the script made (TrackBinding).
    ~UVlChapterScript() override;

    // "cap12", "cap24".
    virtual FName GetChapterId() const = 0;
    // The chapter's progress flags in the order its beats wait for them.
    virtual std::vector<FName> GetChapterFlags() const { return {}; }
    // Puts the world into the chapter's start state; called only on a fresh start, before the beats
    // are built.
    virtual void ApplyChapterStart() {}
    // Appends the chapter's beats with the builders.
    virtual void BuildBeats() = 0;

    // Starts the script over: drops the beats and bindings of an earlier run, applies the start state
    // when asked, builds the beats. The first beat is entered by the next Tick.
    void Begin(UVlNarrativeSubsystem* InNarrative, bool bApplyStartState);

    // Runs the beats for one frame: enters the current beat if needed, leaves every beat whose test
    // passes and enters the next, up to MaxBeatsPerTick. Returns whether the script is finished; a
    // script that finishes drops its bindings and scheduled callbacks.
    // Beat callbacks run before this returns; a script dropped by one of them is freed only after,
    // and a callback that starts the script over or drops it ends this call. A Tick from inside a
    // beat callback does nothing.
    bool Tick(float DeltaSeconds);

    // Enters the beat at the current index: the narrative service hears of it, then its OnEnter runs.
    // Nothing when the index is outside the list.
    void EnterCurrentBeat();

    // Makes the first beat with that id current, not entered yet (the next Tick enters it, even if it
    // was entered before). False, with nothing changed, when no beat has that id.
    bool GoToBeat(FName BeatId);

    // None when the index is outside the list (a finished script).
    FName GetCurrentBeatId() const;
    int32_t GetCurrentBeatIndex() const { return CurrentBeatIndex; }
    int32_t GetBeatCount() const { return static_cast<int32_t>(Beats.size()); }
    bool IsFinished() const { return bFinished; }
    bool IsBeatEntered() const { return bBeatEntered; }
    float GetBeatElapsedSeconds() const { return BeatElapsedSeconds; }
    std::vector<FName> GetBeatIds() const;

    // The narrative service running this script; null before Begin or once it is gone.
    UVlNarrativeSubsystem* GetNarrative() const { return Narrative.Get(); }
    // The game instance that owns the narrative service, or null.
    UGameInstance* GetGameInstance() const;

    // The services of that game instance; null without a narrative service, a game instance or the
    // service itself.
    UVlMissionClock* GetMissionClock() const;
    UVlCommsSubsystem* GetCommsSubsystem() const;
    UVlEducationSubsystem* GetEducationSubsystem() const;
    UVlMissionSubsystem* GetMissionSubsystem() const;
    UVlResourceSubsystem* GetResourceSubsystem() const;
    UVlSpaceWeatherSubsystem* GetSpaceWeatherSubsystem() const;

    // The narrative service's flags; false / nothing without one.
    bool HasFlag(FName Flag) const;
    void SetFlag(FName Flag);

    // Keeps a binding this script made on an event of another object, so that the script's teardown
    // (a new Begin, or its destruction) removes it; removal is skipped once the event's owner is gone.
    template <typename... Args>
    void TrackBinding(const UObject* EventOwner, TMulticastDelegate<void(Args...)>& Event, FDelegateHandle Handle)
    {
        TrackBinding(EventOwner, [&Event, Handle] { Event.Remove(Handle); });
    }
    void TrackBinding(const UObject* EventOwner, TUniqueFunction<void()> Remove);
    int32_t NumTrackedBindings() const { return static_cast<int32_t>(TrackedBindings.size()); }

    // Schedules a callback on the mission clock that belongs to this run of the script: it is
    // cancelled when the script finishes, starts over or is dropped (another chapter, a load), so
    // it never fires inside another chapter. Nothing without a clock.
    void ScheduleCallbackAt(double AtSeconds, TUniqueFunction<void()> Callback);

    // ----- Beat builders. Each appends one beat and returns it, so the caller may replace a callable;
    // the reference is good until the next beat is added.

    // A beat with no callables: passed at once.
    FVlChapterBeat& AddBeat(FName Id);
    // Runs Action on entry.
    FVlChapterBeat& AddActionBeat(FName Id, FVlChapterBeat::FAction Action);
    // Emits the presentation cue on entry.
    FVlChapterBeat& AddCueBeat(FName Id, FName CueType, FName Param);
    // Advances the mission clock on entry.
    FVlChapterBeat& AddClockBeat(FName Id, double Seconds, FText Reason);
    // Waits until Seconds have passed since entry.
    FVlChapterBeat& AddWaitBeat(FName Id, float Seconds);
    // Waits for a story flag.
    FVlChapterBeat& AddWaitFlagBeat(FName Id, FName Flag);
    // Emits ("Contemplar", Id) on entry and waits Seconds, or less when the player skips with the flag
    // "contemplar_saltar"; on exit clears that flag and emits ("Contemplar", "fin").
    FVlChapterBeat& AddContemplateBeat(FName Id, float Seconds);
    // Queues a dialogue line keyed "<chapter>_<beat id>" and waits until it has been heard; a line
    // heard before completes the beat at once. DurationSeconds 0 takes the duration from the text.
    FVlChapterBeat& AddLineBeat(FName Id, FName SpeakerId, FText Text, bool bLiteral, float DurationSeconds);
    // Shows a guide step (its Id defaults to the beat's, its chapter is this one) and waits for its
    // completion flag; on exit completes the step if the guide still holds it.
    FVlChapterBeat& AddStepBeat(FName Id, FVlMissionStep Step);
    // Waits until a message with that tag has been delivered.
    FVlChapterBeat& AddWaitMessageBeat(FName Id, FName Tag);

private:
    // Open while the runner or a beat callback runs; a Tick from inside one does nothing.
    class FCallbackScope;

    // Runs the beat's callable from a local move of it, so the callable and what it captured stay
    // alive while it runs even if it replaces itself, adds beats or starts the script over; put back
    // afterwards when its beat is still there and nothing replaced it.
    template <typename TCallable, typename... TArgs>
    auto RunHeld(int32_t Index, TCallable FVlChapterBeat::*Member, TArgs&&... Args);

    // True when a callback just run started the script over or dropped it: this Tick must stop.
    bool WasInterrupted(uint32_t RunGeneration) const;
    void RemoveTrackedBindings();

    struct FTrackedBinding
    {
        TWeakObjectPtr<const UObject> EventOwner;
        TUniqueFunction<void()> Remove;
    };

    std::vector<FVlChapterBeat> Beats;
    TWeakObjectPtr<UVlNarrativeSubsystem> Narrative;
    int32_t CurrentBeatIndex = -1;
    float BeatElapsedSeconds = 0.0f;
    bool bBeatEntered = false;
    bool bFinished = false;

    std::vector<FTrackedBinding> TrackedBindings;
    // Counts Begin calls, so a Tick can tell that a callback started the script over.
    uint32_t Generation = 0;
    int32_t CallbackDepth = 0;
};
