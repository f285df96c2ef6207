#include "Platform/World/BoxSphereBounds.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/World/Transform.h"

#include <algorithm>
#include <cmath>

FBox& FBox::operator+=(const FVector& Point)
{
    if (!bIsValid)
    {
        Min = Max = Point;
        bIsValid = true;
        return *this;
    }
    Min = {std::min(Min.X, Point.X), std::min(Min.Y, Point.Y), std::min(Min.Z, Point.Z)};
    Max = {std::max(Max.X, Point.X), std::max(Max.Y, Point.Y), std::max(Max.Z, Point.Z)};
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    if (Other.bIsValid)
    {
        *this += Other.Min;
        *this += Other.Max;
    }
    return *this;
}

bool FBox::IsInside(const FVector& Point) const
{
    return bIsValid && Point.X >= Min.X && Point.X <= Max.X && Point.Y >= Min.Y && Point.Y <= Max.Y &&
           Point.Z >= Min.Z && Point.Z <= Max.Z;
}

FBox FBox::TransformBy(const FTransform& Transform) const
{
    if (!bIsValid)
    {
        return *this;
    }
    FBox Result;
    for (int Corner = 0; Corner < 8; ++Corner)
    {
        const FVector Point((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z);
        Result += Transform.TransformPosition(Point);
    }
    return Result;
}

FBoxSphereBounds::FBoxSphereBounds(const FBox& Box)
    : Origin(Box.GetCenter()), BoxExtent(Box.GetExtent()), SphereRadius(Box.GetExtent().Size())
{
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FTransform& Transform) const
{
    // The extent of a rotated box is the sum of its rotated half-axes taken in absolute value.
    const FVector AxisX = Transform.TransformVector(FVector(BoxExtent.X, 0.0, 0.0));
    const FVector AxisY = Transform.TransformVector(FVector(0.0, BoxExtent.Y, 0.0));
    const FVector AxisZ = Transform.TransformVector(FVector(0.0, 0.0, BoxExtent.Z));
    const FVector Extent(std::fabs(AxisX.X) + std::fabs(AxisY.X) + std::fabs(AxisZ.X),
                         std::fabs(AxisX.Y) + std::fabs(AxisY.Y) + std::fabs(AxisZ.Y),
                         std::fabs(AxisX.Z) + std::fabs(AxisY.Z) + std::fabs(AxisZ.Z));
    const FVector Scale = Transform.GetScale3D();
    const double MaxScale = std::max({std::fabs(Scale.X), std::fabs(Scale.Y), std::fabs(Scale.Z)});
    return FBoxSphereBounds(Transform.TransformPosition(Origin), Extent, std::min(SphereRadius * MaxScale, Extent.Size()));
}

FBoxSphereBounds FBoxSphereBounds::operator+(const FBoxSphereBounds& Other) const
{
    FBox Box = GetBox();
    Box += Other.GetBox();
    return FBoxSphereBounds(Box);
}
