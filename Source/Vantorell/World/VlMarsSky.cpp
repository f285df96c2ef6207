/*
 * Turns plain numbers (sun, Earth and moon angles, dust amounts, exposure) into settings of the
 * sun light, atmosphere, fog, sky light, post-process and star dome. The object's properties are
 * the source: setters and palettes write them first, then ApplyNow pushes them to the components
 * and ends with UpdateDome, which feeds the dome's material. A sun, dust or camera-effect property
 * written from outside therefore shows nothing until ApplyNow runs. BeginPlay and OnConstruction
 * both run it, so a placed sky starts from its own values. Tick does no lighting work; it only
 * keeps the dome around the camera.
 */
#include "Vantorell/World/VlMarsSky.h"

#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Platform/World/DirectionalLightComponent.h"
#include "Platform/World/ExponentialHeightFogComponent.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/PlayerCameraManager.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PostProcessComponent.h"
#include "Platform/World/SkyAtmosphereComponent.h"
#include "Platform/World/SkyLightComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Vantorell/Core/VlLog.h"

#include <cmath>
#include <numbers>

namespace
{
// Float, for the float angles of AzElToDirection; the double RadToDeg below serves the vector
// maths.
constexpr float DegToRadF = std::numbers::pi_v<float> / 180.0f;
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// Reddish-brown Martian ground as the atmosphere sees it from below, and the colour of lit dust.
constexpr FColor GroundAlbedo{118, 72, 46, 255};
constexpr FColor DustAlbedo{214, 168, 128, 255};
// How far round the light the volumetric dust scatters (0 even, 1 all forward), and its reach, cm.
constexpr float VolumetricScatteringDistribution = 0.65f;
constexpr float VolumetricFogDistanceCm = 12000.0f;
// Exposure adapts faster to light than to dark, as an eye does.
constexpr float ExposureSpeedUp = 2.0f;
constexpr float ExposureSpeedDown = 1.0f;
constexpr float SceneFringeIntensity = 0.15f;

// These names must match the parameters of the dome's material letter for letter, since they are
// the only link between this code and that material.
const FName EarthDirParameter("EarthDir");
const FName PhobosDirParameter("PhobosDir");
const FName DeimosDirParameter("DeimosDir");
const FName StarsIntensityParameter("StarsIntensity");

// The rotation whose forward axis is D (roll 0).
FRotator RotationOf(const FVector& D)
{
    // Pitch is the angle above the horizontal and yaw the heading in the XY plane. D need not be
    // of unit length, because atan2 uses only the ratio of its arguments: (-0.87, 0, -0.5) gives
    // pitch -30, yaw 180.
    return FRotator(std::atan2(D.Z, std::sqrt(D.X * D.X + D.Y * D.Y)) * RadToDeg, std::atan2(D.Y, D.X) * RadToDeg, 0.0);
}

FLinearColor DirectionParameter(const FVector& D, bool bShown)
{
    // The fourth channel carries visibility as 1 or 0, so a hidden body still sends a valid
    // direction.
    return FLinearColor(static_cast<float>(D.X), static_cast<float>(D.Y), static_cast<float>(D.Z), bShown ? 1.0f : 0.0f);
}

// The kinds a palette may set: booleans, numbers and linear colours; names, strings, vectors and
// other structures are left alone.
bool IsPaletteKind(EPropertyKind Kind)
{
    // A list of what is allowed: a kind added to EPropertyKind later is refused until it is named
    // here.
    switch (Kind)
    {
    case EPropertyKind::Bool:
    case EPropertyKind::Int8:
    case EPropertyKind::UInt8:
    case EPropertyKind::Int16:
    case EPropertyKind::UInt16:
    case EPropertyKind::Int32:
    case EPropertyKind::UInt32:
    case EPropertyKind::Int64:
    case EPropertyKind::UInt64:
    case EPropertyKind::Float:
    case EPropertyKind::Double:
    case EPropertyKind::LinearColor:
        return true;
    default:
        return false;
    }
}

// A value of the kind the property needs: a JSON boolean, a JSON number, an array of numbers.
bool IsPaletteValueFor(EPropertyKind Kind, const VlJson::FValue& Value)
{
    // Expects a kind that IsPaletteKind has already accepted; whatever is neither Bool nor
    // LinearColor is taken to be numeric by the last line.
    if (Kind == EPropertyKind::Bool)
    {
        return Value.is_boolean();
    }
    if (Kind == EPropertyKind::LinearColor)
    {
        // Three numbers are enough for a colour and the fourth is optional: [0.8, 0.5, 0.3]
        // passes, [0.8, 0.5] does not. Elements after the fourth are not looked at.
        if (!Value.is_array() || Value.size() < 3)
        {
            return false;
        }
        for (size_t Index = 0; Index < std::min<size_t>(Value.size(), 4); ++Index)
        {
            if (!Value[Index].is_number())
            {
                return false;
            }
        }
        return true;
    }
    // Integer properties get no stricter test than floating ones, so 2.5 passes here for an Int32
    // too.
    return Value.is_number();
}
} // namespace

