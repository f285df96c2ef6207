// The world's components in the picture: meshes come and go and move with their components,
// material parameters (dynamic instances included) colour them, the view target's camera frames
// them, owner-no-see hides a pawn's part from its own eyes, and the outline material blended into
// a camera outlines custom-depth primitives.

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/Render/WorldRenderFeed.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/DirectionalLightComponent.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/WorldTestActors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The picture is square, so the field of view spans the same angle both ways and the middle is
// pixel 64.
constexpr int32_t Size = 128;

// A basic cube at the actor's place.
class ATestBlock : public AActor
{
    VL_OBJECT_BODY(ATestBlock, AActor)
public:
    ATestBlock()
    {
        Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Bloque");
        SetRootComponent(Mesh);
        Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    }
    UStaticMeshComponent* Mesh = nullptr;
};

// An eye: a camera looking along +X, with a head cube round it that its owner should not see.
class ATestEye : public AActor
{
    VL_OBJECT_BODY(ATestEye, AActor)
public:
    ATestEye()
    {
        Camera = CreateDefaultSubobject<UCameraComponent>("Camara");
        SetRootComponent(Camera);
        Camera->SetFieldOfView(60.0f);
        // A lit surface against black: keep the exposure where daylight puts it.
        Camera->PostProcessSettings.bOverride_AutoExposureMinBrightness = true;
        // Equal minimum and maximum pin the exposure. If it adapted, the brightness of a test cube
        // would depend on what else is in view.
        Camera->PostProcessSettings.AutoExposureMinBrightness = 15.0f;
        Camera->PostProcessSettings.bOverride_AutoExposureMaxBrightness = true;
        Camera->PostProcessSettings.AutoExposureMaxBrightness = 15.0f;
        Head = CreateDefaultSubobject<UStaticMeshComponent>("Cabeza");
        Head->SetupAttachment(Camera);
        Head->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
        // Straight ahead on the camera's axis, so the head would cover the middle of its owner's
        // picture if it were drawn.
        Head->SetRelativeLocation(FVector(60, 0, 0));
        Head->SetRelativeScale3D(FVector(0.3, 0.3, 0.3));
        Head->SetOwnerNoSee(true);
    }
    UCameraComponent* Camera = nullptr;
    UStaticMeshComponent* Head = nullptr;
};

// The daylight of these tests. It is an actor of its own so that the night test can turn its light
// down to zero.
class ATestSun : public AActor
{
    VL_OBJECT_BODY(ATestSun, AActor)
public:
    ATestSun()
    {
        Light = CreateDefaultSubobject<UDirectionalLightComponent>("Sol");
        SetRootComponent(Light);
        Light->SetIntensity(55000.0f);
    }
    UDirectionalLightComponent* Light = nullptr;
};

FColor Tint(const FLinearColor& C, UStaticMeshComponent& Mesh)
{
    // The component gets a dynamic instance in slot 0, so colouring it leaves other cubes with the
    // same mesh asset as they were.
    UMaterialInstanceDynamic* Instance = Mesh.CreateAndSetMaterialInstanceDynamic(0);
    Instance->SetVectorParameterValue("Color", C);
    return C.ToFColorSRGB();
}

// Builds a small world with a sun, an eye and a player, wires it to an offscreen viewport, and
// lets a test change the world between pictures.
class WorldFeed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        Folder = fs::temp_directory_path() / ("vl_feed_" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, Size, Size}), EVlViewportKind::Offscreen);
        // The world is looked up through the callback instead of being passed once, and the
        // fixture must outlive the attachment because the callback captures it.
        Picture.Attach(Viewport, [this] { return State.World.get(); });
        // The sun shines from behind the eye, down along +X.
        Sun = State.World->SpawnActor<ATestSun>(FTransform(FVector(), FRotator(-40, 0, 0)));
        // The eye looks along +X from 500 units back, so an actor at the origin stands in the
        // middle of the picture.
        Eye = State.World->SpawnActor<ATestEye>(FTransform(FVector(-500, 0, 0)));
        Player = State.World->SpawnActor<APlayerController>();
        State.World->AddPlayerController(Player);
        Player->SetViewTarget(Eye);
        // Play begins once the sun, the eye and the view target are in place. Blocks that the
        // tests spawn later join a world already playing.
        State.World->BeginPlay();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the picture lets go of the viewport before the
        // viewport closes.
        Picture.Detach();
        Viewport.Close();
        FScreenshotRequest::Reset();
        fs::remove_all(Folder);
    }

    // Advances the world by a frame, then draws and saves it. Changes made to actors or materials
    // before the call therefore show in the returned image.
    FVlImage Shoot()
    {
        State.Frame();
        const std::string Path = (Folder / "toma.png").string();
        // The request has to be pending before EndFrame, or no file would be written for this
        // frame. The same path is reused for later shots.
        FScreenshotRequest::RequestScreenshot(Path, false);
        Viewport.BeginFrame();
        Viewport.EndFrame();
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image));
        return Image;
    }

    // Red must exceed twice the other channels plus 20. (200, 60, 60) passes because 200 > 140,
    // while grey (120, 120, 120) fails against 260. The added 20 keeps nearly black pixels from
    // passing.
    static bool Reddish(const FColor& C) { return C.R > 2 * C.G + 20 && C.R > 2 * C.B + 20; }

    // Members are destroyed in reverse order, so the world in State outlives the viewport and the
    // picture that read from it.
    FWorldFixtureState State;
    FVlViewport Viewport;
    FVlWorldPicture Picture;
    fs::path Folder;
    ATestSun* Sun = nullptr;
    ATestEye* Eye = nullptr;
    APlayerController* Player = nullptr;
};
} // namespace

