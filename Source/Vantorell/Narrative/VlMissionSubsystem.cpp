/*
 * Holds one current step and works out from it, the guide mode, the action counts, the idle timer
 * and help requests whether the guide shows and with what text. A step enters through
 * SetCurrentStep and is completed by CompleteCurrentStep, which is reached from outside, from a
 * different step taking its place, or from the narrative service announcing the step's flag.
 * Visibility and text are not cached: UpdateVisibility computes both afresh and broadcasts them.
 * Listeners may call back in during a broadcast, so the step methods work on copies.
 */
#include "Vantorell/Narrative/VlMissionSubsystem.h"

#include <algorithm>

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

void UVlMissionSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Both are optional: without them there is no flag watch and the guide mode counts as Completa.
    if (Collection.Find(UVlNarrativeSubsystem::StaticClass()) != nullptr)
    {
        Narrative = Collection.InitializeDependency<UVlNarrativeSubsystem>();
    }
    if (Collection.Find(UVlSettingsSubsystem::StaticClass()) != nullptr)
    {
        Settings = Collection.InitializeDependency<UVlSettingsSubsystem>();
    }
    if (UVlNarrativeSubsystem* Service = Narrative.Get())
    {
        VariableWatchHandle =
            Service->OnVariableChangedNative.AddUObject(this, &UVlMissionSubsystem::HandleVariableChanged);
    }
    TickerHandle =
        FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UVlMissionSubsystem::TickFromTicker));
}

void UVlMissionSubsystem::Deinitialize()
{
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle.Reset();
    if (UVlNarrativeSubsystem* Service = Narrative.Get())
    {
        Service->OnVariableChangedNative.Remove(VariableWatchHandle);
    }
    VariableWatchHandle.Reset();
}

bool UVlMissionSubsystem::TickFromTicker(float DeltaSeconds)
{
    AccumulateIdleTime(DeltaSeconds);
    // Returning true keeps the ticker registered; false would stop the idle timer after one frame.
    return true;
}

void UVlMissionSubsystem::SetCurrentStep(const FVlMissionStep& Step)
{
    // Copied: the events below may change what the caller's reference points at.
    const FVlMissionStep NewStep = Step;
    // If the current step's id was already recorded and the step was set again, it is replaced
    // here without completing, so its action is not counted a second time.
    if (State.bHasStep && State.Current.Id != NewStep.Id && !IsStepCompleted(State.Current.Id))
    {
        CompleteCurrentStep();
    }
    State.Current = NewStep;
    State.bHasStep = true;
    IdleSeconds = 0.0f;
    bIdleHelpShown = false;
    bHelpRequested = false;

    OnStepStarted.Broadcast(NewStep);
    UpdateVisibility();

    const UVlNarrativeSubsystem* Service = Narrative.Get();
    // The watch hears only changes, so a flag set before this step became current would never be
    // announced for it and has to be looked up here. The last two conditions guard against the
    // broadcasts above: a listener may have completed or replaced the step, and this must not
    // complete somebody else's.
    if (!NewStep.CompletionFlag.IsNone() && Service != nullptr && Service->HasFlag(NewStep.CompletionFlag) &&
        State.bHasStep && State.Current.Id == NewStep.Id)
    {
        CompleteCurrentStep();
    }
}

void UVlMissionSubsystem::ClearStep()
{
    State.bHasStep = false;
    UpdateVisibility();
}

void UVlMissionSubsystem::CompleteCurrentStep()
{
    if (!State.bHasStep)
    {
        return;
    }
    // The copy and the cleared bHasStep both prepare for OnStepCompleted. A listener may set the
    // next step, which overwrites State.Current, and that nested SetCurrentStep must not find this
    // step still current and complete it again.
    const FVlMissionStep Completed = State.Current;
    State.bHasStep = false;
    if (!IsStepCompleted(Completed.Id))
    {
        State.CompletedSteps.push_back(Completed.Id);
    }
    // The count rises even when the id was recorded before: CompletedSteps answers whether a step
    // was done, ActionCounts how often its action was practised. A first completion starts from
    // the zero that the map inserts.
    if (!Completed.ActionId.IsNone())
    {
        ++State.ActionCounts[Completed.ActionId];
    }
    bIdleHelpShown = false;
    bHelpRequested = false;
    OnStepCompleted.Broadcast(Completed);
    UpdateVisibility();
}

void UVlMissionSubsystem::NotifyProgress()
{
    IdleSeconds = 0.0f;
    // The event is raised only when idle help was showing, so frequent progress reports stay
    // quiet. A help request is left alone and outlasts progress.
    if (bIdleHelpShown)
    {
        bIdleHelpShown = false;
        UpdateVisibility();
    }
}