// Builds the component tree and fixes the settings that ApplyNow never touches, such as mobility,
// light shafts and the dome's collision. Values that come from properties are pushed again later,
// once the level's own values are in place.
AVlMarsSky::AVlMarsSky()
{
    PrimaryActorTick.bCanEverTick = true;

    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);

    Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
    Sun->SetupAttachment(Root);
    Sun->SetLightSourceAngle(SunAngleDeg);
    Sun->SetAtmosphereSunLight(true);
    // Index 0 makes this the atmosphere's main sun.
    Sun->SetAtmosphereSunLightIndex(0);
    Sun->SetVolumetricScatteringIntensity(1.0f);
    // Keeps a colour temperature from tinting the light on top of the white that ApplyNow sets.
    Sun->SetUseTemperature(false);
    Sun->SetEnableLightShaftOcclusion(false);
    Sun->SetEnableLightShaftBloom(false);

    Atmosphere = CreateDefaultSubobject<USkyAtmosphereComponent>("Atmosphere");
    Atmosphere->SetupAttachment(Root);

    SkyLight = CreateDefaultSubobject<USkyLightComponent>("SkyLight");
    SkyLight->SetupAttachment(Root);
    // The sky light keeps capturing the sky as it changes, which is why ApplyNow asks for no
    // recapture after moving the sun or changing the dust.
    SkyLight->SetRealTimeCapture(true);
    SkyLight->SetLowerHemisphereIsBlack(false);

    Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
    Fog->SetupAttachment(Root);

    // The level gives the dome its mesh and its star material; it only ever shows.
    SkyDome = CreateDefaultSubobject<UStaticMeshComponent>("SkyDome");
    SkyDome->SetupAttachment(Root);
    // The dome surrounds the whole scene, so it must neither block movement and traces nor cast a
    // shadow; the flags below also keep it out of the indirect lighting and ray tracing.
    SkyDome->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SkyDome->SetCastShadow(false);
    SkyDome->SetGenerateOverlapEvents(false);
    SkyDome->bAffectDistanceFieldLighting = false;
    SkyDome->bAffectDynamicIndirectLighting = false;
    SkyDome->bVisibleInRayTracing = false;
    SkyDome->SetReceivesDecals(false);

    PostProcess = CreateDefaultSubobject<UPostProcessComponent>("PostProcess");
    PostProcess->SetupAttachment(Root);
    // Unbound, so the settings hold wherever the camera is rather than inside a volume.
    PostProcess->bUnbound = true;
    PostProcess->Priority = 0.0f;

    // The sun turns and the dome moves during play, which needs movable components. PostProcess is
    // left out, as its position has no effect while it is unbound.
    for (USceneComponent* Moving : {static_cast<USceneComponent*>(Sun), static_cast<USceneComponent*>(Atmosphere),
                                    static_cast<USceneComponent*>(SkyLight), static_cast<USceneComponent*>(Fog),
                                    static_cast<USceneComponent*>(SkyDome)})
    {
        Moving->SetMobility(EComponentMobility::Movable);
    }
}

// Azimuth 0 points along -Y and 90 along +X; elevation 90 is straight up, +Z. The result has unit
// length. For azimuth 90, elevation 30 it is about (0.87, 0, 0.5).
FVector AVlMarsSky::AzElToDirection(float AzimuthDeg, float ElevationDeg)
{
    const float A = AzimuthDeg * DegToRadF;
    const float E = ElevationDeg * DegToRadF;
    const float CosE = std::cos(E);
    return FVector(std::sin(A) * CosE, -std::cos(A) * CosE, std::sin(E));
}

