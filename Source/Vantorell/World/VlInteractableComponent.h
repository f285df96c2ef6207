#pragma once

// UVlInteractableComponent: the one way an actor of the site or the habitat becomes usable by the
// player. It holds no game logic: it carries the interaction's settings, forwards an interaction to
// its owner's handlers and switches the owner's outline.
//
// Life: the owner (the base antenna, a task site, a habitat station) makes it as a default
// sub-object, fills Prompt and HoldSeconds and binds a handler; it dies with its owner. The player
// controller finds it with FindOnActor on what the player looks at, offers it within MaxDistance,
// writes HoldProgress while the interact key is held, outlines it with SetHighlight (stencil 1
// focused, 2 pointed at by the current mission step, 0 none) and finally calls Interact.
//
//   Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactuable");
//   Interactable->Prompt = FText::FromString("Llenar el lastre");
//   Interactable->OnInteractNative.AddUObject(this, &AVlBaseAntenna::HandleInteract);
//
// Never ticks. Game thread only.

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/World/ActorComponent.h"
#include "Platform/World/PropertyTable.h"

#include <cstdint>

class AActor;
class AController;
class UVlInteractableComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnInteract, UVlInteractableComponent*, Interactable, AController*,
                                             Instigator);
DECLARE_MULTICAST_DELEGATE_TwoParams(FVlOnInteractNative, UVlInteractableComponent*, AController*);

class UVlInteractableComponent : public UActorComponent
{
    VL_OBJECT_BODY(UVlInteractableComponent, UActorComponent)
public:
    UVlInteractableComponent();

    // The action text the display shows while the component is focused.
    FText Prompt;
    // Seconds the interact key must be held before Interact fires; 0 is a press.
    float HoldSeconds = 0.0f;
    // Off: Interact does nothing and the controller does not offer the component.
    bool bEnabled = true;
    // Greatest distance, cm, at which the controller offers the component.
    float MaxDistance = 900.0f;
    // A mission step's highlight tag can point here (as it can at the owner's actor tags).
    FName StepTag;
    // 0..1 while the interact key is held; the controller writes it, the display's hold ring reads it.
    float HoldProgress = 0.0f;
    VL_PROPERTIES(UVlInteractableComponent, Prompt, HoldSeconds, bEnabled, MaxDistance, StepTag, HoldProgress)

    // For scripts; broadcast after the native handlers.
    FVlOnInteract OnInteract;
    // For native owners: object-method or lambda bindings, called newest first; bindings whose
    // object is gone are dropped after the pass.
    FVlOnInteractNative OnInteractNative;

    // Runs the interaction: the native handlers, then OnInteract; nothing while disabled.
    void Interact(AController* Instigator);

    // Outlines the owner: custom depth on with Stencil on each of its visible primitives when
    // Stencil > 0, off (stencil 0) otherwise. Hidden primitives keep their settings. Nothing when
    // Stencil is the one last applied.
    void SetHighlight(int32_t Stencil);
    // The stencil last applied; -1 before the first SetHighlight.
    int32_t GetHighlight() const { return CurrentHighlight; }

    // The first interactable of Actor; null for a null actor or one without.
    static UVlInteractableComponent* FindOnActor(const AActor* Actor);

private:
    int32_t CurrentHighlight = -1;
};
