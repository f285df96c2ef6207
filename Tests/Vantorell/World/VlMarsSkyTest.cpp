// The Mars sky: the axis convention, what ApplyNow gives the sun, the air, the fog, the
// post-process and the dome, the setters, and palettes read from the palette file by name.

#include "Vantorell/World/VlMarsSky.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/BasicShapes.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/DirectionalLightComponent.h"
#include "Platform/World/ExponentialHeightFogComponent.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PostProcessComponent.h"
#include "Platform/World/SkyAtmosphereComponent.h"
#include "Platform/World/SkyLightComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Wide enough for the radians in the table below, which are rounded to six decimals: 0.785398 is
// off from a quarter of pi by less than 2e-7.
constexpr double DirectionTolerance = 1e-6;

struct FAzElCase
{
    float AzimuthDeg;
    float ElevationDeg;
    FVector Direction;
    const char* Why;
};

TEST(VlMarsSkyAxes, AzimuthRunsFromNorthThroughEast)
{
    // The expected vectors have length 1. For azimuth 45 and elevation 30 the parts are sin 45 *
    // cos 30 = 0.612 for X, the same negated for Y, and sin 30 = 0.5 for Z.
    const FAzElCase Cases[] = {
        {0, 0, {0, -1, 0}, "north is the world's -Y"},
        {90, 0, {1, 0, 0}, "east is +X"},
        {180, 0, {0, 1, 0}, "south is +Y"},
        {270, 0, {-1, 0, 0}, "west is -X"},
        {0, 90, {0, 0, 1}, "the zenith is +Z"},
        {45, 30, {std::sin(0.785398) * std::cos(0.523599), -std::cos(0.785398) * std::cos(0.523599), 0.5},
         "north-east, up"},
    };
    for (const FAzElCase& Case : Cases)
    {
        const FVector D = AVlMarsSky::AzElToDirection(Case.AzimuthDeg, Case.ElevationDeg);
        EXPECT_NEAR(D.X, Case.Direction.X, DirectionTolerance) << Case.Why;
        EXPECT_NEAR(D.Y, Case.Direction.Y, DirectionTolerance) << Case.Why;
        EXPECT_NEAR(D.Z, Case.Direction.Z, DirectionTolerance) << Case.Why;
    }
}

TEST(VlMarsSkyAxes, DirectionGivesAzimuthAndElevation)
{
    // Marks the rows whose azimuth has no meaning, such as straight up. NaN is never equal to
    // itself, so the loop has to test for it with isnan.
    constexpr double AnyAzimuth = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        FVector Direction;
        double AzimuthDeg;
        double ElevationDeg;
        const char* Why;
    } Cases[] = {
        {{0, -1, 0}, 0, 0, "north"},
        {{1, 0, 0}, 90, 0, "east"},
        {{-1, 0, 0}, 270, 0, "west: azimuths are never negative"},
        {{0, 0, 5}, AnyAzimuth, 90, "straight up has no azimuth; length does not matter"},
        {{3, -3, 0}, 45, 0, "north-east"},
        {{0, 0, 0}, AnyAzimuth, 0, "no direction at all"},
        {{-1e-9, -1, 0}, 0, 0, "a hair west of north stays in [0, 360)"},
    };
    for (const auto& Case : Cases)
    {
        // X carries the azimuth and Y the elevation, both in degrees.
        const FVector2D AzEl = AVlMarsSky::DirectionToAzEl(Case.Direction);
        if (!std::isnan(Case.AzimuthDeg))
        {
            // The row a hair west of north comes to about -0.00000006 degrees. Simply adding 360
            // would land next to 360 and miss this check, so such a value has to fold to about 0.
            EXPECT_NEAR(AzEl.X, Case.AzimuthDeg, 1e-4) << Case.Why;
        }
        EXPECT_NEAR(AzEl.Y, Case.ElevationDeg, 1e-4) << Case.Why;
        // The range is checked for the NaN rows too: a direction without an azimuth must still
        // give a number in [0, 360).
        EXPECT_GE(AzEl.X, 0.0) << Case.Why;
        EXPECT_LT(AzEl.X, 360.0) << Case.Why;
    }
}

