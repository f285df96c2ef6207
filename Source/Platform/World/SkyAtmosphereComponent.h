#pragma once

// USkyAtmosphereComponent: the planet's air as the renderer's sky model takes it: a shell of
// AtmosphereHeight km over a ground sphere of BottomRadius km, lit by the directional lights marked
// as atmosphere suns. Rayleigh and Mie scattering and absorption are per-km coefficients (colour ×
// scale) falling off exponentially with height (distribution = scale height in km). Read by the
// renderer every frame.

#include "Platform/Render/LinearColor.h"
#include "Platform/World/SceneComponent.h"

class USkyAtmosphereComponent : public USceneComponent
{
    VL_OBJECT_BODY(USkyAtmosphereComponent, USceneComponent)
public:
    USkyAtmosphereComponent() = default;

    float BottomRadius = 6360.0f;
    float AtmosphereHeight = 100.0f;
    FColor GroundAlbedo{170, 170, 170, 255};
    float MultiScatteringFactor = 1.0f;
    FLinearColor RayleighScattering{0.175287f, 0.409607f, 1.0f, 1.0f};
    float RayleighScatteringScale = 0.0331f;
    float RayleighExponentialDistribution = 8.0f;
    FLinearColor MieScattering = FLinearColor::White;
    float MieScatteringScale = 0.003996f;
    FLinearColor MieAbsorption = FLinearColor::White;
    float MieAbsorptionScale = 0.000444f;
    float MieAnisotropy = 0.8f;
    float MieExponentialDistribution = 1.2f;
    float OtherAbsorptionScale = 0.001881f;

    void SetBottomRadius(float Value) { BottomRadius = Value; }
    void SetAtmosphereHeight(float Value) { AtmosphereHeight = Value; }
    void SetGroundAlbedo(FColor Value) { GroundAlbedo = Value; }
    void SetMultiScatteringFactor(float Value) { MultiScatteringFactor = Value; }
    void SetRayleighScattering(const FLinearColor& Value) { RayleighScattering = Value; }
    void SetRayleighScatteringScale(float Value) { RayleighScatteringScale = Value; }
    void SetRayleighExponentialDistribution(float Value) { RayleighExponentialDistribution = Value; }
    void SetMieScattering(const FLinearColor& Value) { MieScattering = Value; }
    void SetMieScatteringScale(float Value) { MieScatteringScale = Value; }
    void SetMieAbsorption(const FLinearColor& Value) { MieAbsorption = Value; }
    void SetMieAbsorptionScale(float Value) { MieAbsorptionScale = Value; }
    void SetMieAnisotropy(float Value) { MieAnisotropy = Value; }
    void SetMieExponentialDistribution(float Value) { MieExponentialDistribution = Value; }
    void SetOtherAbsorptionScale(float Value) { OtherAbsorptionScale = Value; }

    VL_PROPERTIES(USkyAtmosphereComponent, BottomRadius, AtmosphereHeight, GroundAlbedo, MultiScatteringFactor,
                  RayleighScattering, RayleighScatteringScale, RayleighExponentialDistribution, MieScattering,
                  MieScatteringScale, MieAbsorption, MieAbsorptionScale, MieAnisotropy, MieExponentialDistribution,
                  OtherAbsorptionScale)
};
