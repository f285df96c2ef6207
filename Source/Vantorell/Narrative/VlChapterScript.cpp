/*
 * Steps a chapter's beats in order: a Tick enters the current beat, asks its test, runs its exit
 * and moves on until a beat has to wait. Callbacks may jump with GoToBeat, start the script over
 * with Begin or drop it, so the runner rechecks its state after running one. The builders here
 * fill in the callables of a new beat, which reach dialogue, guide steps, flags and cues through
 * the narrative service when they run. Begin must come before Tick, since the index starts at -1.
 */
#include "Vantorell/Narrative/VlChapterScript.h"

#include <type_traits>
#include <utility>

#include "Platform/Core/StringUtil.h"
#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
const FName ContemplateCue("Contemplar");
const FName ContemplateEnd("fin");
// Set by the display's interact and skip keys while a contemplate beat runs.
const FName ContemplateSkipFlag("contemplar_saltar");
} // namespace

// A depth count rather than a flag, because scopes nest: Tick opens one and EnterCurrentBeat opens
// a second inside it, and closing the inner one must not let a nested Tick through.
class UVlChapterScript::FCallbackScope
{
public:
    explicit FCallbackScope(UVlChapterScript& InScript) : Script(InScript) { ++Script.CallbackDepth; }
    ~FCallbackScope() { --Script.CallbackDepth; }
    FCallbackScope(const FCallbackScope&) = delete;
    FCallbackScope& operator=(const FCallbackScope&) = delete;

private:
    UVlChapterScript& Script;
};

template <typename TCallable, typename... TArgs>
auto UVlChapterScript::RunHeld(int32_t Index, TCallable FVlChapterBeat::*Member, TArgs&&... Args)
{
    TCallable Held = std::move(Beats[Index].*Member);
    const uint32_t RunGeneration = Generation;
    // The generation is compared first, since after a new Begin the same index belongs to a
    // different list. A slot that is no longer empty was refilled by the callback, and that newer
    // callable stays. Putting the callable back lets a later GoToBeat run the beat again.
    const auto PutBack = [&] {
        if (Generation == RunGeneration && Index < GetBeatCount() && !(Beats[Index].*Member))
        {
            Beats[Index].*Member = std::move(Held);
        }
    };
    if constexpr (std::is_void_v<decltype(Held(std::forward<TArgs>(Args)...))>)
    {
        Held(std::forward<TArgs>(Args)...);
        PutBack();
    }
    else
    {
        // The result is kept in a local so that the callable can go back into its beat before
        // returning.
        auto Result = Held(std::forward<TArgs>(Args)...);
        PutBack();
        return Result;
    }
}

UVlChapterScript::~UVlChapterScript()
{
    RemoveTrackedBindings();
}

// May be called from inside a beat callback. Old bindings go first, so they cannot react to the
// start state being applied, and the new generation tells a Tick still on the stack to stop
// instead of carrying on with the rebuilt list.
void UVlChapterScript::Begin(UVlNarrativeSubsystem* InNarrative, bool bApplyStartState)
{
    RemoveTrackedBindings();
    ++Generation;
    Narrative = InNarrative;
    Beats.clear();
    CurrentBeatIndex = 0;
    BeatElapsedSeconds = 0.0f;
    bBeatEntered = false;
    bFinished = false;
    if (bApplyStartState)
    {
        ApplyChapterStart();
    }
    BuildBeats();
}

bool UVlChapterScript::Tick(float DeltaSeconds)
{
    if (bFinished)
    {
        return true;
    }
    if (CallbackDepth > 0 || CurrentBeatIndex < 0)
    {
        return false;
    }
    // Declared first so that it closes last: a script dropped by its own beat is freed after this.
    FObjectFrame::FDeferScope DeferDestruction;
    FCallbackScope Running(*this);
    const uint32_t RunGeneration = Generation;

    // Entering a beat resets this to zero, so a beat entered in this call is tested with 0
    // seconds. A wait of 1.0 with frames of 0.4 sees 0, 0.4, 0.8 and 1.2, and passes on the fourth
    // Tick.
    BeatElapsedSeconds += DeltaSeconds;
    // A jump uses up a pass too, so beats that keep jumping to each other cannot hold the frame
    // forever.
    for (int32_t Pass = 0; Pass < MaxBeatsPerTick && CurrentBeatIndex < GetBeatCount(); ++Pass)
    {
        if (!bBeatEntered)
        {
            EnterCurrentBeat();
            if (WasInterrupted(RunGeneration))
            {
                return false;
            }
            if (!bBeatEntered)
            {
                continue; // the entry moved the script to another beat
            }
        }
        const int32_t Index = CurrentBeatIndex;
        if (Beats[Index].IsComplete)
        {
            const bool bComplete = RunHeld(Index, &FVlChapterBeat::IsComplete, *this, BeatElapsedSeconds);
            if (WasInterrupted(RunGeneration))
            {
                return false;
            }
            // GoToBeat clears the entered flag even when its target is this same beat, so
            // comparing the index alone would miss that jump. The result of the test is then
            // ignored and the beat's OnExit does not run.
            if (!bBeatEntered || CurrentBeatIndex != Index)
            {
                continue;
            }
            if (!bComplete)
            {
                return false;
            }
        }
        if (Beats[Index].OnExit)
        {
            RunHeld(Index, &FVlChapterBeat::OnExit, *this);
            if (WasInterrupted(RunGeneration))
            {
                return false;
            }
            if (!bBeatEntered || CurrentBeatIndex != Index)
            {
                continue; // the exit jumped: its target is entered next
            }
        }
        ++CurrentBeatIndex;
        bBeatEntered = false;
    }
    // The end is tested before the pass limit, so a run of exactly MaxBeatsPerTick instant beats
    // finishes in this call.
    if (CurrentBeatIndex >= GetBeatCount())
    {
        bFinished = true;
        // Bindings go as soon as the script ends, since the finished script may live on until
        // another Begin or its destruction.
        RemoveTrackedBindings();
        return true;
    }
    return false;
}