// The inverse of AzElToDirection, for vectors of any length: azimuth in [0, 360), elevation in
// [-90, 90].
FVector2D AVlMarsSky::DirectionToAzEl(const FVector& Direction)
{
    FVector D = Direction;
    const double SquaredLength = D.SizeSquared();
    // A vector shorter than 0.0001 has no usable direction; it becomes zero instead of being
    // divided by its tiny length, and its elevation comes out as 0.
    if (SquaredLength < 1e-8)
    {
        D = FVector(0, 0, 0);
    }
    else if (SquaredLength != 1.0)
    {
        D = D / std::sqrt(SquaredLength);
    }
    // X is sin(A)·cos(E) and -Y is cos(A)·cos(E), so the common cos(E) drops out of the ratio.
    // (-1, 0, 0) gives -90 here, which the next step turns into 270.
    float Azimuth = std::atan2(static_cast<float>(D.X), static_cast<float>(-D.Y)) / DegToRadF;
    if (Azimuth < 0.0f)
    {
        Azimuth += 360.0f;
    }
    // Rounding can bring a tiny negative angle up to exactly 360.
    if (Azimuth >= 360.0f)
    {
        Azimuth -= 360.0f;
    }
    // Rounding in the division can leave Z just beyond 1, where asin would return NaN; the clamp
    // prevents that.
    const double Elevation = std::asin(std::clamp(D.Z, -1.0, 1.0)) * RadToDeg;
    return FVector2D(Azimuth, Elevation);
}

// Rewrites every setting from the properties and adds nothing to earlier results, so it can be
// called at any time and as often as needed.
void AVlMarsSky::ApplyNow()
{
    // 1-2. The sun: light travels from the sun's direction towards the ground.
    const FVector Travel = -AzElToDirection(SunAzimuthDeg, SunElevationDeg);
    Sun->SetWorldRotation(RotationOf(Travel));
    Sun->SetIntensity(SunIlluminanceLux);
    Sun->SetLightSourceAngle(SunAngleDeg);
    // White, so this light brings no tint of its own to the dust colours set below.
    Sun->SetLightColor(FLinearColor::White, true);

    // 3. The dusty air.
    Atmosphere->SetBottomRadius(MarsRadiusKm);
    Atmosphere->SetAtmosphereHeight(AtmosphereHeightKm);
    Atmosphere->SetGroundAlbedo(GroundAlbedo);
    // The atmosphere's Rayleigh part stands for the dust's diffuse scattering and its Mie part for
    // the forward scattering and absorption. DustAmount multiplies all three scales and the fog
    // density, so 2 doubles them together and 0 removes them.
    Atmosphere->SetRayleighScattering(DustDiffuseColor);
    Atmosphere->SetRayleighScatteringScale(DustDiffuseScale * DustAmount);
    Atmosphere->SetRayleighExponentialDistribution(DustScaleHeightKm);
    Atmosphere->SetMieScattering(DustForwardColor);
    Atmosphere->SetMieScatteringScale(DustForwardScale * DustAmount);
    Atmosphere->SetMieAbsorption(DustAbsorptionColor);
    Atmosphere->SetMieAbsorptionScale(DustAbsorptionScale * DustAmount);
    Atmosphere->SetMieAnisotropy(DustAnisotropy);
    // The same scale height as the Rayleigh part, so the mix of the two stays the same at every
    // altitude.
    Atmosphere->SetMieExponentialDistribution(DustScaleHeightKm);
    Atmosphere->SetOtherAbsorptionScale(0.0f);
    Atmosphere->SetMultiScatteringFactor(1.0f);

    // 4. Light of the whole sky.
    SkyLight->SetIntensity(SkyLightIntensity);

    // 5. Dust near the ground. Its colour comes from the sky atmosphere, not from fixed colours.
    Fog->SetFogDensity(GroundFogDensity * DustAmount);
    Fog->SetFogHeightFalloff(GroundFogHeightFalloff);
    Fog->SetFogInscatteringColor(FLinearColor(0, 0, 0, 1));
    Fog->SetDirectionalInscatteringColor(FLinearColor(0, 0, 0, 1));
    Fog->SetSkyAtmosphereAmbientContributionColorScale(FLinearColor(1, 1, 1, 1));
    Fog->SetVolumetricFog(bVolumetricDust);
    Fog->SetVolumetricFogScatteringDistribution(VolumetricScatteringDistribution);
    Fog->SetVolumetricFogAlbedo(DustAlbedo);
    Fog->SetVolumetricFogExtinctionScale(1.0f);
    Fog->SetVolumetricFogDistance(VolumetricFogDistanceCm);

    // 6. Exposure and camera effects, each switched on over whatever lies underneath.
    FPostProcessSettings& S = PostProcess->Settings;
    // A setting counts only while its bOverride_ flag is on, so each new effect needs both lines.
    S.bOverride_AutoExposureMethod = true;
    S.AutoExposureMethod = AEM_Histogram;
    S.bOverride_AutoExposureBias = true;
    S.AutoExposureBias = ExposureBias;
    S.bOverride_AutoExposureMinBrightness = true;
    S.AutoExposureMinBrightness = ExposureMinEV;
    S.bOverride_AutoExposureMaxBrightness = true;
    S.AutoExposureMaxBrightness = ExposureMaxEV;
    S.bOverride_AutoExposureSpeedUp = true;
    S.AutoExposureSpeedUp = ExposureSpeedUp;
    S.bOverride_AutoExposureSpeedDown = true;
    S.AutoExposureSpeedDown = ExposureSpeedDown;
    S.bOverride_BloomIntensity = true;
    S.BloomIntensity = BloomIntensity;
    S.bOverride_VignetteIntensity = true;
    S.VignetteIntensity = VignetteIntensity;
    S.bOverride_FilmGrainIntensity = true;
    S.FilmGrainIntensity = FilmGrainIntensity;
    // Lens flare and motion blur are overridden with 0 rather than left alone; otherwise a value
    // set at a lower level would still come through.
    S.bOverride_LensFlareIntensity = true;
    S.LensFlareIntensity = 0.0f;
    S.bOverride_MotionBlurAmount = true;
    S.MotionBlurAmount = 0.0f;
    S.bOverride_SceneFringeIntensity = true;
    S.SceneFringeIntensity = SceneFringeIntensity;

    // 7. The bodies on the dome.
    UpdateDome();
}