TEST(VlMarsSkyAxes, ConversionsRoundTrip)
{
    // The azimuths run 1, 8, ... 358 and so stay clear of the seam, where 0 and 360 would differ
    // by a full turn. The elevations stop at 80 because the azimuth is lost at the poles.
    for (float Azimuth = 1.0f; Azimuth <= 359.0f; Azimuth += 7.0f)
    {
        for (float Elevation = -80.0f; Elevation <= 80.0f; Elevation += 10.0f)
        {
            const FVector2D Back = AVlMarsSky::DirectionToAzEl(AVlMarsSky::AzElToDirection(Azimuth, Elevation));
            // ASSERT ends the test at the first bad pair, so one wrong formula does not report
            // hundreds of them.
            ASSERT_NEAR(Back.X, Azimuth, 1e-3) << Azimuth << ", " << Elevation;
            ASSERT_NEAR(Back.Y, Elevation, 1e-3) << Azimuth << ", " << Elevation;
        }
    }
}

// A sky in a playing world, with the basic sphere as its dome and a material to draw it.
class VlMarsSkyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = NewObject<UGameInstance>(nullptr);
        World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Cielo");
        // The sky is spawned before play begins, so BeginPlay applies its defaults. Its dome has
        // no mesh yet, which leaves DomeMID null until a test calls GiveDome and applies.
        Sky = World->SpawnActor<AVlMarsSky>();
        World->BeginPlay();
    }

    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        // The world was created on the raw Game pointer, so it goes before the game instance does.
        World.reset();
        Game.reset();
    }

    void GiveDome()
    {
        // This only fills the mesh and the material slot. The dynamic instance appears with the
        // next ApplyNow, or with a setter that writes to the dome.
        Sky->SkyDome->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Sphere.Sphere"));
        Sky->SkyDome->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, VlBasicShapes::MaterialPath));
    }

    FLinearColor DomeVector(const char* Name) const
    {
        FLinearColor Value;
        // A missing instance fails the test here but does not crash it: the caller gets a default
        // colour back and its own checks go on.
        EXPECT_NE(Sky->DomeMID, nullptr);
        if (Sky->DomeMID != nullptr)
        {
            EXPECT_TRUE(Sky->DomeMID->GetVectorParameterValue(FName(Name), Value)) << Name;
        }
        return Value;
    }

    // Where the sunlight comes from, as an azimuth and elevation.
    FVector2D SunFrom() const { return AVlMarsSky::DirectionToAzEl(-Sky->Sun->GetForwardVector()); }

    TUniqueObjectPtr<UGameInstance> Game;
    TUniqueObjectPtr<UWorld> World;
    AVlMarsSky* Sky = nullptr;
};