void UVlChapterScript::EnterCurrentBeat()
{
    if (CurrentBeatIndex < 0 || CurrentBeatIndex >= GetBeatCount())
    {
        return;
    }
    FObjectFrame::FDeferScope DeferDestruction;
    FCallbackScope Running(*this);
    const uint32_t RunGeneration = Generation;
    const int32_t Index = CurrentBeatIndex;

    // Set before the service is told, because a listener that calls GoToBeat clears it again.
    // Setting it afterwards would hide a jump back to this same beat.
    bBeatEntered = true;
    BeatElapsedSeconds = 0.0f;
    if (UVlNarrativeSubsystem* Service = Narrative.Get())
    {
        Service->NotifyBeatStarted(Beats[Index].Id);
        // A listener of the beat's start may have moved or dropped the script.
        if (WasInterrupted(RunGeneration) || !bBeatEntered || CurrentBeatIndex != Index)
        {
            return;
        }
    }
    if (Beats[Index].OnEnter)
    {
        RunHeld(Index, &FVlChapterBeat::OnEnter, *this);
    }
}

// Moves only the position: the beat being left does not get its OnExit from here. Clearing the
// finished flag lets a script that has ended run again from the target, but the bindings dropped
// at its end are not restored.
bool UVlChapterScript::GoToBeat(FName BeatId)
{
    for (int32_t Index = 0; Index < GetBeatCount(); ++Index)
    {
        if (Beats[Index].Id == BeatId)
        {
            CurrentBeatIndex = Index;
            bBeatEntered = false;
            bFinished = false;
            return true;
        }
    }
    return false;
}

FName UVlChapterScript::GetCurrentBeatId() const
{
    if (CurrentBeatIndex < 0 || CurrentBeatIndex >= GetBeatCount())
    {
        return NAME_None;
    }
    return Beats[CurrentBeatIndex].Id;
}

std::vector<FName> UVlChapterScript::GetBeatIds() const
{
    std::vector<FName> Ids;
    Ids.reserve(Beats.size());
    for (const FVlChapterBeat& Beat : Beats)
    {
        Ids.push_back(Beat.Id);
    }
    return Ids;
}

UGameInstance* UVlChapterScript::GetGameInstance() const
{
    const UVlNarrativeSubsystem* Service = Narrative.Get();
    return Service != nullptr ? Service->GetGameInstance() : nullptr;
}

UVlMissionSubsystem* UVlChapterScript::GetMissionSubsystem() const
{
    return UGameInstance::GetSubsystem<UVlMissionSubsystem>(GetGameInstance());
}

bool UVlChapterScript::HasFlag(FName Flag) const
{
    const UVlNarrativeSubsystem* Service = Narrative.Get();
    return Service != nullptr && Service->HasFlag(Flag);
}

void UVlChapterScript::SetFlag(FName Flag)
{
    if (UVlNarrativeSubsystem* Service = Narrative.Get())
    {
        Service->SetFlag(Flag);
    }
}

void UVlChapterScript::TrackBinding(const UObject* EventOwner, TUniqueFunction<void()> Remove)
{
    if (EventOwner == nullptr || !Remove)
    {
        return;
    }
    TrackedBindings.push_back({EventOwner, std::move(Remove)});
}

void UVlChapterScript::ScheduleCallbackAt(double AtSeconds, TUniqueFunction<void()> Callback)
{
    UVlMissionClock* Clock = GetMissionClock();
    if (Clock == nullptr)
    {
        return;
    }
    const int32_t Handle = Clock->ScheduleCallbackAt(AtSeconds, std::move(Callback));
    // The raw clock pointer is used only after RemoveTrackedBindings has found the clock still
    // valid through its weak pointer.
    TrackBinding(Clock, [Clock, Handle] { Clock->CancelScheduled(Handle); });
}

void UVlChapterScript::RemoveTrackedBindings()
{
    // The list is moved to a local first, so a removal that adds a binding or calls back into this
    // method does not change the vector being walked.
    std::vector<FTrackedBinding> Bindings = std::move(TrackedBindings);
    TrackedBindings.clear();
    for (FTrackedBinding& Binding : Bindings)
    {
        if (Binding.EventOwner.IsValid())
        {
            Binding.Remove();
        }
    }
}