void UVlMissionSubsystem::RequestHelp()
{
    bHelpRequested = true;
    UpdateVisibility();
}

void UVlMissionSubsystem::AccumulateIdleTime(float Seconds)
{
    if (!State.bHasStep)
    {
        return;
    }
    IdleSeconds += Seconds;
    // The flag makes the announcement happen once per idle stretch and not on each later frame.
    // With the default of 25, an idle time of 24.9 does nothing and the frame that reaches 25
    // shows the help.
    if (!bIdleHelpShown && IdleSeconds >= IdleSecondsBeforeHelp)
    {
        bIdleHelpShown = true;
        UpdateVisibility();
    }
}

bool UVlMissionSubsystem::IsStepCompleted(FName StepId) const
{
    return std::find(State.CompletedSteps.begin(), State.CompletedSteps.end(), StepId) != State.CompletedSteps.end();
}

int32_t UVlMissionSubsystem::GetActionCount(FName ActionId) const
{
    const auto Found = State.ActionCounts.find(ActionId);
    return Found != State.ActionCounts.end() ? Found->second : 0;
}

EVlGuideMode UVlMissionSubsystem::GetGuideMode() const
{
    const UVlSettingsSubsystem* Service = Settings.Get();
    return Service != nullptr ? Service->GetGuideMode() : EVlGuideMode::Completa;
}

bool UVlMissionSubsystem::IsGuideVisible() const
{
    if (!State.bHasStep)
    {
        return false;
    }
    // Help is tested before the mode, which is how it overrides SinGuia.
    if (bIdleHelpShown || bHelpRequested)
    {
        return true;
    }
    return GetGuideMode() != EVlGuideMode::SinGuia;
}

FText UVlMissionSubsystem::GetGuideText() const
{
    if (!IsGuideVisible())
    {
        return FText();
    }
    const FVlMissionStep& Step = State.Current;
    if (!bIdleHelpShown && !bHelpRequested)
    {
        const EVlGuideMode Mode = GetGuideMode();
        // With the default of 3, counts 0, 1 and 2 give the full guide and the fourth step with
        // the same action shows its objective alone. Completions without an action are not
        // counted, so such steps do not fade.
        const bool bFaded =
            Mode == EVlGuideMode::Completa && GetActionCount(Step.ActionId) >= RepetitionsBeforeFading;
        if (Mode == EVlGuideMode::SoloObjetivos || bFaded)
        {
            return Step.Objective;
        }
    }
    if (Step.GuideFull.IsEmpty())
    {
        return Step.Objective;
    }
    return FText::Format(NSLOCTEXT("VlMission", "GuideFull", "{0}\n{1}"), Step.Objective, Step.GuideFull);
}

bool UVlMissionSubsystem::ShouldDemonstrate() const
{
    return State.bHasStep && State.Current.bDemonstrate && GetGuideMode() == EVlGuideMode::Completa &&
           GetActionCount(State.Current.ActionId) == 0;
}

void UVlMissionSubsystem::UpdateVisibility()
{
    OnGuideVisibilityChanged.Broadcast(IsGuideVisible(), GetGuideText());
}

void UVlMissionSubsystem::HandleVariableChanged(FName Name, const std::string& Value)
{
    // This is the same test as the narrative service's HasFlag. An empty value is what ClearFlag
    // announces, so clearing a flag must not complete the step.
    if (!State.bHasStep || State.Current.CompletionFlag.IsNone() || Value.empty() || Value == "0")
    {
        return;
    }
    if (Name == State.Current.CompletionFlag)
    {
        CompleteCurrentStep();
    }
}

// ----- Saving

FName UVlMissionSubsystem::GetSaveId() const
{
    return FName(VlSaveSection::MissionId);
}

int32_t UVlMissionSubsystem::GetRestoreOrder() const
{
    return VlSaveSection::MissionOrder;
}

std::string UVlMissionSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

bool UVlMissionSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    // The text is converted into a throwaway object, so the check leaves the live state untouched.
    FVlMissionSaveState Loaded;
    return VlRecord::FromJsonString(Json, Loaded);
}

bool UVlMissionSubsystem::LoadSectionJson(const std::string& Json)
{
    return VlSaveable::LoadRecord(Json, *this, &UVlMissionSubsystem::ApplySaveState);
}

std::any UVlMissionSubsystem::CaptureSolStart()
{
    return State;
}

bool UVlMissionSubsystem::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlMissionSubsystem::ApplySaveState);
}

void UVlMissionSubsystem::ApplySaveState(FVlMissionSaveState&& Loaded)
{
    State = std::move(Loaded);
    IdleSeconds = 0.0f;
    bIdleHelpShown = false;
    bHelpRequested = false;
    UpdateVisibility();
}
