#pragma once

// AVlMarsSky: the level actor that makes the Martian sky of both chapters: a directional sun, a
// dusty sky atmosphere, a real-time sky light, a height fog, a star dome whose material places the
// Earth, Phobos and Deimos, and an unbound post-process volume for exposure and camera effects.
//
// Life: placed in the level (the level gives the dome its mesh and material); BeginPlay and the
// construction notice push the properties into the components (ApplyNow). After that every change
// made by the setters, a palette or a property set by name reaches the components only on the next
// ApplyNow (the Earth, Phobos and Deimos already on the next dome update).
//
// Who drives it: the game mode every 0.5 s (a palette when the sun's elevation asks for another,
// then the Earth and the Sun from the mission clock), its camera tour, and the shot runner (single
// properties by name, then ApplyNow). Palettes are data: "Datos/Cielo/paletas.json" under the
// content folder names, per palette, properties of this class and their values, read afresh on
// every ApplyPaletteByName.
//
// Directions: azimuth from north through east, north the world's −Y, east +X, up +Z; the unit
// direction of azimuth A and elevation E is (sin A · cos E, −cos A · cos E, sin E).

#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Actor.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/Core/VlSkyControl.h"

#include <string>

class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class UMaterialInstanceDynamic;
class UPostProcessComponent;
class USceneComponent;
class USkyAtmosphereComponent;
class USkyLightComponent;
class UStaticMeshComponent;

class AVlMarsSky : public AActor, public IVlSkyControl
{
    VL_OBJECT_BODY(AVlMarsSky, AActor)
public:
    // The palette file under the content folder.
    static constexpr const char* PaletteFile = "Datos/Cielo/paletas.json";
    // Mars's mean radius and the height of the air the atmosphere model takes.
    static constexpr float MarsRadiusKm = 3389.5f;
    static constexpr float AtmosphereHeightKm = 80.0f;
    // Apparent size of the sun from Mars, degrees.
    static constexpr float SunAngleDeg = 0.35f;

    AVlMarsSky();

    USceneComponent* Root = nullptr;
    UDirectionalLightComponent* Sun = nullptr;
    USkyAtmosphereComponent* Atmosphere = nullptr;
    USkyLightComponent* SkyLight = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
    UStaticMeshComponent* SkyDome = nullptr;
    UPostProcessComponent* PostProcess = nullptr;

    // Bodies of the sky, degrees.
    float SunAzimuthDeg = 250.0f;
    float SunElevationDeg = 35.0f;
    float SunIlluminanceLux = 55000.0f;
    bool bEarthVisible = true;
    float EarthAzimuthDeg = 262.0f;
    float EarthElevationDeg = 24.0f;
    float PhobosAzimuthDeg = 265.0f;
    float PhobosElevationDeg = -20.0f;
    float DeimosAzimuthDeg = 110.0f;
    float DeimosElevationDeg = -30.0f;
    // The dust in the air: a diffuse term (the atmosphere's Rayleigh slot, warm), a forward lobe
    // round the sun (its Mie slot, bluish, as fine Martian dust scatters blue forward), absorption,
    // per-km scales and their scale height. DustAmount multiplies every scale and the ground fog.
    FLinearColor DustDiffuseColor{1.0f, 0.6f, 0.32f, 1.0f};
    float DustDiffuseScale = 0.022f;
    FLinearColor DustForwardColor{0.62f, 0.76f, 0.95f, 1.0f};
    float DustForwardScale = 0.012f;
    float DustAnisotropy = 0.82f;
    FLinearColor DustAbsorptionColor{0.0f, 0.3f, 1.0f, 1.0f};
    float DustAbsorptionScale = 0.004f;
    float DustScaleHeightKm = 10.8f;
    float DustAmount = 1.0f;
    float GroundFogDensity = 0.006f;
    float GroundFogHeightFalloff = 0.04f;
    bool bVolumetricDust = true;
    float SkyLightIntensity = 1.0f;
    // Exposure (EV100) and camera effects.
    float ExposureBias = 0.0f;
    float ExposureMinEV = 3.0f;
    float ExposureMaxEV = 15.0f;
    float BloomIntensity = 0.45f;
    float VignetteIntensity = 0.32f;
    float FilmGrainIntensity = 0.12f;
    float StarsIntensity = 1.0f;
    bool bDomeFollowsCamera = true;

    // The dome's dynamic material (slot 0); rebuilt whenever the slot stops holding it.
    UMaterialInstanceDynamic* DomeMID = nullptr;

    VL_PROPERTIES(AVlMarsSky, SunAzimuthDeg, SunElevationDeg, SunIlluminanceLux, bEarthVisible, EarthAzimuthDeg,
                  EarthElevationDeg, PhobosAzimuthDeg, PhobosElevationDeg, DeimosAzimuthDeg, DeimosElevationDeg,
                  DustDiffuseColor, DustDiffuseScale, DustForwardColor, DustForwardScale, DustAnisotropy,
                  DustAbsorptionColor, DustAbsorptionScale, DustScaleHeightKm, DustAmount, GroundFogDensity,
                  GroundFogHeightFalloff, bVolumetricDust, SkyLightIntensity, ExposureBias, ExposureMinEV,
                  ExposureMaxEV, BloomIntensity, VignetteIntensity, FilmGrainIntensity, StarsIntensity,
                  bDomeFollowsCamera)

    // Pushes every property into the components: sun, atmosphere, sky light, fog, post-process,
    // then the dome.
    void ApplyNow() override;
    // Sets the palette's properties (members of the file not naming a property are logged and
    // skipped, values of the wrong kind skipped quietly), then ApplyNow. False, logged, and nothing
    // changed when the file cannot be read, is not JSON or has no such palette. Reads the file on
    // every call: apply a palette only when the choice changes.
    bool ApplyPaletteByName(FName PaletteName) override;
    // Stores the Sun's direction, then ApplyNow.
    void SetSunAzEl(double AzimuthDeg, double ElevationDeg) override;
    // Store the body's direction, then update the dome only (lights and air are left alone).
    void SetEarthAzEl(double AzimuthDeg, double ElevationDeg) override;
    void SetPhobosAzEl(double AzimuthDeg, double ElevationDeg) override;
    // Stores DustAmount; it shows on the next ApplyNow.
    void SetDustAmount(double Amount) override { DustAmount = static_cast<float>(Amount); }

    // The unit direction of an azimuth and elevation (computed in single precision).
    static FVector AzElToDirection(float AzimuthDeg, float ElevationDeg);
    // X = azimuth in [0, 360), Y = elevation in [−90, 90]. Straight up, down or the zero vector
    // have no azimuth of their own and get whatever atan2 gives.
    static FVector2D DirectionToAzEl(const FVector& Direction);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    // Placed or edited in a level: show the configured sky at once.
    void OnConstruction(const FTransform& Transform) override;

private:
    // Sets the dome material's "EarthDir", "PhobosDir", "DeimosDir" and "StarsIntensity"; nothing
    // without a dome mesh or material.
    void UpdateDome();
    void SetPaletteMember(const std::string& Palette, const std::string& Member, const VlJson::FValue& Value);
};
