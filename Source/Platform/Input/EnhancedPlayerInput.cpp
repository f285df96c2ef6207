#include "Platform/Input/EnhancedPlayerInput.h"

#include "Platform/Input/InputMappingContext.h"

#include <algorithm>

namespace
{
bool IsRelativeAxis(const FKey& Key)
{
    return Key == EKeys::Mouse2D || Key == EKeys::MouseWheelAxis;
}

uint8_t Bit(ETriggerEvent Event)
{
    return static_cast<uint8_t>(Event);
}

// The events of the step from one frame's state to the next.
uint8_t EventsOf(ETriggerState From, ETriggerState To)
{
    switch (From)
    {
    case ETriggerState::None:
        if (To == ETriggerState::Ongoing)
        {
            return Bit(ETriggerEvent::Started) | Bit(ETriggerEvent::Ongoing);
        }
        return To == ETriggerState::Triggered ? Bit(ETriggerEvent::Started) | Bit(ETriggerEvent::Triggered) : 0;
    case ETriggerState::Ongoing:
        if (To == ETriggerState::None)
        {
            return Bit(ETriggerEvent::Canceled);
        }
        return To == ETriggerState::Ongoing ? Bit(ETriggerEvent::Ongoing) : Bit(ETriggerEvent::Triggered);
    case ETriggerState::Triggered:
        if (To == ETriggerState::None)
        {
            return Bit(ETriggerEvent::Completed);
        }
        return To == ETriggerState::Ongoing ? Bit(ETriggerEvent::Ongoing) : Bit(ETriggerEvent::Triggered);
    }
    return 0;
}

// A mapping's state from its triggers: any explicit one firing and every implicit one firing fire
// it; a firing blocker stops it. Without triggers it fires while its value is not zero.
ETriggerState MappingState(const FEnhancedActionKeyMapping& Mapping, const FInputActionValue& Value, float DeltaSeconds)
{
    if (Mapping.Triggers.empty())
    {
        return Value.IsNonZero() ? ETriggerState::Triggered : ETriggerState::None;
    }
    bool bAnyExplicit = false;
    bool bExplicitFired = false;
    bool bImplicitAll = true;
    bool bBlocked = false;
    ETriggerState Highest = ETriggerState::None;
    for (const TUniqueObjectPtr<UInputTrigger>& Trigger : Mapping.Triggers)
    {
        if (!Trigger)
        {
            continue;
        }
        const ETriggerState State = Trigger->Update(Value, DeltaSeconds);
        switch (Trigger->GetTriggerType())
        {
        case ETriggerType::Explicit:
            bAnyExplicit = true;
            bExplicitFired |= State == ETriggerState::Triggered;
            Highest = std::max(Highest, State);
            break;
        case ETriggerType::Implicit:
            bImplicitAll &= State == ETriggerState::Triggered;
            Highest = std::max(Highest, State);
            break;
        case ETriggerType::Blocker: bBlocked |= State == ETriggerState::Triggered; break;
        }
    }
    if (bBlocked)
    {
        return ETriggerState::None;
    }
    if ((bExplicitFired || !bAnyExplicit) && bImplicitAll && Highest == ETriggerState::Triggered)
    {
        return ETriggerState::Triggered;
    }
    return Highest == ETriggerState::None ? ETriggerState::None : ETriggerState::Ongoing;
}
} // namespace

// ---- Keys ----

UEnhancedPlayerInput::FKeyState* UEnhancedPlayerInput::FindKey(const FKey& Key)
{
    const auto Found = std::find_if(Keys.begin(), Keys.end(), [&Key](const FKeyState& State) { return State.Key == Key; });
    return Found == Keys.end() ? nullptr : &*Found;
}

const UEnhancedPlayerInput::FKeyState* UEnhancedPlayerInput::FindKey(const FKey& Key) const
{
    return const_cast<UEnhancedPlayerInput*>(this)->FindKey(Key);
}

UEnhancedPlayerInput::FKeyState& UEnhancedPlayerInput::FindOrAddKey(const FKey& Key)
{
    if (FKeyState* Found = FindKey(Key))
    {
        return *Found;
    }
    FKeyState& Added = Keys.emplace_back();
    Added.Key = Key;
    Added.bRelative = IsRelativeAxis(Key);
    return Added;
}

void UEnhancedPlayerInput::InputFrame(const std::vector<FVlInputEvent>& Events, bool bGameHasInput)
{
    for (FKeyState& State : Keys)
    {
        if (State.bRelative)
        {
            State.Value = FVector::ZeroVector;
        }
    }
    for (const FVlInputEvent& Event : Events)
    {
        if (bGameHasInput || Event.Type == EVlInputEventType::KeyUp || Event.Type == EVlInputEventType::FocusLost)
        {
            InputEvent(Event);
        }
    }
}

