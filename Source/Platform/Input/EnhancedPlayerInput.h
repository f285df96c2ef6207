#pragma once

// UEnhancedPlayerInput: one player's keys and the mapping contexts in force, turned each frame into
// the trigger events of the actions. The local player's input subsystem owns it; the frame's device
// events come in through InputFrame (the world host feeds it before the world ticks) and the
// player controller evaluates it in its own tick, handing the result to its input component.
//
// Evaluation, once per frame: the contexts from the highest priority down (equal priorities in the
// order they were added); in each, the mappings in their order. A mapping reads its key's value as
// its action's type, runs it through its modifiers, then its triggers (none: fires while not zero).
// An action's value gathers its mappings' values by its accumulation behaviour; its state is the
// highest of its mappings' states. A key an action consumes in one context is not read by any
// lower-priority context: only the higher mapping fires. While the game is paused, actions that do
// not trigger when paused are skipped and keep their state.
//
// Cost: linear in the active mappings; the scratch lists are kept between frames, so a frame
// allocates nothing once the set of actions has been seen.

#include "Platform/Core/Object.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/InputActionValue.h"
#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputTriggers.h"
#include "Platform/Input/Key.h"

#include <cstdint>
#include <vector>

class UInputMappingContext;

// One action's standing after a frame's evaluation, as handlers receive it.
struct FInputActionInstance
{
    const UInputAction* GetSourceAction() const { return Action.Get(); }
    const FInputActionValue& GetValue() const { return Value; }
    ETriggerState GetTriggerState() const { return State; }
    // This frame's events (ETriggerEvent bits).
    uint8_t GetTriggerEvents() const { return Events; }
    bool HasEvent(ETriggerEvent Event) const { return (Events & static_cast<uint8_t>(Event)) != 0; }
    // Seconds since the action last started (left None), and of them the seconds it was triggered.
    float GetElapsedTime() const { return ElapsedSeconds; }
    float GetTriggeredTime() const { return TriggeredSeconds; }

private:
    friend class UEnhancedPlayerInput;
    TWeakObjectPtr<const UInputAction> Action;
    FInputActionValue Value;
    ETriggerState State = ETriggerState::None;
    uint8_t Events = 0;
    float ElapsedSeconds = 0.0f;
    float TriggeredSeconds = 0.0f;
    // Scratch of the frame being evaluated.
    FInputActionValue FrameValue;
    ETriggerState FrameState = ETriggerState::None;
    bool bMappedThisFrame = false;
};

// How a context change treats keys already held; the defaults are the usual ones.
struct FModifyContextOptions
{
    // Keys held when a context is added give no value until they are released and pressed again.
    bool bIgnoreAllPressedKeysUntilRelease = true;
    // Accepted for callers that pass them: mappings are rebuilt every frame, and there are no
    // stored user key settings to tell.
    bool bForceImmediately = false;
    bool bNotifyUserSettings = false;
};

class UEnhancedPlayerInput : public UObject
{
    VL_OBJECT_BODY(UEnhancedPlayerInput, UObject)
public:
    UEnhancedPlayerInput() = default;

    // ---- Keys ----
    // Starts a frame: mouse motion and wheel are per frame, so they fall back to zero; then the
    // frame's key, axis and focus events. With bGameHasInput false (an interface-only input mode)
    // only releases are taken, so no key stays held for the game.
    void InputFrame(const std::vector<FVlInputEvent>& Events, bool bGameHasInput = true);
    void InputEvent(const FVlInputEvent& Event);
    // Releases every key and centres every axis (focus lost, a new map).
    void FlushPressedKeys();
    // The key's value now (a held button is 1; Mouse2D the frame's motion); zero when not held.
    FVector GetRawKeyValue(const FKey& Key) const;
    bool IsPressed(const FKey& Key) const;

    // ---- Contexts ----
    // Adding a context already applied changes its priority.
    void AddMappingContext(const UInputMappingContext* Context, int32_t Priority, const FModifyContextOptions& Options = {});
    void RemoveMappingContext(const UInputMappingContext* Context);
    void ClearAllMappings();
    // False for one not applied (or gone); OutPriority is then left alone.
    bool HasMappingContext(const UInputMappingContext* Context, int32_t* OutPriority = nullptr) const;
    int32_t NumAppliedContexts() const;

    // ---- Evaluation ----
    // Evaluates the frame and lists the actions that had events, in the order the actions were
    // first met. The list lives until the next call.
    const std::vector<const FInputActionInstance*>& EvaluateFrame(float DeltaSeconds, bool bGamePaused);
    // The action's standing after the last evaluation; null for one never met.
    const FInputActionInstance* FindActionInstance(const UInputAction* Action) const;
    FInputActionValue GetActionValue(const UInputAction* Action) const;

private:
    struct FKeyState
    {
        FKey Key;
        FVector Value;
        int32_t DeviceId = 0;
        bool bDown = false;
        // Held through a context change: reads as zero until released.
        bool bIgnoredUntilRelease = false;
        // Motion (mouse, wheel): summed over the frame and zero again at the next.
        bool bRelative = false;
    };
    struct FAppliedContext
    {
        TWeakObjectPtr<const UInputMappingContext> Context;
        int32_t Priority = 0;
        uint64_t Order = 0;
    };

    FKeyState* FindKey(const FKey& Key);
    const FKeyState* FindKey(const FKey& Key) const;
    FKeyState& FindOrAddKey(const FKey& Key);
    FInputActionInstance& FindOrAddInstance(const UInputAction* Action);
    void EvaluateContext(const UInputMappingContext& Context, float DeltaSeconds, bool bGamePaused);
    void DropGoneContexts();

    std::vector<FKeyState> Keys;
    std::vector<FAppliedContext> Contexts;
    uint64_t NextContextOrder = 0;
    std::vector<FInputActionInstance> Instances;
    // Scratch kept between frames.
    std::vector<FAppliedContext> SortedContexts;
    std::vector<FKey> ConsumedKeys;
    std::vector<FKey> ConsumedByContext;
    std::vector<const FInputActionInstance*> Fired;
};