// A jump within the same run does not count as an interruption; callers detect it from the index
// and the entered flag.
bool UVlChapterScript::WasInterrupted(uint32_t RunGeneration) const
{
    return Generation != RunGeneration || IsGarbage();
}

FVlChapterBeat& UVlChapterScript::AddBeat(FName Id)
{
    FVlChapterBeat& Beat = Beats.emplace_back();
    Beat.Id = Id;
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddActionBeat(FName Id, FVlChapterBeat::FAction Action)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    Beat.OnEnter = std::move(Action);
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddCueBeat(FName Id, FName CueType, FName Param)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    Beat.OnEnter = [CueType, Param](UVlChapterScript& Script) {
        if (UVlNarrativeSubsystem* Service = Script.GetNarrative())
        {
            Service->EmitCue(CueType, Param);
        }
    };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddWaitBeat(FName Id, float Seconds)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    // Written as a negated comparison so that a NaN duration passes at once instead of waiting
    // forever.
    Beat.IsComplete = [Seconds](UVlChapterScript&, float ElapsedSeconds) { return !(Seconds > ElapsedSeconds); };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddWaitFlagBeat(FName Id, FName Flag)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    Beat.IsComplete = [Flag](UVlChapterScript& Script, float) { return Script.HasFlag(Flag); };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddContemplateBeat(FName Id, float Seconds)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    Beat.OnEnter = [Id](UVlChapterScript& Script) {
        if (UVlNarrativeSubsystem* Service = Script.GetNarrative())
        {
            Service->EmitCue(ContemplateCue, Id);
        }
    };
    Beat.IsComplete = [Seconds](UVlChapterScript& Script, float ElapsedSeconds) {
        return ElapsedSeconds >= Seconds || Script.HasFlag(ContemplateSkipFlag);
    };
    Beat.OnExit = [](UVlChapterScript& Script) {
        if (UVlNarrativeSubsystem* Service = Script.GetNarrative())
        {
            // Without this, a skip would stay set and the next contemplate beat would pass on its
            // first test.
            Service->ClearFlag(ContemplateSkipFlag);
            Service->EmitCue(ContemplateCue, ContemplateEnd);
        }
    };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddLineBeat(FName Id, FName SpeakerId, FText Text, bool bLiteral,
                                              float DurationSeconds)
{
    FVlDialogueLine Line;
    Line.SpeakerId = SpeakerId;
    Line.Text = std::move(Text);
    Line.DurationSeconds = DurationSeconds;
    Line.bLiteral = bLiteral;
    // The chapter prefix keeps equal beat ids in two chapters apart. With chapter id "cap12", the
    // beat "c12_07_apuntar" gives "cap12_c12_07_apuntar".
    Line.LineKey = FName(VlString::Printf("%s_%s", GetChapterId().ToString().c_str(), Id.ToString().c_str()));

    FVlChapterBeat& Beat = AddBeat(Id);
    // The test copies the key here, before the whole line is moved into OnEnter below; swapping
    // the two would capture a moved-from line.
    Beat.IsComplete = [LineKey = Line.LineKey](UVlChapterScript& Script, float) {
        const UVlNarrativeSubsystem* Service = Script.GetNarrative();
        return Service != nullptr && Service->HasHeardLine(LineKey);
    };
    Beat.OnEnter = [Line = std::move(Line)](UVlChapterScript& Script) {
        if (UVlNarrativeSubsystem* Service = Script.GetNarrative())
        {
            Service->EnqueueLine(Line);
        }
    };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddStepBeat(FName Id, FVlMissionStep Step)
{
    // An id set by the caller is kept, so the step's id can differ from the beat's. OnExit
    // therefore compares against the step's id.
    if (Step.Id.IsNone())
    {
        Step.Id = Id;
    }
    Step.ChapterId = GetChapterId();

    FVlChapterBeat& Beat = AddBeat(Id);
    Beat.IsComplete = [Flag = Step.CompletionFlag](UVlChapterScript& Script, float) { return Script.HasFlag(Flag); };
    Beat.OnExit = [StepId = Step.Id](UVlChapterScript& Script) {
        // Normally the guide completed the step when its flag was set; this catches a step left open.
        UVlMissionSubsystem* Guide = Script.GetMissionSubsystem();
        // The id check keeps this beat from completing a different step that the guide has taken
        // up meanwhile.
        if (Guide != nullptr && Guide->HasStep() && Guide->GetCurrentStep().Id == StepId)
        {
            Guide->CompleteCurrentStep();
        }
    };
    // Comes last because it moves the step away, after the test and the exit have copied the flag
    // and id they need.
    Beat.OnEnter = [Step = std::move(Step)](UVlChapterScript& Script) {
        if (UVlMissionSubsystem* Guide = Script.GetMissionSubsystem())
        {
            Guide->SetCurrentStep(Step);
        }
    };
    return Beat;
}
