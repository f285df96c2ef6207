#include "Platform/Input/EnhancedInputSubsystem.h"

UEnhancedInputLocalPlayerSubsystem::UEnhancedInputLocalPlayerSubsystem()
    : PlayerInput(NewObject<UEnhancedPlayerInput>(this))
{
}

void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* Context, int32_t Priority,
                                                           const FModifyContextOptions& Options)
{
    PlayerInput->AddMappingContext(Context, Priority, Options);
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* Context,
                                                              const FModifyContextOptions&)
{
    PlayerInput->RemoveMappingContext(Context);
}

void UEnhancedInputLocalPlayerSubsystem::ClearAllMappings()
{
    PlayerInput->ClearAllMappings();
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context) const
{
    return PlayerInput->HasMappingContext(Context);
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context,
                                                           int32_t& OutFoundPriority) const
{
    return PlayerInput->HasMappingContext(Context, &OutFoundPriority);
}
