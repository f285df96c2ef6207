// Cost of one rover frame of collision: four vertical ground probes and one swept move of the
// rover's box body over a 256 × 256 heightfield (1 m cells) with 200 static boxes strewn on it, on
// the collision scene itself and through the world's calls on components. Target: under 0.1 ms per
// frame.

#include <benchmark/benchmark.h>

#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/HeightfieldComponent.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Core/RandomStream.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/Rotator.h"
#include "Platform/World/World.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int32_t Samples = 256;
constexpr double CellCm = 100.0;

struct FRoverSite
{
    FRoverSite()
    {
        auto Field = std::make_shared<FHeightfield>();
        Field->SamplesX = Samples;
        Field->SamplesY = Samples;
        Field->CellSizeCm = CellCm;
        Field->HeightsCm.resize(static_cast<size_t>(Samples) * Samples);
        for (int32_t Y = 0; Y < Samples; ++Y)
        {
            for (int32_t X = 0; X < Samples; ++X)
            {
                Field->HeightsCm[static_cast<size_t>(Y) * Samples + X] =
                    static_cast<float>(150.0 * std::sin(X * 0.07) * std::cos(Y * 0.05) + 40.0 * std::sin(X * 0.31 + Y * 0.23));
            }
        }
        FCollisionBody Ground;
        Ground.Shape = FCollisionBodyShape::MakeHeightfield(Field);
        Scene.AddBody(Ground);

        FRandomStream Random(1203);
        for (int32_t Index = 0; Index < 200; ++Index)
        {
            FCollisionBody Rock;
            Rock.Shape = FCollisionBodyShape::MakeBox({Random.FRandRange(20, 80), Random.FRandRange(20, 80), Random.FRandRange(20, 60)});
            const double X = Random.FRandRange(0, (Samples - 1) * CellCm);
            const double Y = Random.FRandRange(0, (Samples - 1) * CellCm);
            Rock.Location = {X, Y, Field->GetHeightAt(X, Y)};
            Rock.Rotation = FQuat(FRotator(0, Random.FRandRange(0, 360), 0));
            Scene.AddBody(Rock);
        }

        const FCollisionResponseTemplate* Pawn = UCollisionProfile::FindProfile("Pawn");
        FCollisionBody Body;
        Body.Shape = FCollisionBodyShape::MakeBox({120, 120, 40});
        Body.ObjectType = Pawn->ObjectType;
        Body.Responses = Pawn->ResponseToChannels;
        Body.Location = {12800, 12800, Field->GetHeightAt(12800, 12800) + 82.0};
        Body.ComponentKey = RoverKey();
        Rover = Scene.AddBody(Body);
        Heights = Field;
    }

    // Stands for the rover's box component: compared, never dereferenced.
    const UPrimitiveComponent* RoverKey() const { return reinterpret_cast<const UPrimitiveComponent*>(this); }

    FCollisionScene Scene;
    std::shared_ptr<const FHeightfield> Heights;
    FCollisionBodyId Rover = 0;
};
} // namespace

static void BM_RoverCollisionFrame(benchmark::State& State)
{
    FRoverSite Site;
    const FCollisionQueryFilter Ground = FCollisionQueryFilter::ByObjectType(FCollisionObjectQueryParams(ECC_WorldStatic));
    const FCollisionQueryFilter Move = FCollisionQueryFilter::ByChannel(ECC_Pawn, FCollisionResponseParams(
        UCollisionProfile::FindProfile("Pawn")->ResponseToChannels));
    FCollisionQueryParams Params("VlRevuSuelo");
    FCollisionBody Rover = *Site.Scene.FindBody(Site.Rover);
    const FVector Corners[4] = {{92, -103, 0}, {92, 103, 0}, {-92, -103, 0}, {-92, 103, 0}};
    double YawDeg = 0.0;
    for (auto _ : State)
    {
        // Drive in a wide circle at 0.8 m/s, 60 frames a second.
        YawDeg += 0.2;
        const FVector Forward = FRotator(0, YawDeg, 0).Vector();
        const FVector Desired = Rover.Location + Forward * (80.0 / 60.0);
        for (const FVector& Corner : Corners)
        {
            const FVector Turned = FRotator(0, YawDeg, 0).Vector() * Corner.X +
                                   FRotator(0, YawDeg + 90.0, 0).Vector() * Corner.Y;
            const FVector Probe = Desired + Turned;
            FHitResult Hit;
            benchmark::DoNotOptimize(Site.Scene.LineTrace(Hit, {Probe.X, Probe.Y, Rover.Location.Z + 250},
                                                          {Probe.X, Probe.Y, Rover.Location.Z - 800}, Ground, Params));
        }
        FVector Target = Desired;
        Target.Z = Site.Heights->GetHeightAt(Desired.X, Desired.Y) + 82.0;
        FCollisionQueryParams MoveParams;
        MoveParams.AddIgnoredComponent(Site.RoverKey());
        FHitResult Hit;
        benchmark::DoNotOptimize(Site.Scene.Sweep(Hit, Rover.Location, Target, FQuat(FRotator(0, YawDeg, 0)), FCollisionShape::MakeBox({120, 120, 40}), Move,
                         MoveParams));
        // Blocked or not, the rover goes on round its circle so every frame does the same work.
        Rover.Location = Target;
        Site.Scene.SetBodyPose(Site.Rover, Rover.Location, FQuat(FRotator(0, YawDeg, 0)));
    }
}
BENCHMARK(BM_RoverCollisionFrame)->Unit(benchmark::kMicrosecond);