TEST_F(WorldFeed, AMeshComponentIsDrawnWhereItIsInItsMaterialsColourUntilItGoes)
{
    ATestBlock* Block = State.World->SpawnActor<ATestBlock>(FTransform(FVector(0, 0, 0)));
    Tint(FLinearColor(0.8f, 0.05f, 0.05f), *Block->Mesh);
    const FVlImage Ahead = Shoot();
    EXPECT_TRUE(Reddish(Ahead.GetPixel(Size / 2, Size / 2))) << "the cube ahead of the camera, red";

    // At 500 units, a 60 degree view reaches 500 x tan 30, about 289 units, to each side. Y = 200
    // lies 0.69 of the way to the right edge, near pixel 108, which is also what Size * 85 / 100
    // gives.
    Block->SetActorLocation(FVector(0, 200, 0));
    const FVlImage Moved = Shoot();
    EXPECT_FALSE(Reddish(Moved.GetPixel(Size / 2, Size / 2))) << "moved out of the middle";
    EXPECT_TRUE(Reddish(Moved.GetPixel(Size * 85 / 100, Size / 2))) << "to the right of the view (+Y)";

    Block->Destroy();
    const FVlImage Gone = Shoot();
    // Checked where the cube last stood, since the middle was already empty before it was
    // destroyed.
    EXPECT_FALSE(Reddish(Gone.GetPixel(Size * 85 / 100, Size / 2))) << "a destroyed actor's mesh leaves the picture";
}

TEST_F(WorldFeed, OwnerNoSeeHidesTheHeadFromItsOwnersCameraOnly)
{
    Tint(FLinearColor(0.8f, 0.05f, 0.05f), *Eye->Head);
    EXPECT_FALSE(Reddish(Shoot().GetPixel(Size / 2, Size / 2))) << "the eye's own view";

    // The second eye stands behind the first on the same axis. Its own head must be hidden as
    // well, or that untinted cube would cover the red one.
    ATestEye* Other = State.World->SpawnActor<ATestEye>(FTransform(FVector(-900, 0, 0)));
    Player->SetViewTarget(Other);
    EXPECT_TRUE(Reddish(Shoot().GetPixel(Size / 2, Size / 2))) << "another eye sees the first one's head";
}

TEST_F(WorldFeed, TheOutlineMaterialOnTheCameraOutlinesCustomDepthPrimitives)
{
    UMaterialInterface* Outline =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/PP_VlContorno.PP_VlContorno", nullptr, LOAD_Quiet);
    ASSERT_NE(Outline, nullptr) << "the outline material ships with the game's content";
    FLinearColor Guide;
    // The expected colour is read from the material, so the test keeps working if the asset's
    // guide colour changes.
    ASSERT_TRUE(Outline->GetVectorParameterValue("ColorGuia", Guide));
    Eye->Camera->PostProcessSettings.WeightedBlendables.AddOrUpdate(Outline, 1.0f);
    ATestBlock* Block = State.World->SpawnActor<ATestBlock>(FTransform(FVector(0, 0, 0), FRotator(), FVector(0.5, 0.5, 0.5)));
    Block->Mesh->SetRenderCustomDepth(true);
    Block->Mesh->SetCustomDepthStencilValue(2);

    const FColor Wanted = Guide.ToFColorSRGB();
    auto OutlinePixels = [&](const FVlImage& Image) {
        int32_t Count = 0;
        for (const FColor& P : Image.Pixels)
        {
            // A pixel counts when its three channel differences add up to less than 60: 20 + 20 +
            // 19 counts, 20 + 20 + 20 does not. This lets slightly blended edge pixels in.
            Count += std::abs(P.R - Wanted.R) + std::abs(P.G - Wanted.G) + std::abs(P.B - Wanted.B) < 60 ? 1 : 0;
        }
        return Count;
    };
    EXPECT_GT(OutlinePixels(Shoot()), 30) << "a line of the guide colour round the cube";
    Block->Mesh->SetRenderCustomDepth(false);
    // One or two chance matches are tolerated, far below the more than 30 that an outline must
    // give.
    EXPECT_LT(OutlinePixels(Shoot()), 3) << "custom depth off: no outline";
}