void UEnhancedPlayerInput::InputEvent(const FVlInputEvent& Event)
{
    switch (Event.Type)
    {
    case EVlInputEventType::KeyDown:
    {
        if (!Event.Key.IsValid() || Event.bIsRepeat)
        {
            return;
        }
        FKeyState& State = FindOrAddKey(Event.Key);
        State.bDown = true;
        State.Value = FVector(1.0, 0.0, 0.0);
        State.DeviceId = Event.DeviceId;
        State.bIgnoredUntilRelease = false;
        return;
    }
    case EVlInputEventType::KeyUp:
        if (FKeyState* State = FindKey(Event.Key))
        {
            State->bDown = false;
            State->Value = FVector::ZeroVector;
            State->bIgnoredUntilRelease = false;
        }
        return;
    case EVlInputEventType::Axis:
    {
        if (!Event.Key.IsValid())
        {
            return;
        }
        FKeyState& State = FindOrAddKey(Event.Key);
        const FVector Value(Event.Value.X, Event.Value.Y, 0.0);
        State.Value = State.bRelative ? State.Value + Value : Value;
        State.DeviceId = Event.DeviceId;
        return;
    }
    case EVlInputEventType::FocusLost: FlushPressedKeys(); return;
    default: return;
    }
}

void UEnhancedPlayerInput::FlushPressedKeys()
{
    for (FKeyState& State : Keys)
    {
        State.bDown = false;
        State.Value = FVector::ZeroVector;
        State.bIgnoredUntilRelease = false;
    }
}

FVector UEnhancedPlayerInput::GetRawKeyValue(const FKey& Key) const
{
    const FKeyState* State = FindKey(Key);
    return State != nullptr && !State->bIgnoredUntilRelease ? State->Value : FVector::ZeroVector;
}

bool UEnhancedPlayerInput::IsPressed(const FKey& Key) const
{
    const FKeyState* State = FindKey(Key);
    return State != nullptr && State->bDown;
}

// ---- Contexts ----

void UEnhancedPlayerInput::AddMappingContext(const UInputMappingContext* Context, int32_t Priority,
                                             const FModifyContextOptions& Options)
{
    if (!IsValid(Context))
    {
        return;
    }
    DropGoneContexts();
    const auto Found = std::find_if(Contexts.begin(), Contexts.end(),
                                    [Context](const FAppliedContext& Applied) { return Applied.Context.Get() == Context; });
    if (Found != Contexts.end())
    {
        Found->Priority = Priority;
    }
    else
    {
        Contexts.push_back({Context, Priority, NextContextOrder++});
        // A context coming in starts from rest: no half-made hold or press carried from before.
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            for (const TUniqueObjectPtr<UInputTrigger>& Trigger : Mapping.Triggers)
            {
                if (Trigger)
                {
                    Trigger->Reset();
                }
            }
        }
    }
    if (Options.bIgnoreAllPressedKeysUntilRelease)
    {
        for (FKeyState& State : Keys)
        {
            State.bIgnoredUntilRelease |= State.bDown;
        }
    }
}

void UEnhancedPlayerInput::RemoveMappingContext(const UInputMappingContext* Context)
{
    std::erase_if(Contexts, [Context](const FAppliedContext& Applied) {
        return !Applied.Context.IsValid() || Applied.Context.Get() == Context;
    });
}

void UEnhancedPlayerInput::ClearAllMappings()
{
    Contexts.clear();
}

bool UEnhancedPlayerInput::HasMappingContext(const UInputMappingContext* Context, int32_t* OutPriority) const
{
    for (const FAppliedContext& Applied : Contexts)
    {
        if (Context != nullptr && Applied.Context.Get() == Context)
        {
            if (OutPriority != nullptr)
            {
                *OutPriority = Applied.Priority;
            }
            return true;
        }
    }
    return false;
}

int32_t UEnhancedPlayerInput::NumAppliedContexts() const
{
    return static_cast<int32_t>(
        std::count_if(Contexts.begin(), Contexts.end(), [](const FAppliedContext& Applied) { return Applied.Context.IsValid(); }));
}

void UEnhancedPlayerInput::DropGoneContexts()
{
    std::erase_if(Contexts, [](const FAppliedContext& Applied) { return !Applied.Context.IsValid(); });
}

// ---- Evaluation ----

FInputActionInstance& UEnhancedPlayerInput::FindOrAddInstance(const UInputAction* Action)
{
    for (FInputActionInstance& Instance : Instances)
    {
        if (Instance.Action.Get() == Action)
        {
            return Instance;
        }
    }
    FInputActionInstance& Added = Instances.emplace_back();
    Added.Action = Action;
    Added.Value = FInputActionValue(Action->ValueType, FVector::ZeroVector);
    return Added;
}

const FInputActionInstance* UEnhancedPlayerInput::FindActionInstance(const UInputAction* Action) const
{
    if (Action == nullptr)
    {
        return nullptr;
    }
    for (const FInputActionInstance& Instance : Instances)
    {
        if (Instance.Action.Get() == Action)
        {
            return &Instance;
        }
    }
    return nullptr;
}

