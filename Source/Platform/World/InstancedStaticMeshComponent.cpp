#include "Platform/World/InstancedStaticMeshComponent.h"

#include "Platform/Assets/StaticMesh.h"

int32_t UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
    InstanceTransforms.push_back(bWorldSpace ? InstanceTransform.GetRelativeTransform(GetComponentTransform())
                                             : InstanceTransform);
    MarkBoundsDirty();
    MarkRenderStateDirty();
    return GetInstanceCount() - 1;
}

bool UInstancedStaticMeshComponent::RemoveInstance(int32_t InstanceIndex)
{
    if (InstanceIndex < 0 || InstanceIndex >= GetInstanceCount())
    {
        return false;
    }
    InstanceTransforms.erase(InstanceTransforms.begin() + InstanceIndex);
    MarkBoundsDirty();
    MarkRenderStateDirty();
    return true;
}

void UInstancedStaticMeshComponent::ClearInstances()
{
    if (InstanceTransforms.empty())
    {
        return;
    }
    InstanceTransforms.clear();
    MarkBoundsDirty();
    MarkRenderStateDirty();
}

bool UInstancedStaticMeshComponent::UpdateInstanceTransform(int32_t InstanceIndex, const FTransform& NewInstanceTransform,
                                                            bool bWorldSpace)
{
    if (InstanceIndex < 0 || InstanceIndex >= GetInstanceCount())
    {
        return false;
    }
    InstanceTransforms[static_cast<size_t>(InstanceIndex)] =
        bWorldSpace ? NewInstanceTransform.GetRelativeTransform(GetComponentTransform()) : NewInstanceTransform;
    MarkBoundsDirty();
    MarkRenderStateDirty();
    return true;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32_t InstanceIndex, FTransform& OutInstanceTransform,
                                                         bool bWorldSpace) const
{
    if (InstanceIndex < 0 || InstanceIndex >= GetInstanceCount())
    {
        return false;
    }
    const FTransform& Relative = InstanceTransforms[static_cast<size_t>(InstanceIndex)];
    OutInstanceTransform = bWorldSpace ? Relative * GetComponentTransform() : Relative;
    return true;
}

FBoxSphereBounds UInstancedStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    if (Mesh == nullptr || InstanceTransforms.empty())
    {
        return USceneComponent::CalcBounds(LocalToWorld);
    }
    FBox Box;
    for (const FTransform& Instance : InstanceTransforms)
    {
        Box += Mesh->GetBoundingBox().TransformBy(Instance * LocalToWorld);
    }
    return FBoxSphereBounds(Box);
}
