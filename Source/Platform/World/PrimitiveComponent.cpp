#include "Platform/World/PrimitiveComponent.h"

#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/World/Actor.h"
#include "Platform/World/World.h"

#include <algorithm>

namespace
{
// The actor or one of the actors that own it, walking up the owners.
bool IsOwnedBy(const AActor* Owner, const AActor* Viewer)
{
    // Bounded: owner chains are short, and a cycle set by mistake must not hang the renderer.
    for (int32_t Depth = 0; Owner != nullptr && Depth < 16; ++Depth, Owner = Owner->GetOwner())
    {
        if (Owner == Viewer)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// ----- Render flags

void UPrimitiveComponent::SetCastShadow(bool bNewCastShadow)
{
    SetRenderField(CastShadow, bNewCastShadow);
}

void UPrimitiveComponent::SetRenderCustomDepth(bool bValue)
{
    SetRenderField(bRenderCustomDepth, bValue);
}

void UPrimitiveComponent::SetCustomDepthStencilValue(int32_t Value)
{
    SetRenderField(CustomDepthStencilValue, FMath::Clamp(Value, 0, 255));
}

void UPrimitiveComponent::SetOwnerNoSee(bool bNewOwnerNoSee)
{
    SetRenderField(bOwnerNoSee, bNewOwnerNoSee);
}

void UPrimitiveComponent::SetOnlyOwnerSee(bool bNewOnlyOwnerSee)
{
    SetRenderField(bOnlyOwnerSee, bNewOnlyOwnerSee);
}

void UPrimitiveComponent::SetReceivesDecals(bool bNewReceivesDecals)
{
    SetRenderField(bReceivesDecals, bNewReceivesDecals);
}

void UPrimitiveComponent::SetTranslucentSortPriority(int32_t NewPriority)
{
    SetRenderField(TranslucencySortPriority, NewPriority);
}

bool UPrimitiveComponent::IsVisibleToViewer(const AActor* ViewOwner) const
{
    if (!ShouldRender())
    {
        return false;
    }
    const bool bViewerOwnsIt = ViewOwner != nullptr && IsOwnedBy(GetOwner(), ViewOwner);
    if (bOwnerNoSee && bViewerOwnsIt)
    {
        return false;
    }
    return !bOnlyOwnerSee || bViewerOwnsIt;
}

void UPrimitiveComponent::MarkRenderStateDirty()
{
    if (UWorld* World = GetRegisteredWorld())
    {
        World->NotifyPrimitiveRenderStateChanged(*this);
    }
}

void UPrimitiveComponent::OnTransformDirtied()
{
    if (UWorld* World = GetRegisteredWorld())
    {
        World->NotifyPrimitiveTransformChanged(*this);
    }
}

// ----- Materials

int32_t UPrimitiveComponent::GetNumMaterials() const
{
    return std::max(GetNumDefaultMaterials(), static_cast<int32_t>(OverrideMaterials.size()));
}

UMaterialInterface* UPrimitiveComponent::GetMaterial(int32_t ElementIndex) const
{
    if (ElementIndex < 0)
    {
        return nullptr;
    }
    if (ElementIndex < static_cast<int32_t>(OverrideMaterials.size()))
    {
        if (UMaterialInterface* Override = OverrideMaterials[static_cast<size_t>(ElementIndex)].Get())
        {
            return Override;
        }
    }
    return GetDefaultMaterial(ElementIndex);
}

void UPrimitiveComponent::SetMaterial(int32_t ElementIndex, UMaterialInterface* Material)
{
    if (ElementIndex < 0)
    {
        return;
    }
    if (ElementIndex >= static_cast<int32_t>(OverrideMaterials.size()))
    {
        if (Material == nullptr)
        {
            return;
        }
        OverrideMaterials.resize(static_cast<size_t>(ElementIndex) + 1);
    }
    OverrideMaterials[static_cast<size_t>(ElementIndex)] = Material;
    MarkRenderStateDirty();
}

void UPrimitiveComponent::SetMaterialByName(FName MaterialSlotName, UMaterialInterface* Material)
{
    SetMaterial(GetMaterialIndex(MaterialSlotName), Material);
}

int32_t UPrimitiveComponent::GetMaterialIndex(FName MaterialSlotName) const
{
    const std::vector<FName> Names = GetMaterialSlotNames();
    const auto Found = std::find(Names.begin(), Names.end(), MaterialSlotName);
    return Found != Names.end() && !MaterialSlotName.IsNone() ? static_cast<int32_t>(Found - Names.begin()) : -1;
}

UMaterialInstanceDynamic* UPrimitiveComponent::CreateDynamicMaterialInstance(int32_t ElementIndex,
                                                                             UMaterialInterface* SourceMaterial,
                                                                             FName OptionalName)
{
    if (ElementIndex < 0)
    {
        return nullptr;
    }
    UMaterialInterface* Current = GetMaterial(ElementIndex);
    UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Current);
    // An instance this component made for the slot is reused, unless another parent is asked for.
    if (Existing != nullptr && Existing->GetOuter() == this &&
        (SourceMaterial == nullptr || SourceMaterial == Existing || SourceMaterial == Existing->GetParent()))
    {
        return Existing;
    }
    UMaterialInterface* Parent = SourceMaterial != nullptr ? SourceMaterial : Current;
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, this, OptionalName);
    if (Instance != nullptr)
    {
        SetMaterial(ElementIndex, Instance);
    }
    return Instance;
}

// ----- Collision

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled NewType)
{
    if (CollisionEnabled != NewType)
    {
        CollisionEnabled = NewType;
        MarkCollisionStateDirty();
    }
}

