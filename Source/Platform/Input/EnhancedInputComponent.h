#pragma once

// The player controller's input component: handlers bound to the trigger events of input actions.
// The controller makes it when it gets its local player (SetupInputComponent binds the handlers)
// and, each frame in its tick, hands it the actions evaluated by the local player's enhanced input;
// the component calls the bound handlers: all Started ones first, then Ongoing, Triggered,
// Completed and Canceled, each in the order bound. A handler bound to an object is skipped once
// the object is gone.
//
//   UEnhancedInputComponent* Input = Cast<UEnhancedInputComponent>(InputComponent);
//   Input->BindAction(ActionMove, ETriggerEvent::Triggered, this, &AVlPlayerController::HandleMoveInput);
//   Input->BindAction(ActionMove, ETriggerEvent::Completed, this, &AVlPlayerController::ClearMoveInput);
//
// Handlers take nothing, the action's value (const FInputActionValue&) or its whole standing
// (const FInputActionInstance&).

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Object.h"
#include "Platform/Input/EnhancedPlayerInput.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/InputActionValue.h"
#include "Platform/Input/InputTriggers.h"
#include "Platform/World/ActorComponent.h"

#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

// The base the controller holds, a component of the controller (it dies with it); enhanced input
// is the only kind there is.
class UInputComponent : public UActorComponent
{
    VL_OBJECT_BODY(UInputComponent, UActorComponent)
public:
    UInputComponent() = default;
};

using FEnhancedInputActionHandler = TDelegate<void(const FInputActionInstance&)>;

// One binding; its handle removes it.
struct FEnhancedInputActionEventBinding
{
    TWeakObjectPtr<const UInputAction> Action;
    ETriggerEvent TriggerEvent = ETriggerEvent::None;
    FEnhancedInputActionHandler Handler;
    uint32_t Handle = 0;
    bool bRemoved = false;

    uint32_t GetHandle() const { return Handle; }
    const UInputAction* GetAction() const { return Action.Get(); }
    ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
};

class UEnhancedInputComponent : public UInputComponent
{
    VL_OBJECT_BODY(UEnhancedInputComponent, UInputComponent)
public:
    UEnhancedInputComponent() = default;

    // Binds a method of Object (a UObject: the binding dies with it).
    template <typename UserClass, typename Method>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 UserClass* Object, Method Function)
    {
        static_assert(std::is_base_of_v<UObject, std::remove_const_t<UserClass>>, "BindAction binds UObject methods");
        FEnhancedInputActionHandler Handler;
        Handler.BindWeakLambda(Object, [Object, Function](const FInputActionInstance& Instance) {
            if constexpr (std::is_invocable_v<Method, UserClass*, const FInputActionInstance&>)
            {
                (Object->*Function)(Instance);
            }
            else if constexpr (std::is_invocable_v<Method, UserClass*, const FInputActionValue&>)
            {
                (Object->*Function)(Instance.GetValue());
            }
            else
            {
                static_assert(std::is_invocable_v<Method, UserClass*>, "a handler takes nothing, a value or an instance");
                (Object->*Function)();
            }
        });
        return AddBinding(Action, TriggerEvent, std::move(Handler));
    }

    // Binds a callable taking the action's value; the caller keeps whatever it captures alive.
    template <typename F>
    FEnhancedInputActionEventBinding& BindActionValueLambda(const UInputAction* Action, ETriggerEvent TriggerEvent, F&& Fn)
    {
        FEnhancedInputActionHandler Handler;
        Handler.BindLambda([Fn = std::forward<F>(Fn)](const FInputActionInstance& Instance) mutable { Fn(Instance.GetValue()); });
        return AddBinding(Action, TriggerEvent, std::move(Handler));
    }

    // Binds a callable taking the action's standing.
    FEnhancedInputActionEventBinding& BindActionInstanceLambda(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                               FEnhancedInputActionHandler Handler)
    {
        return AddBinding(Action, TriggerEvent, std::move(Handler));
    }

    // False when no live binding has the handle. Safe inside a handler.
    bool RemoveBindingByHandle(uint32_t Handle);
    void ClearActionEventBindings();
    int32_t NumActionEventBindings() const;

    // Calls the handlers of the evaluated actions' events (see the top of this file).
    void ProcessActionEvents(const std::vector<const FInputActionInstance*>& Actions);

private:
    FEnhancedInputActionEventBinding& AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 FEnhancedInputActionHandler Handler);

    // A deque, so a handler that binds more does not move the binding that is running.
    std::deque<FEnhancedInputActionEventBinding> Bindings;
    uint32_t NextHandle = 1;
    int32_t DispatchDepth = 0;
};
