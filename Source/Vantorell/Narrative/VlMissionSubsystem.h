#pragma once

// UVlMissionSubsystem tells the player what to do next. It holds at most one current step, records
// which steps were completed and how often each action was done, and decides whether the guide
// shows and what it says from the player's guide mode, the action's repetitions, idle time and
// explicit requests for help. It saves its state as the section "mision".
//
// Step beats of the chapter scripts set steps; the step completes when its completion flag is set
// in the narrative service (watched through OnVariableChangedNative, in the same call that sets the
// flag). World actors report progress and read the step's action, the display reads the guide, the
// player controller forwards requests for help; the save service and the audio director follow
// OnStepCompleted. Needs the narrative and settings services. Game thread only.

#include <cstdint>
#include <string>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Narrative/VlMissionSaveState.h"
#include "Vantorell/Narrative/VlMissionStep.h"

class UVlNarrativeSubsystem;
class UVlSettingsSubsystem;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnMissionStep, const FVlMissionStep&, Step);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnGuideVisibility, bool, bVisible, const FText&, Text);

class UVlMissionSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlMissionSubsystem, UGameInstanceSubsystem)
public:
    // Real seconds without progress after which the guide shows itself.
    float IdleSecondsBeforeHelp = 25.0f;
    // Completed repetitions of an action after which guide mode Completa shows the objective alone.
    int32_t RepetitionsBeforeFading = 3;

    FVlOnMissionStep OnStepStarted;
    FVlOnMissionStep OnStepCompleted;
    // Raised on every recomputation of the guide, changed or not.
    FVlOnGuideVisibility OnGuideVisibilityChanged;

    // Binds the flag watch to the narrative service and starts the per-frame idle timer.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Makes the step current; a different step still current and not completed is completed first.
    // The same id again restarts it without completing it. A step whose flag is already set
    // completes at once, after OnStepStarted and the guide announcement.
    void SetCurrentStep(const FVlMissionStep& Step);
    // No step is current any more; nothing is recorded as completed.
    void ClearStep();
    // Records the current step as completed, counts its action, raises OnStepCompleted; nothing when
    // no step is current.
    void CompleteCurrentStep();
    // The player made progress: the idle timer starts again and idle help hides.
    void NotifyProgress();
    // Shows the full guide (even in mode SinGuia) until the step changes.
    void RequestHelp();
    // Advances the idle timer by real seconds; the per-frame step calls it.
    void AccumulateIdleTime(float Seconds);

    FVlMissionStep GetCurrentStep() const { return State.Current; }
    bool HasStep() const { return State.bHasStep; }
    bool IsStepCompleted(FName StepId) const;
    int32_t GetActionCount(FName ActionId) const;
    bool IsGuideVisible() const;
    // Empty when hidden; the objective alone, or the objective and the full guide on two lines.
    FText GetGuideText() const;
    // A current step that wants a demonstration, mode Completa, and its action never done before.
    bool ShouldDemonstrate() const;
    // The settings' guide mode; Completa without a settings service.
    EVlGuideMode GetGuideMode() const;

    float GetIdleSeconds() const { return IdleSeconds; }
    bool IsIdleHelpShown() const { return bIdleHelpShown; }
    bool IsHelpRequested() const { return bHelpRequested; }

    // ----- IVlSaveable: section "mision", applied before the narrative section

    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override;
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Replaces the state, resets idle time and help, announces the guide once; raises no
    // OnStepStarted. False, with nothing changed, when the text does not convert.
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

private:
    // Takes a read state: idle time and help start over, the guide is announced once.
    void ApplySaveState(FVlMissionSaveState&& Loaded);
    bool TickFromTicker(float DeltaSeconds);
    void HandleVariableChanged(FName Name, const std::string& Value);
    // Computes visibility and text and raises OnGuideVisibilityChanged with both.
    void UpdateVisibility();

    FVlMissionSaveState State;
    float IdleSeconds = 0.0f;
    bool bIdleHelpShown = false;
    bool bHelpRequested = false;

    TWeakObjectPtr<UVlNarrativeSubsystem> Narrative;
    TWeakObjectPtr<UVlSettingsSubsystem> Settings;
    FDelegateHandle VariableWatchHandle;
    FTSTicker::FDelegateHandle TickerHandle;
};