namespace
{
class ABenchBlock : public AActor
{
    VL_OBJECT_BODY(ABenchBlock, AActor)
public:
    ABenchBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    }
    UBoxComponent* Box = nullptr;
};

class ABenchGround : public AActor
{
    VL_OBJECT_BODY(ABenchGround, AActor)
public:
    ABenchGround()
    {
        Ground = CreateDefaultSubobject<UHeightfieldComponent>("Suelo");
        SetRootComponent(Ground);
        Ground->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    }
    UHeightfieldComponent* Ground = nullptr;
};

class ABenchRover : public APawn
{
    VL_OBJECT_BODY(ABenchRover, APawn)
public:
    ABenchRover()
    {
        Body = CreateDefaultSubobject<UBoxComponent>("Colision");
        SetRootComponent(Body);
        Body->SetBoxExtent({120, 120, 40});
        Body->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    }
    UBoxComponent* Body = nullptr;
};
} // namespace

// The same frame through the world's own calls, as the rover makes it: four ground probes by object
// type and SetActorLocationAndRotation with sweep on its box component.
static void BM_RoverFrameThroughTheWorld(benchmark::State& State)
{
    FRoverSite Site;
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    World->SpawnActor<ABenchGround>()->Ground->SetHeightfield(Site.Heights);
    FRandomStream Random(1203);
    for (int32_t Index = 0; Index < 200; ++Index)
    {
        const double X = Random.FRandRange(0, (Samples - 1) * CellCm);
        const double Y = Random.FRandRange(0, (Samples - 1) * CellCm);
        ABenchBlock* Rock = World->SpawnActor<ABenchBlock>(
            FTransform(FVector(X, Y, Site.Heights->GetHeightAt(X, Y)), FRotator(0, Random.FRandRange(0, 360), 0)));
        Rock->Box->SetBoxExtent({Random.FRandRange(20, 80), Random.FRandRange(20, 80), Random.FRandRange(20, 60)});
    }
    ABenchRover* Rover = World->SpawnActor<ABenchRover>(FTransform(FVector(12800, 12800, Site.Heights->GetHeightAt(12800, 12800) + 82)));
    World->BeginPlay();
    const FVector Corners[4] = {{92, -103, 0}, {92, 103, 0}, {-92, -103, 0}, {-92, 103, 0}};
    const FCollisionQueryParams Params(FName("VlRevuSuelo"), false, Rover);
    double YawDeg = 0.0;
    for (auto _ : State)
    {
        YawDeg += 0.2;
        const FQuat Yaw(FRotator(0, YawDeg, 0));
        const FVector Location = Rover->GetActorLocation();
        const FVector Desired = Location + Yaw.GetForwardVector() * (80.0 / 60.0);
        for (const FVector& Corner : Corners)
        {
            const FVector Probe = Desired + Yaw.RotateVector(Corner);
            FHitResult Hit;
            benchmark::DoNotOptimize(World->LineTraceSingleByObjectType(Hit, {Probe.X, Probe.Y, Location.Z + 250},
                                                                        {Probe.X, Probe.Y, Location.Z - 800},
                                                                        FCollisionObjectQueryParams(ECC_WorldStatic), Params));
        }
        FHitResult Hit;
        // Teleported back onto the circle afterwards, so every frame does the same work.
        const FVector Target(Desired.X, Desired.Y, Site.Heights->GetHeightAt(Desired.X, Desired.Y) + 82.0);
        benchmark::DoNotOptimize(Rover->SetActorLocationAndRotation(Target, FRotator(0, YawDeg, 0), true, &Hit));
        Rover->SetActorLocationAndRotation(Target, FRotator(0, YawDeg, 0));
    }
    World->EndWorld(EEndPlayReason::Quit);
}
BENCHMARK(BM_RoverFrameThroughTheWorld)->Unit(benchmark::kMicrosecond);