// Sends the body directions and star brightness to the dome's material. It returns quietly while
// the dome has no mesh or material, and the next call tries again.
void AVlMarsSky::UpdateDome()
{
    if (SkyDome->GetStaticMesh() == nullptr)
    {
        return;
    }
    // The cached instance is good only while it still sits in slot 0. If the level has put another
    // material there, the parameters would go to one that is no longer drawn, so the slot is read
    // afresh.
    if (DomeMID == nullptr || SkyDome->GetMaterial(0) != DomeMID)
    {
        UMaterialInterface* Current = SkyDome->GetMaterial(0);
        if (Current == nullptr)
        {
            return;
        }
        // A material that is already dynamic is used as it is, which avoids stacking one instance
        // on another.
        DomeMID = Cast<UMaterialInstanceDynamic>(Current);
        if (DomeMID == nullptr)
        {
            DomeMID = SkyDome->CreateDynamicMaterialInstance(0, Current);
        }
        if (DomeMID == nullptr)
        {
            return;
        }
    }
    DomeMID->SetVectorParameterValue(EarthDirParameter,
                                     DirectionParameter(AzElToDirection(EarthAzimuthDeg, EarthElevationDeg), bEarthVisible));
    DomeMID->SetVectorParameterValue(PhobosDirParameter,
                                     DirectionParameter(AzElToDirection(PhobosAzimuthDeg, PhobosElevationDeg), true));
    DomeMID->SetVectorParameterValue(DeimosDirParameter,
                                     DirectionParameter(AzElToDirection(DeimosAzimuthDeg, DeimosElevationDeg), true));
    DomeMID->SetScalarParameterValue(StarsIntensityParameter, StarsIntensity);
}

