// The rover as the player sees it from its chase camera, drawn offscreen on a regolith plain at
// dusk: the body stands out from the ground and its ring light glows brighter than its chassis.

#include "Vantorell/Characters/VlRevuPawn.h"

#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/RenderMath.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/Render/WorldRenderFeed.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/MinimalViewInfo.h"
#include "Platform/World/PlaceableActors.h"
#include "Platform/World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Size = 512;
constexpr float Frame = 1.0f / 30.0f;

double Luma(const FColor& C)
{
    return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B;
}

// The collision floor the rover sits on (not drawn: shapes have no picture).
class AShotFloor : public AActor
{
    VL_OBJECT_BODY(AShotFloor, AActor)
public:
    AShotFloor()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Suelo");
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        Box->SetCollisionObjectType(ECC_WorldStatic);
        Box->SetBoxExtent({6000, 6000, 50});
    }
    UBoxComponent* Box = nullptr;
};

class RoverShot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        Folder = fs::temp_directory_path() / ("vl_revu_" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, Size, Size}), EVlViewportKind::Offscreen);
        World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
        World->SpawnActor<AShotFloor>(FTransform(FVector(0, 0, -50)));
        // The regolith plain, drawn.
        auto* Ground = World->SpawnActor<AStaticMeshActor>(FTransform(FVector(0, 0, 0)));
        UStaticMeshComponent* Plane = Ground->GetStaticMeshComponent();
        Plane->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane"));
        Plane->SetRelativeScale3D({120, 120, 1});
        Plane->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_Regolito.M_Regolito"));
        Plane->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        // A low evening sun from the west, behind the rover's left.
        auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 500), FRotator(-12, 20, 0));
        Sun->GetComponent()->SetIntensity(SunLux);
        World->BeginPlay();
        Rover = World->SpawnActor<AVlRevuPawn>(FVector(0, 0, 120), FRotator(0, 0, 0));
        Rover->SetExteriorView(true);
        Feed = std::make_unique<FVlWorldRenderFeed>(*World);
        Viewport.SetSceneSource([this](FVlSceneView& Out) {
            Feed->Update(Out);
            FMinimalViewInfo Camera;
            Rover->ExteriorCamera->GetCameraView(0.0f, Camera);
            Feed->MakeView(Camera, Rover, Out);
            View = Out;
            return &Feed->GetScene();
        });
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        Feed.reset();
        if (World)
        {
            World->EndWorld(EEndPlayReason::Quit);
        }
        Viewport.Close();
        if (std::getenv("VL_KEEP_SHOTS") == nullptr)
        {
            fs::remove_all(Folder);
        }
    }

    // Frames of world time; the chase camera's lag settles and the exposure adapts.
    void Run(int32_t Frames)
    {
        for (int32_t Index = 0; Index < Frames; ++Index)
        {
            World->Tick(Frame);
            Viewport.BeginFrame();
            Viewport.EndFrame();
        }
    }

    FVlImage Shoot(const std::string& Name)
    {
        const std::string Path = (Folder / Name).string();
        FScreenshotRequest::RequestScreenshot(Path, false);
        Viewport.BeginFrame();
        Viewport.EndFrame();
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image)) << Path;
        return Image;
    }

    // Where a world point lands in the last drawn view; off the picture when behind the eye.
    bool Project(const FVector& Point, int32_t& OutX, int32_t& OutY) const
    {
        const VlRenderMath::FBasis B = VlRenderMath::Basis(View.Rotation);
        const FVlMat4 VP = VlRenderMath::InfinitePerspective(View.FieldOfViewDeg, 1.0, View.NearClipCm) *
                           VlRenderMath::LookAlong(View.Location, B.Forward, B.Right, B.Up);
        if ((Point - View.Location).Dot(B.Forward) <= 0.0)
        {
            return false;
        }
        const FVector Ndc = VP.TransformPosition(Point);
        OutX = static_cast<int32_t>((Ndc.X + 1) * 0.5 * Size);
        OutY = static_cast<int32_t>((1 - Ndc.Y) * 0.5 * Size);
        return OutX >= 0 && OutY >= 0 && OutX < Size && OutY < Size;
    }

    // The brightest luma within Radius pixels of a world point.
    double BrightestNear(const FVlImage& Image, const FVector& Point, int32_t Radius) const
    {
        int32_t X = 0, Y = 0;
        if (!Project(Point, X, Y))
        {
            return -1.0;
        }
        double Best = 0.0;
        for (int32_t Dy = -Radius; Dy <= Radius; ++Dy)
        {
            for (int32_t Dx = -Radius; Dx <= Radius; ++Dx)
            {
                const int32_t PX = std::clamp(X + Dx, 0, Size - 1), PY = std::clamp(Y + Dy, 0, Size - 1);
                Best = std::max(Best, Luma(Image.GetPixel(PX, PY)));
            }
        }
        return Best;
    }

    static constexpr float SunLux = 2000.0f;
    fs::path Folder;
    FVlViewport Viewport;
    TUniqueObjectPtr<UWorld> World;
    std::unique_ptr<FVlWorldRenderFeed> Feed;
    AVlRevuPawn* Rover = nullptr;
    FVlSceneView View;
};
} // namespace

TEST_F(RoverShot, RoverStandsOutFromTheGroundAndItsRingLightOutshinesTheChassis)
{
    // 50 frames: the chase camera has settled, and the attentive ring is on its first beat again
    // (1.67 s into its 1.6 s double beat).
    Run(50);
    const FVlImage WithRover = Shoot("revu.png");
    ASSERT_EQ(WithRover.Width, Size);

    // The rover's pixels: those that change when it is taken out of the picture.
    Rover->SetActorHiddenInGame(true);
    Run(1);
    const FVlImage Without = Shoot("suelo.png");
    int32_t Changed = 0;
    for (int32_t Y = 0; Y < Size; ++Y)
    {
        for (int32_t X = 0; X < Size; ++X)
        {
            const FColor A = WithRover.GetPixel(X, Y), B = Without.GetPixel(X, Y);
            Changed += std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) > 30;
        }
    }
    EXPECT_GT(Changed, Size * Size / 50) << "the rover covers a good part of the chase view and differs from the ground";

    const UStaticMeshComponent* Ring = Rover->FindPart(FName("SM_REVU_AnilloLuz"));
    const UStaticMeshComponent* Chassis = Rover->FindPart(FName("SM_REVU_Chasis"));
    ASSERT_NE(Ring, nullptr);
    ASSERT_NE(Chassis, nullptr);
    const double RingLuma = BrightestNear(WithRover, Ring->GetComponentLocation(), 3);
    // The chassis's top, at its middle.
    const double ChassisLuma =
        BrightestNear(WithRover, Chassis->GetComponentTransform().TransformPosition({-40, 0, 115}), 2);
    EXPECT_GT(RingLuma, ChassisLuma + 20) << "ring " << RingLuma << " against chassis " << ChassisLuma;
}