TEST_F(VlMarsSkyTest, BeginPlayPushesTheDefaultsIntoTheComponents)
{
    // The angles are worked out backwards from the light's forward vector, so they test the
    // rotation that was pushed and not merely the fields of the sky.
    const FVector2D Sun = SunFrom();
    EXPECT_NEAR(Sun.X, 250.0, 1e-3);
    EXPECT_NEAR(Sun.Y, 35.0, 1e-3);
    EXPECT_FLOAT_EQ(Sky->Sun->Intensity, 55000.0f);
    EXPECT_FLOAT_EQ(Sky->Sun->LightSourceAngle, 0.35f);
    EXPECT_TRUE(Sky->Sun->bAtmosphereSunLight);
    EXPECT_EQ(Sky->Sun->AtmosphereSunLightIndex, 0);

    const USkyAtmosphereComponent& Air = *Sky->Atmosphere;
    EXPECT_FLOAT_EQ(Air.BottomRadius, 3389.5f);
    EXPECT_FLOAT_EQ(Air.AtmosphereHeight, 80.0f);
    EXPECT_EQ(Air.GroundAlbedo, (FColor{118, 72, 46, 255}));
    EXPECT_EQ(Air.RayleighScattering, (FLinearColor{1.0f, 0.6f, 0.32f, 1.0f}));
    EXPECT_FLOAT_EQ(Air.RayleighScatteringScale, 0.022f);
    EXPECT_FLOAT_EQ(Air.MieScatteringScale, 0.012f);
    EXPECT_FLOAT_EQ(Air.MieAbsorptionScale, 0.004f);
    EXPECT_FLOAT_EQ(Air.MieAnisotropy, 0.82f);
    // Both kinds of scattering start with the same exponential distribution, while their scales
    // differ.
    EXPECT_FLOAT_EQ(Air.RayleighExponentialDistribution, 10.8f);
    EXPECT_FLOAT_EQ(Air.MieExponentialDistribution, 10.8f);
    EXPECT_FLOAT_EQ(Air.OtherAbsorptionScale, 0.0f);

    EXPECT_TRUE(Sky->SkyLight->bRealTimeCapture);
    EXPECT_FALSE(Sky->SkyLight->bLowerHemisphereIsBlack);

    EXPECT_FLOAT_EQ(Sky->Fog->FogDensity, 0.006f);
    EXPECT_FLOAT_EQ(Sky->Fog->FogHeightFalloff, 0.04f);
    EXPECT_TRUE(Sky->Fog->bEnableVolumetricFog);
    EXPECT_FLOAT_EQ(Sky->Fog->VolumetricFogDistance, 12000.0f);

    const FPostProcessSettings& Post = Sky->PostProcess->Settings;
    EXPECT_TRUE(Sky->PostProcess->bUnbound);
    // For exposure, bloom, lens flare and motion blur the override flag is checked as well as the
    // value it belongs to.
    EXPECT_TRUE(Post.bOverride_AutoExposureMinBrightness && Post.bOverride_AutoExposureMaxBrightness);
    EXPECT_FLOAT_EQ(Post.AutoExposureMinBrightness, 3.0f);
    EXPECT_FLOAT_EQ(Post.AutoExposureMaxBrightness, 15.0f);
    EXPECT_TRUE(Post.bOverride_BloomIntensity && Post.bOverride_VignetteIntensity && Post.bOverride_FilmGrainIntensity);
    EXPECT_FLOAT_EQ(Post.BloomIntensity, 0.45f);
    EXPECT_TRUE(Post.bOverride_LensFlareIntensity && Post.bOverride_MotionBlurAmount);
    EXPECT_FLOAT_EQ(Post.LensFlareIntensity, 0.0f);
    EXPECT_FLOAT_EQ(Post.MotionBlurAmount, 0.0f);
    EXPECT_FLOAT_EQ(Post.SceneFringeIntensity, 0.15f);
}

TEST_F(VlMarsSkyTest, DustAmountScalesTheAirAndTheGroundFog)
{
    // Setting the field changes no component by itself; ApplyNow multiplies it in. Rayleigh
    // scattering goes from 0.022 to 0.055 and the fog density from 0.006 to 0.015.
    Sky->DustAmount = 2.5f;
    Sky->ApplyNow();
    EXPECT_FLOAT_EQ(Sky->Atmosphere->RayleighScatteringScale, 0.022f * 2.5f);
    EXPECT_FLOAT_EQ(Sky->Atmosphere->MieScatteringScale, 0.012f * 2.5f);
    EXPECT_FLOAT_EQ(Sky->Atmosphere->MieAbsorptionScale, 0.004f * 2.5f);
    EXPECT_FLOAT_EQ(Sky->Fog->FogDensity, 0.006f * 2.5f);
    // The scale height is a height, not an amount.
    EXPECT_FLOAT_EQ(Sky->Atmosphere->RayleighExponentialDistribution, 10.8f);
}

TEST_F(VlMarsSkyTest, SunSetterTurnsTheLightTheWaySunlightTravels)
{
    Sky->SetSunAzEl(90, 10);
    const FRotator Rotation = Sky->Sun->GetComponentRotation();
    // Azimuth 90 puts the Sun on +X, so its light travels toward -X. That heading can be written
    // as 180 or -180, hence the absolute value; the pitch is the elevation negated.
    EXPECT_NEAR(std::fabs(Rotation.Yaw), 180.0, 1e-3) << "from the east it shines toward -X";
    EXPECT_NEAR(Rotation.Pitch, -10.0, 1e-3) << "and downward";
    // The setter stores the angles in the fields too, so a later ApplyNow keeps the new position.
    EXPECT_FLOAT_EQ(Sky->SunAzimuthDeg, 90.0f);
    EXPECT_FLOAT_EQ(Sky->SunElevationDeg, 10.0f);
}

