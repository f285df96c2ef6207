#include "Vantorell/World/VlInteractableComponent.h"

#include "Platform/World/Actor.h"
#include "Platform/World/PrimitiveComponent.h"

#include <vector>

UVlInteractableComponent::UVlInteractableComponent()
{
    PrimaryComponentTick.bCanEverTick = false;
}

void UVlInteractableComponent::Interact(AController* Instigator)
{
    if (!bEnabled)
    {
        return;
    }
    // The event runs its handlers newest first over the list as it stood, and drops the bindings
    // of objects that are gone once the pass is over.
    OnInteractNative.Broadcast(this, Instigator);
    OnInteract.Broadcast(this, Instigator);
}

void UVlInteractableComponent::SetHighlight(int32_t Stencil)
{
    if (Stencil == CurrentHighlight)
    {
        return;
    }
    CurrentHighlight = Stencil;
    const AActor* Owner = GetOwner();
    if (Owner == nullptr)
    {
        return;
    }
    std::vector<UPrimitiveComponent*> Primitives;
    Owner->GetComponents(Primitives);
    for (UPrimitiveComponent* Primitive : Primitives)
    {
        if (!Primitive->IsVisible() || Primitive->IsHiddenInGame())
        {
            continue;
        }
        Primitive->SetRenderCustomDepth(Stencil > 0);
        Primitive->SetCustomDepthStencilValue(Stencil);
    }
}

UVlInteractableComponent* UVlInteractableComponent::FindOnActor(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UVlInteractableComponent>() : nullptr;
}
