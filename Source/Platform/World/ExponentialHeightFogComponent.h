#pragma once

// UExponentialHeightFogComponent: fog whose density falls off exponentially with height above the
// component (FogHeightFalloff: the larger, the faster it thins upwards), with optional volumetric
// fog (dust lit by the lights) out to VolumetricFogDistance cm. Read every frame.

#include "Platform/Render/LinearColor.h"
#include "Platform/World/SceneComponent.h"

class UExponentialHeightFogComponent : public USceneComponent
{
    VL_OBJECT_BODY(UExponentialHeightFogComponent, USceneComponent)
public:
    UExponentialHeightFogComponent() = default;

    float FogDensity = 0.02f;
    float FogHeightFalloff = 0.2f;
    FLinearColor FogInscatteringLuminance{0.447f, 0.638f, 1.0f, 1.0f};
    FLinearColor DirectionalInscatteringLuminance{0.25f, 0.25f, 0.125f, 1.0f};
    FLinearColor SkyAtmosphereAmbientContributionColorScale = FLinearColor::White;
    float FogMaxOpacity = 1.0f;
    float StartDistance = 0.0f;
    bool bEnableVolumetricFog = false;
    float VolumetricFogScatteringDistribution = 0.2f;
    FColor VolumetricFogAlbedo{255, 255, 255, 255};
    float VolumetricFogExtinctionScale = 1.0f;
    float VolumetricFogDistance = 6000.0f;

    void SetFogDensity(float Value) { FogDensity = Value; }
    void SetFogHeightFalloff(float Value) { FogHeightFalloff = Value; }
    void SetFogInscatteringColor(const FLinearColor& Value) { FogInscatteringLuminance = Value; }
    void SetDirectionalInscatteringColor(const FLinearColor& Value) { DirectionalInscatteringLuminance = Value; }
    void SetSkyAtmosphereAmbientContributionColorScale(const FLinearColor& Value) { SkyAtmosphereAmbientContributionColorScale = Value; }
    void SetFogMaxOpacity(float Value) { FogMaxOpacity = Value; }
    void SetStartDistance(float Value) { StartDistance = Value; }
    void SetVolumetricFog(bool bNewValue) { bEnableVolumetricFog = bNewValue; }
    void SetVolumetricFogScatteringDistribution(float Value) { VolumetricFogScatteringDistribution = Value; }
    void SetVolumetricFogAlbedo(FColor Value) { VolumetricFogAlbedo = Value; }
    void SetVolumetricFogExtinctionScale(float Value) { VolumetricFogExtinctionScale = Value; }
    void SetVolumetricFogDistance(float Value) { VolumetricFogDistance = Value; }

    VL_PROPERTIES(UExponentialHeightFogComponent, FogDensity, FogHeightFalloff, FogInscatteringLuminance,
                  DirectionalInscatteringLuminance, SkyAtmosphereAmbientContributionColorScale, FogMaxOpacity,
                  StartDistance, bEnableVolumetricFog, VolumetricFogScatteringDistribution, VolumetricFogAlbedo,
                  VolumetricFogExtinctionScale, VolumetricFogDistance)
};
