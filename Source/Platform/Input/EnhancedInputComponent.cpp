#include "Platform/Input/EnhancedInputComponent.h"

#include <algorithm>

FEnhancedInputActionEventBinding& UEnhancedInputComponent::AddBinding(const UInputAction* Action,
                                                                      ETriggerEvent TriggerEvent,
                                                                      FEnhancedInputActionHandler Handler)
{
    FEnhancedInputActionEventBinding& Binding = Bindings.emplace_back();
    Binding.Action = Action;
    Binding.TriggerEvent = TriggerEvent;
    Binding.Handler = std::move(Handler);
    Binding.Handle = NextHandle++;
    return Binding;
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32_t Handle)
{
    for (FEnhancedInputActionEventBinding& Binding : Bindings)
    {
        if (Binding.Handle == Handle && !Binding.bRemoved)
        {
            Binding.bRemoved = true;
            if (DispatchDepth == 0)
            {
                std::erase_if(Bindings, [](const FEnhancedInputActionEventBinding& B) { return B.bRemoved; });
            }
            return true;
        }
    }
    return false;
}

void UEnhancedInputComponent::ClearActionEventBindings()
{
    for (FEnhancedInputActionEventBinding& Binding : Bindings)
    {
        Binding.bRemoved = true;
    }
    if (DispatchDepth == 0)
    {
        Bindings.clear();
    }
}

int32_t UEnhancedInputComponent::NumActionEventBindings() const
{
    return static_cast<int32_t>(std::count_if(Bindings.begin(), Bindings.end(),
                                              [](const FEnhancedInputActionEventBinding& B) { return !B.bRemoved; }));
}

void UEnhancedInputComponent::ProcessActionEvents(const std::vector<const FInputActionInstance*>& Actions)
{
    constexpr ETriggerEvent Order[] = {ETriggerEvent::Started, ETriggerEvent::Ongoing, ETriggerEvent::Triggered,
                                       ETriggerEvent::Completed, ETriggerEvent::Canceled};
    FObjectFrame::FDeferScope DeferDestruction;
    ++DispatchDepth;
    // Bindings made by a handler wait for the next frame.
    const size_t Count = Bindings.size();
    for (ETriggerEvent Event : Order)
    {
        for (size_t Index = 0; Index < Count && IsValid(this); ++Index)
        {
            const FEnhancedInputActionEventBinding& Binding = Bindings[Index];
            if (Binding.bRemoved || Binding.TriggerEvent != Event)
            {
                continue;
            }
            const UInputAction* Action = Binding.Action.Get();
            const auto Found = std::find_if(Actions.begin(), Actions.end(), [Action](const FInputActionInstance* Instance) {
                return Instance->GetSourceAction() == Action;
            });
            if (Action != nullptr && Found != Actions.end() && (*Found)->HasEvent(Event))
            {
                Binding.Handler.Execute(**Found);
            }
        }
    }
    --DispatchDepth;
    if (DispatchDepth == 0)
    {
        std::erase_if(Bindings, [](const FEnhancedInputActionEventBinding& B) { return B.bRemoved; });
    }
}
