#pragma once

// UEnhancedInputLocalPlayerSubsystem: the local player's side of enhanced input, where a controller
// switches mapping contexts on and off. It owns the player's UEnhancedPlayerInput (keys, contexts,
// evaluation) and lives with the local player, across maps; the contexts it holds are weak, so
// those of a controller that is gone drop out by themselves.
//
//   UEnhancedInputLocalPlayerSubsystem* Input =
//       ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Controller->GetLocalPlayer());
//   Input->ClearAllMappings();
//   Input->AddMappingContext(ContextGlobal.get(), 0);
//   Input->AddMappingContext(ContextRevu.get(), 1);

#include "Platform/Core/Object.h"
#include "Platform/Input/EnhancedPlayerInput.h"

class UInputMappingContext;

class UEnhancedInputLocalPlayerSubsystem : public UObject
{
    VL_OBJECT_BODY(UEnhancedInputLocalPlayerSubsystem, UObject)
public:
    UEnhancedInputLocalPlayerSubsystem();

    // A higher priority wins where two contexts map the same key. Adding one already applied
    // changes its priority.
    void AddMappingContext(const UInputMappingContext* Context, int32_t Priority,
                           const FModifyContextOptions& Options = {});
    void RemoveMappingContext(const UInputMappingContext* Context, const FModifyContextOptions& Options = {});
    void ClearAllMappings();
    bool HasMappingContext(const UInputMappingContext* Context) const;
    bool HasMappingContext(const UInputMappingContext* Context, int32_t& OutFoundPriority) const;

    UEnhancedPlayerInput* GetPlayerInput() const { return PlayerInput.get(); }

private:
    TUniqueObjectPtr<UEnhancedPlayerInput> PlayerInput;
};