// Reads the palette file anew on each call, so edits to it count the next time. Returns false,
// with no property changed, when the file, its JSON or the palette cannot be had. Returns true
// even if single members were skipped.
bool AVlMarsSky::ApplyPaletteByName(FName PaletteName)
{
    const std::string Path = FPaths::ProjectContentDir() + PaletteFile;
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVantorell, Warning, "Cielo: no se pudo leer %s", Path.c_str());
        return false;
    }
    const std::optional<VlJson::FValue> Root = VlJson::ParseObject(Text);
    if (!Root)
    {
        UE_LOG(LogVantorell, Warning, "Cielo: paletas.json no es JSON válido");
        return false;
    }
    const std::string Name = PaletteName.ToString();
    const VlJson::FValue* Palette = VlJson::FindObject(*Root, Name);
    if (Palette == nullptr)
    {
        UE_LOG(LogVantorell, Warning, "Cielo: no existe la paleta '%s'", Name.c_str());
        return false;
    }
    // Only the members named in the palette are written; the others keep their present values,
    // including those left by an earlier palette.
    for (const auto& [Member, Value] : Palette->items())
    {
        SetPaletteMember(Name, Member, Value);
    }
    // Once, after the whole palette is in the properties, so no half-changed sky is pushed to the
    // components.
    ApplyNow();
    return true;
}

// Writes one property and no component; the caller must run ApplyNow afterwards. A refused member
// does not stop the rest of the palette.
void AVlMarsSky::SetPaletteMember(const std::string& Palette, const std::string& Member, const VlJson::FValue& Value)
{
    const FProperty* Property = VlProperties::FindObjectProperty(*this, Member);
    if (Property == nullptr)
    {
        UE_LOG(LogVantorell, Warning, "Cielo: la paleta '%s' nombra una propiedad desconocida: %s", Palette.c_str(),
               Member.c_str());
        return;
    }
    // Unlike an unknown name, a wrong kind or value is passed over without a warning. The check
    // comes before the write, so the property keeps its old value.
    if (!IsPaletteKind(Property->Kind) || !IsPaletteValueFor(Property->Kind, Value))
    {
        return;
    }
    VlProperties::SetObjectPropertyFromJson(*this, Member, Value);
}

// The sun's angles drive the light's rotation, so this runs the full ApplyNow, unlike the Earth
// and Phobos setters, which need only the dome.
void AVlMarsSky::SetSunAzEl(double AzimuthDeg, double ElevationDeg)
{
    SunAzimuthDeg = static_cast<float>(AzimuthDeg);
    SunElevationDeg = static_cast<float>(ElevationDeg);
    ApplyNow();
}

// Changes only the position; whether the Earth is shown still depends on bEarthVisible.
void AVlMarsSky::SetEarthAzEl(double AzimuthDeg, double ElevationDeg)
{
    EarthAzimuthDeg = static_cast<float>(AzimuthDeg);
    EarthElevationDeg = static_cast<float>(ElevationDeg);
    UpdateDome();
}

void AVlMarsSky::SetPhobosAzEl(double AzimuthDeg, double ElevationDeg)
{
    PhobosAzimuthDeg = static_cast<float>(AzimuthDeg);
    PhobosElevationDeg = static_cast<float>(ElevationDeg);
    UpdateDome();
}

void AVlMarsSky::BeginPlay()
{
    AActor::BeginPlay();
    ApplyNow();
}

// Lets the sky show its properties as soon as the actor is constructed, before play begins.
void AVlMarsSky::OnConstruction(const FTransform& Transform)
{
    AActor::OnConstruction(Transform);
    ApplyNow();
}

void AVlMarsSky::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bDomeFollowsCamera || SkyDome->GetStaticMesh() == nullptr)
    {
        return;
    }
    // The dome stays centred on the viewer, so its stars never come nearer.
    const APlayerController* Player = UGameplayStatics::GetPlayerController(this, 0);
    // Follows the first player only. Without a player or camera manager the dome stays where it
    // last was.
    const APlayerCameraManager* Camera = Player != nullptr ? Player->PlayerCameraManager.Get() : nullptr;
    if (Camera != nullptr)
    {
        // Only the location changes: the body directions are computed from angles alone, so the
        // material needs no update here.
        SkyDome->SetWorldLocation(Camera->GetCameraLocation());
    }
}