FInputActionValue UEnhancedPlayerInput::GetActionValue(const UInputAction* Action) const
{
    const FInputActionInstance* Instance = FindActionInstance(Action);
    if (Instance != nullptr)
    {
        return Instance->GetValue();
    }
    return Action != nullptr ? FInputActionValue(Action->ValueType, FVector::ZeroVector) : FInputActionValue();
}

void UEnhancedPlayerInput::EvaluateContext(const UInputMappingContext& Context, float DeltaSeconds, bool bGamePaused)
{
    ConsumedByContext.clear();
    for (const FEnhancedActionKeyMapping& Mapping : Context.GetMappings())
    {
        const UInputAction* Action = Mapping.Action.Get();
        if (Action == nullptr || std::find(ConsumedKeys.begin(), ConsumedKeys.end(), Mapping.Key) != ConsumedKeys.end())
        {
            continue;
        }
        if (Action->bConsumeInput)
        {
            ConsumedByContext.push_back(Mapping.Key);
        }
        if (bGamePaused && !Action->bTriggerWhenPaused)
        {
            continue;
        }
        FInputActionValue Value(Action->ValueType, GetRawKeyValue(Mapping.Key));
        for (const TUniqueObjectPtr<UInputModifier>& Modifier : Mapping.Modifiers)
        {
            if (Modifier)
            {
                Value = Modifier->ModifyRaw(Value, DeltaSeconds).ConvertTo(Action->ValueType);
            }
        }
        const ETriggerState State = MappingState(Mapping, Value, DeltaSeconds);

        FInputActionInstance& Instance = FindOrAddInstance(Action);
        if (!Instance.bMappedThisFrame)
        {
            Instance.bMappedThisFrame = true;
            Instance.FrameValue = Value;
            Instance.FrameState = State;
            continue;
        }
        Instance.FrameState = std::max(Instance.FrameState, State);
        if (Action->AccumulationBehavior == EInputActionAccumulationBehavior::Cumulative)
        {
            Instance.FrameValue = FInputActionValue(Action->ValueType, Instance.FrameValue.GetRaw() + Value.GetRaw());
        }
        else if (Value.GetMagnitudeSq() > Instance.FrameValue.GetMagnitudeSq())
        {
            Instance.FrameValue = Value;
        }
    }
    ConsumedKeys.insert(ConsumedKeys.end(), ConsumedByContext.begin(), ConsumedByContext.end());
}

const std::vector<const FInputActionInstance*>& UEnhancedPlayerInput::EvaluateFrame(float DeltaSeconds, bool bGamePaused)
{
    Fired.clear();
    ConsumedKeys.clear();
    DropGoneContexts();
    std::erase_if(Instances, [](const FInputActionInstance& Instance) { return !Instance.Action.IsValid(); });
    for (FInputActionInstance& Instance : Instances)
    {
        Instance.bMappedThisFrame = false;
        Instance.Events = 0;
    }

    SortedContexts.assign(Contexts.begin(), Contexts.end());
    std::stable_sort(SortedContexts.begin(), SortedContexts.end(),
                     [](const FAppliedContext& A, const FAppliedContext& B) { return A.Priority > B.Priority; });
    for (const FAppliedContext& Applied : SortedContexts)
    {
        if (const UInputMappingContext* Context = Applied.Context.Get())
        {
            EvaluateContext(*Context, DeltaSeconds, bGamePaused);
        }
    }

    for (FInputActionInstance& Instance : Instances)
    {
        const UInputAction* Action = Instance.Action.Get();
        if (bGamePaused && !Action->bTriggerWhenPaused)
        {
            continue;
        }
        // An action no active context maps any more comes to rest like a released key.
        const ETriggerState NewState = Instance.bMappedThisFrame ? Instance.FrameState : ETriggerState::None;
        const FInputActionValue NewValue =
            Instance.bMappedThisFrame ? Instance.FrameValue : FInputActionValue(Action->ValueType, FVector::ZeroVector);
        Instance.Events = EventsOf(Instance.State, NewState);
        if (Instance.State == ETriggerState::None && NewState != ETriggerState::None)
        {
            Instance.ElapsedSeconds = 0.0f;
            Instance.TriggeredSeconds = 0.0f;
        }
        else if (NewState != ETriggerState::None)
        {
            Instance.ElapsedSeconds += DeltaSeconds;
            if (NewState == ETriggerState::Triggered)
            {
                Instance.TriggeredSeconds += DeltaSeconds;
            }
        }
        Instance.State = NewState;
        Instance.Value = NewValue;
    }
    for (const FInputActionInstance& Instance : Instances)
    {
        if (Instance.Events != 0)
        {
            Fired.push_back(&Instance);
        }
    }
    return Fired;
}