bool UPrimitiveComponent::IsCollisionEnabled() const
{
    const AActor* MyOwner = GetOwner();
    return CollisionEnabled != ECollisionEnabled::NoCollision && (MyOwner == nullptr || MyOwner->GetActorEnableCollision());
}

bool UPrimitiveComponent::IsQueryCollisionEnabled() const
{
    return IsCollisionEnabled() &&
           (CollisionEnabled == ECollisionEnabled::QueryOnly || CollisionEnabled == ECollisionEnabled::QueryAndPhysics);
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
    if (Channel < ECC_MAX && ObjectType != Channel)
    {
        ObjectType = Channel;
        MarkCollisionStateDirty();
    }
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
    if (Responses.GetResponse(Channel) != NewResponse && Responses.SetResponse(Channel, NewResponse))
    {
        MarkCollisionStateDirty();
    }
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
    SetCollisionResponseToChannels(FCollisionResponseContainer(NewResponse));
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
    if (!(Responses == NewResponses))
    {
        Responses = NewResponses;
        MarkCollisionStateDirty();
    }
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName)
{
    CollisionProfileName = InCollisionProfileName;
    // A known profile sets the three settings at once; an unknown name keeps them.
    if (const FCollisionResponseTemplate* Profile = UCollisionProfile::FindProfile(InCollisionProfileName))
    {
        CollisionEnabled = Profile->CollisionEnabled;
        ObjectType = Profile->ObjectType;
        Responses = Profile->ResponseToChannels;
    }
    MarkCollisionStateDirty();
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
    if (bGenerateOverlapEvents != bInGenerateOverlapEvents)
    {
        bGenerateOverlapEvents = bInGenerateOverlapEvents;
        MarkCollisionStateDirty();
    }
}

void UPrimitiveComponent::PostPropertyChanged(std::string_view PropertyName)
{
    Super::PostPropertyChanged(PropertyName);
    CustomDepthStencilValue = FMath::Clamp(CustomDepthStencilValue, 0, 255);
    if (ObjectType >= ECC_MAX)
    {
        ObjectType = ECC_WorldDynamic;
    }
    MarkRenderStateDirty();
    MarkCollisionStateDirty();
}

void UPrimitiveComponent::MarkCollisionStateDirty()
{
    if (UWorld* World = GetRegisteredWorld())
    {
        World->NotifyPrimitiveCollisionChanged(*this);
    }
}
