#include "Platform/World/MinimalViewInfo.h"

#include "Platform/Core/MathUtil.h"


void FMinimalViewInfo::BlendViewInfo(const FMinimalViewInfo& Other, float OtherWeight)
{
    const double W = FMath::Clamp(static_cast<double>(OtherWeight), 0.0, 1.0);
    Location = FMath::Lerp(Location, Other.Location, W);
    Rotation = FRotator(Rotation.Pitch + FRotator::NormalizeAxis(Other.Rotation.Pitch - Rotation.Pitch) * W,
                        Rotation.Yaw + FRotator::NormalizeAxis(Other.Rotation.Yaw - Rotation.Yaw) * W,
                        Rotation.Roll + FRotator::NormalizeAxis(Other.Rotation.Roll - Rotation.Roll) * W);
    FOV = static_cast<float>(FMath::Lerp<double>(FOV, Other.FOV, W));
    PostProcessBlendWeight = static_cast<float>(FMath::Lerp<double>(PostProcessBlendWeight, Other.PostProcessBlendWeight, W));
    if (W >= 0.5)
    {
        AspectRatio = Other.AspectRatio;
        bConstrainAspectRatio = Other.bConstrainAspectRatio;
        PostProcessSettings = Other.PostProcessSettings;
    }
}
