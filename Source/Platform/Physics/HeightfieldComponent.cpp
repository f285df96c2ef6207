#include "Platform/Physics/HeightfieldComponent.h"

#include "Platform/Physics/WorldCollision.h"
#include "Platform/World/World.h"

UHeightfieldComponent::UHeightfieldComponent()
{
    SetHiddenInGame(true);
}

void UHeightfieldComponent::SetHeightfield(std::shared_ptr<const FHeightfield> InField)
{
    Field = std::move(InField);
    MarkBoundsDirty();
    if (IsRegistered())
    {
        if (UWorld* World = GetWorld())
        {
            World->GetWorldCollision().RefreshShape(*this);
        }
    }
}

FBoxSphereBounds UHeightfieldComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    if (!Field || !Field->IsValid())
    {
        return Super::CalcBounds(LocalToWorld);
    }
    const FBox Local({0.0, 0.0, Field->GetMinHeight()}, {Field->GetExtentXCm(), Field->GetExtentYCm(), Field->GetMaxHeight()});
    return FBoxSphereBounds(Local).TransformBy(LocalToWorld);
}
