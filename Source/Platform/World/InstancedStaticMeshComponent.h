#pragma once

// UInstancedStaticMeshComponent: one mesh drawn many times (track pads, rocks), each instance a
// transform relative to the component. The renderer draws all instances of a component in one
// batch; the collision scene may give each a body.

#include "Platform/World/StaticMeshComponent.h"

#include <vector>

class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    VL_OBJECT_BODY(UInstancedStaticMeshComponent, UStaticMeshComponent)
public:
    UInstancedStaticMeshComponent() = default;

    // Adds an instance (given relative to the component, or in world space); returns its index.
    int32_t AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
    // False for an index out of range. Removing moves the later instances down by one.
    bool RemoveInstance(int32_t InstanceIndex);
    void ClearInstances();
    bool UpdateInstanceTransform(int32_t InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace = false);
    bool GetInstanceTransform(int32_t InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;
    int32_t GetInstanceCount() const { return static_cast<int32_t>(InstanceTransforms.size()); }
    // Relative to the component, in index order.
    const std::vector<FTransform>& GetInstanceTransforms() const { return InstanceTransforms; }

    // Around every instance; a point without instances or mesh.
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    std::vector<FTransform> InstanceTransforms;
};