TEST_F(VlMarsSkyTest, EarthAndPhobosMoveOnTheDomeOnly)
{
    GiveDome();
    Sky->ApplyNow();
    // Taken after ApplyNow, so it holds the default elevation of 35 and not the 5 that is set
    // next.
    const FRotator SunBefore = Sky->Sun->GetComponentRotation();
    Sky->SunElevationDeg = 5.0f; // set by name, not applied yet
    Sky->SetEarthAzEl(90, 0);
    Sky->SetPhobosAzEl(180, 45);

    // The direction travels in the colour channels, R, G and B for X, Y and Z, with visibility in
    // alpha. Azimuth 90 at elevation 0 is (1, 0, 0).
    const FLinearColor Earth = DomeVector("EarthDir");
    EXPECT_NEAR(Earth.R, 1.0, 1e-6);
    EXPECT_NEAR(Earth.G, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(Earth.A, 1.0f);
    const FLinearColor Phobos = DomeVector("PhobosDir");
    // Azimuth 180 is +Y, and 45 degrees up splits the unit length evenly, so G and B are both
    // about 0.707.
    EXPECT_NEAR(Phobos.G, std::cos(M_PI / 4), 1e-6);
    EXPECT_NEAR(Phobos.B, std::sin(M_PI / 4), 1e-6);
    // A setter that applied everything would have pushed the waiting elevation, turning the pitch
    // from -35 to -5.
    EXPECT_EQ(Sky->Sun->GetComponentRotation(), SunBefore) << "the lights wait for ApplyNow";
}

TEST_F(VlMarsSkyTest, AHiddenEarthIsMarkedOnTheDome)
{
    GiveDome();
    Sky->bEarthVisible = false;
    Sky->StarsIntensity = 0.25f;
    Sky->ApplyNow();
    // A hidden body is marked by alpha 0. Deimos keeps its 1, so the flag touches the Earth alone.
    EXPECT_FLOAT_EQ(DomeVector("EarthDir").A, 0.0f);
    EXPECT_FLOAT_EQ(DomeVector("DeimosDir").A, 1.0f);
    float Stars = 0.0f;
    ASSERT_TRUE(Sky->DomeMID->GetScalarParameterValue("StarsIntensity", Stars));
    EXPECT_FLOAT_EQ(Stars, 0.25f);
}

TEST_F(VlMarsSkyTest, TheDomeInstanceIsRemadeWhenItsSlotChanges)
{
    Sky->ApplyNow();
    EXPECT_EQ(Sky->DomeMID, nullptr) << "a dome without mesh gets nothing";
    GiveDome();
    Sky->ApplyNow();
    UMaterialInstanceDynamic* First = Sky->DomeMID;
    ASSERT_NE(First, nullptr);
    // The instance takes the place of the plain material in slot 0, and this is how a later call
    // can tell whether it is still in use.
    EXPECT_EQ(Sky->SkyDome->GetMaterial(0), First);
    // Puts the plain material back over the instance. DomeMID now points to something that the
    // dome no longer draws with.
    Sky->SkyDome->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, VlBasicShapes::MaterialPath));
    // No ApplyNow here: a dome setter alone must notice the changed slot. Otherwise the new
    // direction would go to an instance that is not on the dome.
    Sky->SetEarthAzEl(10, 10);
    ASSERT_NE(Sky->DomeMID, nullptr);
    EXPECT_EQ(Sky->SkyDome->GetMaterial(0), Sky->DomeMID);
}