TEST_F(WorldFeed, AGlowingPartsBrightnessFollowsItsMaterialEveryFrame)
{
    // Night: the lamp alone, seen at a night's exposure.
    Sun->Light->SetIntensity(0.0f);
    // The override flags were set in the eye's constructor, so changing the two values is enough.
    // They stay equal to keep the exposure pinned.
    Eye->Camera->PostProcessSettings.AutoExposureMinBrightness = 6.0f;
    Eye->Camera->PostProcessSettings.AutoExposureMaxBrightness = 6.0f;
    ATestBlock* Lamp = State.World->SpawnActor<ATestBlock>(FTransform(FVector(0, 0, 0)));
    UMaterialInstanceDynamic* Glow = Lamp->Mesh->CreateDynamicMaterialInstance(
        0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VlEmisivo.M_VlEmisivo", nullptr, LOAD_Quiet));
    ASSERT_NE(Glow, nullptr);
    Glow->SetVectorParameterValue("Color", FLinearColor(1.0f, 0.35f, 0.08f));
    Glow->SetScalarParameterValue("IntensidadCdM2", 400.0f);
    const FColor On = Shoot().GetPixel(Size / 2, Size / 2);
    // The parameter changes on the instance already in use and nothing is assigned again, so the
    // picture has to pick up its values anew for the next shot.
    Glow->SetScalarParameterValue("Encendido", 0.0f);
    const FColor Off = Shoot().GetPixel(Size / 2, Size / 2);
    EXPECT_GT(On.R, Off.R + 60) << "lit, then switched off through the same instance";

    // A faint glow, then the same through ten times the material's gain.
    Glow->SetScalarParameterValue("Encendido", 1.0f);
    // A low intensity leaves room above it. With a bright lamp both pixels could reach 255 and the
    // gain would not show.
    Glow->SetScalarParameterValue("IntensidadCdM2", 2.0f);
    Glow->SetScalarParameterValue("Ganancia", 1.0f);
    const FColor Faint = Shoot().GetPixel(Size / 2, Size / 2);
    Glow->SetScalarParameterValue("Ganancia", 10.0f);
    const FColor Gained = Shoot().GetPixel(Size / 2, Size / 2);
    EXPECT_GT(Gained.R, Faint.R + 40) << "faint " << int(Faint.R) << ", with the gain " << int(Gained.R);
}

TEST_F(WorldFeed, APrimitiveEntersThePictureWhereItStandsSoItHasNotMoved)
{
    // Without this shot the block would arrive with the first frame, and its entry into a running
    // picture would go untested.
    Shoot(); // the picture's frames have begun
    ATestBlock* Block = State.World->SpawnActor<ATestBlock>(FTransform(FVector(0, 60, 20)));
    Shoot();
    // Counts the slots in use that have a recorded move. The sun and the eye stand still as well,
    // so the whole scene must give zero.
    const auto MovedSlots = [this] {
        int32_t Moved = 0;
        for (const FVlRenderScene::FSlot& Slot : Picture.GetFeed()->GetScene().GetSlots())
        {
            Moved += Slot.bUsed && Slot.MovedFrame != 0 ? 1 : 0;
        }
        return Moved;
    };
    EXPECT_EQ(MovedSlots(), 0) << "placed where it was spawned: its shadow counts as still at once";
    // The same block goes from Y = 60 to Y = 120. The move is noticed during the next Shoot, so
    // counting comes after it.
    Block->SetActorLocation(FVector(0, 120, 20));
    Shoot();
    EXPECT_GT(MovedSlots(), 0) << "a real move counts";
}
