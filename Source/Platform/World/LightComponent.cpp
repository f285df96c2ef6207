#include "Platform/World/LightComponent.h"

#include "Platform/Core/MathUtil.h"

#include <cmath>

namespace
{
uint8_t ToByte(float Value)
{
    return static_cast<uint8_t>(FMath::RoundToInt(FMath::Clamp(static_cast<double>(Value), 0.0, 1.0) * 255.0));
}

float SrgbToLinear(uint8_t Channel)
{
    const double C = Channel / 255.0;
    return static_cast<float>(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
}
} // namespace

void ULightComponent::SetLightColor(const FLinearColor& NewLightColor, bool bSRGB)
{
    LightColor = bSRGB ? NewLightColor.ToFColorSRGB()
                       : FColor{ToByte(NewLightColor.R), ToByte(NewLightColor.G), ToByte(NewLightColor.B), ToByte(NewLightColor.A)};
}

FLinearColor ULightComponent::GetLightColor() const
{
    return FLinearColor(SrgbToLinear(LightColor.R), SrgbToLinear(LightColor.G), SrgbToLinear(LightColor.B),
                        LightColor.A / 255.0f);
}