TEST_F(VlMarsSkyTest, TheDomeStaysOnTheViewer)
{
    GiveDome();
    ACameraActor* Eye = World->SpawnActor<ACameraActor>(FTransform(FVector(1200, -300, 450)));
    APlayerController* Player = World->SpawnActor<APlayerController>();
    World->AddPlayerController(Player);
    // The dome follows the player's view, so the camera has to be the view target of a controller
    // that the world knows.
    Player->SetViewTarget(Eye);
    // The camera is placed after the sky has ticked: the dome follows a frame later.
    World->Tick(1.0f / 30.0f);
    World->Tick(1.0f / 30.0f);
    EXPECT_EQ(Sky->SkyDome->GetComponentLocation(), FVector(1200, -300, 450));

    Sky->bDomeFollowsCamera = false;
    // The camera jumps back to the origin and gets the same two ticks as before, so a dome that
    // still followed would have had time to move. It keeps its last place instead of returning to
    // its start.
    Eye->SetActorLocation(FVector(0, 0, 0));
    World->Tick(1.0f / 30.0f);
    World->Tick(1.0f / 30.0f);
    EXPECT_EQ(Sky->SkyDome->GetComponentLocation(), FVector(1200, -300, 450));
}

// Palettes from a palette file of the test's own.
class VlMarsSkyPaletteTest : public VlMarsSkyTest
{
protected:
    // Always the same path inside the temporary tree, so a second call replaces the palettes of
    // the first.
    void WritePalettes(std::string_view Json) { Tree.WriteFile("Content/Datos/Cielo/paletas.json", Json); }

    // A member of the fixture, so it exists before SetUp runs and is removed only after TearDown.
    FVlTempTree Tree;
};

TEST_F(VlMarsSkyPaletteTest, EachKindTakesOnlyItsOwnJsonValues)
{
    WritePalettes(R"({"prueba": {
        "SunIlluminanceLux": 20000,
        "bVolumetricDust": false,
        "bEarthVisible": 0,
        "ExposureBias": "1.5",
        "DustDiffuseColor": [0.5, 0.4, 0.3],
        "DustForwardColor": [0.5, 0.4],
        "DustAbsorptionColor": [0.1, 0.2, 0.3, 0.4, 0.9],
        "StarsIntensity": [2]
    }})");
    FLogCapture Log(false);
    // The call still succeeds although four of the eight entries are of the wrong kind and get
    // skipped.
    ASSERT_TRUE(Sky->ApplyPaletteByName("prueba"));
    EXPECT_FLOAT_EQ(Sky->SunIlluminanceLux, 20000.0f) << "a number sets a float";
    EXPECT_FALSE(Sky->bVolumetricDust) << "a JSON boolean sets a bool";
    // The 0 in the file would read as false if numbers were converted, so the flag staying true
    // shows that they are not.
    EXPECT_TRUE(Sky->bEarthVisible) << "a number is no boolean";
    EXPECT_FLOAT_EQ(Sky->ExposureBias, 0.0f) << "a string is no number";
    EXPECT_EQ(Sky->DustDiffuseColor, (FLinearColor{0.5f, 0.4f, 0.3f, 1.0f})) << "three elements: alpha 1";
    // A colour that is too short leaves the default whole; its first two elements are not written
    // either.
    EXPECT_EQ(Sky->DustForwardColor, (FLinearColor{0.62f, 0.76f, 0.95f, 1.0f})) << "two elements are ignored";
    EXPECT_EQ(Sky->DustAbsorptionColor, (FLinearColor{0.1f, 0.2f, 0.3f, 0.4f})) << "past the fourth ignored";
    EXPECT_FLOAT_EQ(Sky->StarsIntensity, 1.0f) << "an array is no number";
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 0) << "wrong kinds are skipped quietly";
    // And the palette reached the components.
    EXPECT_FLOAT_EQ(Sky->Sun->Intensity, 20000.0f);
    // DustDiffuseColor ends up as the Rayleigh colour of the atmosphere, without a separate
    // ApplyNow by the caller.
    EXPECT_EQ(Sky->Atmosphere->RayleighScattering, (FLinearColor{0.5f, 0.4f, 0.3f, 1.0f}));
    EXPECT_FALSE(Sky->Fog->bEnableVolumetricFog);
}

