// World transforms of a deep scene graph: 2,000 scene components six levels deep on one actor.
// A move marks the moved part's subtree dirty; reading every component's world transform then
// recomputes only that subtree. Targets: one depth-3 move refreshed in under 0.05 ms, a root move
// in under 0.2 ms.

#include "Platform/Core/GameInstance.h"
#include "Platform/World/Actor.h"
#include "Platform/World/SceneComponent.h"
#include "Platform/World/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Components per level, top to bottom: six levels, 2,000 in all.
constexpr int32_t LevelSizes[] = {1, 5, 25, 125, 625, 1219};

class ABenchGraphActor : public AActor
{
    VL_OBJECT_BODY(ABenchGraphActor, AActor)
public:
    ABenchGraphActor() = default;
};

struct FGraph
{
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    TUniqueObjectPtr<UWorld> World;
    std::vector<std::vector<USceneComponent*>> Levels;
    std::vector<USceneComponent*> All;

    FGraph()
    {
        Game->Init({});
        World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Banco");
        AActor* Actor = World->SpawnActor<ABenchGraphActor>();
        int32_t Made = 0;
        for (const int32_t Size : LevelSizes)
        {
            std::vector<USceneComponent*> Level;
            for (int32_t Index = 0; Index < Size; ++Index)
            {
                USceneComponent* Component = Actor->NewComponent<USceneComponent>(FName("Parte_" + std::to_string(Made++)));
                if (!Levels.empty())
                {
                    const std::vector<USceneComponent*>& Parents = Levels.back();
                    Component->SetupAttachment(Parents[static_cast<size_t>(Index) % Parents.size()]);
                }
                else
                {
                    Actor->SetRootComponent(Component);
                }
                Component->SetRelativeLocation(FVector(10.0, Index * 1.0, 5.0));
                Component->SetRelativeRotation(FRotator(1.0, Index * 3.0, 0.5));
                Component->RegisterComponent();
                Level.push_back(Component);
                All.push_back(Component);
            }
            Levels.push_back(std::move(Level));
        }
        RefreshAll();
    }

    // What a scene does once per frame: read every world transform (clean ones cost a check).
    double RefreshAll() const
    {
        double Sum = 0.0;
        for (const USceneComponent* Component : All)
        {
            Sum += Component->GetComponentTransform().GetLocation().X;
        }
        return Sum;
    }
};

void MoveAndRefresh(benchmark::State& State, int32_t Depth)
{
    FGraph Graph;
    USceneComponent* Moved = Graph.Levels[static_cast<size_t>(Depth)].front();
    std::vector<USceneComponent*> Subtree;
    Moved->GetChildrenComponents(true, Subtree);
    double Offset = 0.0;
    for (auto _ : State)
    {
        Offset = Offset > 100.0 ? 0.0 : Offset + 1.0;
        Moved->SetRelativeLocation(FVector(10.0, Offset, 5.0));
        benchmark::DoNotOptimize(Graph.RefreshAll());
    }
    State.counters["components"] = static_cast<double>(Graph.All.size());
    State.counters["recomputed"] = static_cast<double>(Subtree.size() + 1);
}

void BM_MoveAtDepth3(benchmark::State& State)
{
    MoveAndRefresh(State, 3);
}

void BM_MoveAtRoot(benchmark::State& State)
{
    MoveAndRefresh(State, 0);
}
} // namespace

BENCHMARK(BM_MoveAtDepth3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveAtRoot)->Unit(benchmark::kMicrosecond);
