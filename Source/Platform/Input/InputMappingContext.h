#pragma once

// UInputMappingContext: a set of key-to-action mappings that is switched on and off as a whole
// (driving, walking, the interface). The local player's input subsystem holds the active ones,
// each with a priority. Made in code:
//
//   TUniqueObjectPtr<UInputMappingContext> Drive = NewObject<UInputMappingContext>(this, FName("IMC_REVU"));
//   Drive->MapKey(Move.get(), EKeys::D);
//   FEnhancedActionKeyMapping& A = Drive->MapKey(Move.get(), EKeys::A);
//   A.Modifiers.push_back(NewObject<UInputModifierNegate>(Drive.get()));

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/InputModifiers.h"
#include "Platform/Input/InputTriggers.h"
#include "Platform/Input/Key.h"

#include <deque>
#include <vector>

// One key driving one action, with its modifiers (applied in order) and triggers. Owns them.
struct FEnhancedActionKeyMapping
{
    TWeakObjectPtr<const UInputAction> Action;
    FKey Key;
    std::vector<TUniqueObjectPtr<UInputModifier>> Modifiers;
    std::vector<TUniqueObjectPtr<UInputTrigger>> Triggers;
};

class UInputMappingContext : public UObject
{
    VL_OBJECT_BODY(UInputMappingContext, UObject)
public:
    UInputMappingContext() = default;
    explicit UInputMappingContext(FName InName) : Name(InName) {}

    // Adds a mapping after the others. The reference stays valid until a mapping is removed (later
    // mappings do not move it).
    FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, const FKey& Key);
    // Removes every mapping of Key to Action.
    void UnmapKey(const UInputAction* Action, const FKey& Key);
    void UnmapAll() { Mappings.clear(); }

    // In the order they were mapped.
    const std::deque<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }
    std::deque<FEnhancedActionKeyMapping>& GetMappings() { return Mappings; }

    FName GetFName() const { return Name; }

private:
    FName Name;
    std::deque<FEnhancedActionKeyMapping> Mappings;
};
