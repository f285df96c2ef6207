#pragma once

// UHeightfieldComponent: a primitive whose collision is a heightfield grid (sample (0, 0) at the
// component's origin). The terrain actor gives it its grid; it draws nothing itself.

#include "Platform/Physics/Heightfield.h"
#include "Platform/World/PrimitiveComponent.h"

#include <memory>

class UHeightfieldComponent : public UPrimitiveComponent
{
    VL_OBJECT_BODY(UHeightfieldComponent, UPrimitiveComponent)
public:
    UHeightfieldComponent();

    const std::shared_ptr<const FHeightfield>& GetHeightfield() const { return Field; }
    // A new grid; the collision body is rebuilt when registered.
    void SetHeightfield(std::shared_ptr<const FHeightfield> InField);

    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    std::shared_ptr<const FHeightfield> Field;
};