TEST_F(VlMarsSkyPaletteTest, AnUnknownPropertyIsNamedAndTheRestApplies)
{
    // The unknown name stands between two known ones, and both of those must still take effect.
    WritePalettes(R"({"alba": {"SunIlluminanceLux": 9000, "ColorDelCielo": [1, 0, 0], "DustAmount": 2}})");
    FLogCapture Log(false);
    // An unknown property is only a warning, so the result is true. The message gives both the
    // palette and the property, which is enough to find the typo.
    EXPECT_TRUE(Sky->ApplyPaletteByName("alba"));
    EXPECT_TRUE(Log.Contains("Cielo: la paleta 'alba' nombra una propiedad desconocida: ColorDelCielo", ELogVerbosity::Warning));
    EXPECT_FLOAT_EQ(Sky->SunIlluminanceLux, 9000.0f);
    EXPECT_FLOAT_EQ(Sky->Atmosphere->RayleighScatteringScale, 0.022f * 2.0f);
}

TEST_F(VlMarsSkyPaletteTest, AFailedPaletteSaysWhyAndChangesNothing)
{
    const struct
    {
        const char* File; // null: no file at all
        const char* Palette;
        const char* Warning;
    } Cases[] = {
        {nullptr, "alba", "Cielo: no se pudo leer "},
        {"{\"alba\": {\"SunIlluminanceLux\": 1", "alba", "Cielo: paletas.json no es JSON válido"},
        {"[{\"alba\": {}}]", "alba", "Cielo: paletas.json no es JSON válido"},
        {"{\"alba\": {\"SunIlluminanceLux\": 1}}", "ocaso", "Cielo: no existe la paleta 'ocaso'"},
        {"{\"ocaso\": [1, 2]}", "ocaso", "Cielo: no existe la paleta 'ocaso'"},
    };
    for (const auto& Case : Cases)
    {
        // Each row starts without the file of the row before. Removing a file that is not there
        // just returns false, so the first row passes through here as well.
        std::filesystem::remove(Tree.Path("Content/Datos/Cielo/paletas.json"));
        if (Case.File != nullptr)
        {
            WritePalettes(Case.File);
        }
        // A new capture for each row, so a warning from an earlier one cannot satisfy the check.
        FLogCapture Log(false);
        EXPECT_FALSE(Sky->ApplyPaletteByName(Case.Palette)) << Case.Warning;
        EXPECT_TRUE(Log.Contains(Case.Warning, ELogVerbosity::Warning)) << Case.Warning;
        // Two of the files carry an illuminance of 1, so a value applied before the failure was
        // noticed would show here. The light is checked too, since the sky must not apply
        // anything.
        EXPECT_FLOAT_EQ(Sky->SunIlluminanceLux, 55000.0f) << Case.Warning;
        EXPECT_FLOAT_EQ(Sky->Sun->Intensity, 55000.0f) << Case.Warning;
    }
}

TEST_F(VlMarsSkyPaletteTest, TheFileIsReadAgainOnEveryCall)
{
    WritePalettes(R"({"dia": {"SunIlluminanceLux": 40000}})");
    ASSERT_TRUE(Sky->ApplyPaletteByName("dia"));
    // A palette kept from the first call would leave the light at 40000.
    WritePalettes(R"({"dia": {"SunIlluminanceLux": 30000}})");
    ASSERT_TRUE(Sky->ApplyPaletteByName("dia"));
    EXPECT_FLOAT_EQ(Sky->Sun->Intensity, 30000.0f);
}

// The game's own palette file: every palette the game mode picks is there and names only
// properties of the sky.
TEST_F(VlMarsSkyTest, TheShippedPalettesCoverTheDay)
{
    for (const char* Palette :
         {"noche_fin", "alba_azul", "alba", "amanecer", "mediodia", "tarde", "ocaso_azul", "crepusculo", "noche"})
    {
        // This fixture has no temporary tree, so the sky reads the game's file. Entries of the
        // wrong kind are skipped without a warning, so this count catches unknown names and
        // missing palettes but not those.
        FLogCapture Log(false);
        EXPECT_TRUE(Sky->ApplyPaletteByName(Palette)) << Palette;
        EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 0) << Palette;
    }
}
} // namespace
