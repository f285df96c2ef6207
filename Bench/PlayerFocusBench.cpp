// The player controller's own frame in a chapter-12-like site: the rover driving among 60 usable
// things and 150 blocking rocks, with a guided step pointing at one of them. One iteration is one
// UpdatePlayerFrame (mode, drive input, the view trace and the fallback scan, the hold, outlines,
// guided steps), then the camera manager's view for the next. Reports microseconds per frame.

#include "Platform/Core/GameInstance.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/PlayerCameraManager.h"
#include "Platform/World/SceneComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
class ABenchUsable : public AActor
{
    VL_OBJECT_BODY(ABenchUsable, AActor)
public:
    ABenchUsable()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Raiz"));
        CreateDefaultSubobject<UVlInteractableComponent>("Interactuable");
    }
};

class ABenchRock : public AActor
{
    VL_OBJECT_BODY(ABenchRock, AActor)
public:
    ABenchRock()
    {
        UBoxComponent* Box = CreateDefaultSubobject<UBoxComponent>("Roca");
        Box->SetBoxExtent({60, 60, 40});
        Box->SetCollisionProfileName("BlockAll");
        SetRootComponent(Box);
    }
};

void BM_PlayerControllerFrame(benchmark::State& State)
{
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    Game->Init({});
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Banco");
    auto* Player = World->SpawnActor<AVlPlayerController>();
    auto* Rover = World->SpawnActor<AVlRevuPawn>(FVector(0, 0, 100), FRotator());
    Player->Possess(Rover);
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Spread(-3000.0, 3000.0);
    for (int32_t Index = 0; Index < 60; ++Index)
    {
        World->SpawnActor<ABenchUsable>(FVector(Spread(Random), Spread(Random), 50), FRotator());
    }
    for (int32_t Index = 0; Index < 150; ++Index)
    {
        World->SpawnActor<ABenchRock>(FVector(Spread(Random), Spread(Random), 40), FRotator());
    }
    World->BeginPlay();
    Player->HandleMoveInput(FInputActionValue(FVector2D(0.3, 1.0)));

    constexpr float FrameSeconds = 1.0f / 60.0f;
    for (auto _ : State)
    {
        Player->UpdatePlayerFrame(FrameSeconds);
        Rover->StepDrive(FrameSeconds);
        Player->PlayerCameraManager->UpdateCamera(FrameSeconds);
        benchmark::DoNotOptimize(Player->FocusedInteractable.Get());
    }
    World->EndWorld(EEndPlayReason::Quit);
    World.reset();
    Game->Shutdown();
}
BENCHMARK(BM_PlayerControllerFrame)->Unit(benchmark::kMicrosecond);
} // namespace
