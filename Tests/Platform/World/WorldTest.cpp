#include "Platform/Audio/AudioDevice.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/PlayerStart.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

namespace
{
class ATestDestroyerActor : public AActor
{
    VL_OBJECT_BODY(ATestDestroyerActor, AActor)
public:
    ATestDestroyerActor() { PrimaryActorTick.bCanEverTick = true; }
    AActor* Victim = nullptr;
    void Tick(float) override
    {
        if (Victim != nullptr)
        {
            Victim->Destroy();
            Victim = nullptr;
        }
    }
};

class WorldTest : public ::testing::Test
{
protected:
    FWorldFixtureState State;
    UWorld& World() { return *State.World; }
    ATestProbeActor* SpawnProbe(const std::string& Label)
    {
        FActorSpawnParameters Parameters;
        Parameters.Label = Label;
        return World().SpawnActor<ATestProbeActor>(FTransform(FVector(1, 2, 3)), Parameters);
    }
};
} // namespace

TEST_F(WorldTest, ActorsSpawnedBeforePlayBeginTogetherInSpawnOrder)
{
    ATestProbeActor* A = SpawnProbe("A");
    ATestProbeActor* B = SpawnProbe("B");
    EXPECT_EQ(A->Constructions, 1);
    EXPECT_EQ(A->BeginPlays, 0);
    EXPECT_EQ(A->GetActorLocation(), FVector(1, 2, 3));
    World().BeginPlay();
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"begin:A", "begin:B"}));
    EXPECT_TRUE(B->HasActorBegunPlay());
    EXPECT_EQ(A->GetWorld(), &World());
    EXPECT_EQ(A->GetGameInstance(), State.Game.get());
}

TEST_F(WorldTest, ActorSpawnedInPlayingWorldBeginsPlayAtOnce)
{
    World().BeginPlay();
    ATestProbeActor* A = SpawnProbe("A");
    EXPECT_EQ(A->BeginPlays, 1);
}

TEST_F(WorldTest, DeferredSpawnBeginsPlayWhenFinished)
{
    World().BeginPlay();
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    ATestProbeActor* A = World().SpawnActor<ATestProbeActor>(FTransform::Identity, Parameters);
    A->Tags.push_back("Tarde");
    EXPECT_EQ(A->Constructions, 0);
    EXPECT_EQ(A->BeginPlays, 0);
    World().FinishSpawning(A);
    EXPECT_EQ(A->Constructions, 1);
    EXPECT_EQ(A->BeginPlays, 1);
}

TEST_F(WorldTest, SpawnRefusesClassesThatAreNotActors)
{
    EXPECT_EQ(World().SpawnActor(UGameInstance::StaticClass()), nullptr);
    EXPECT_EQ(World().SpawnActor(nullptr), nullptr);
}

TEST_F(WorldTest, DefaultLabelsNameTheClassAndDiffer)
{
    AActor* First = World().SpawnActor<ATestOtherActor>();
    AActor* Second = World().SpawnActor<ATestOtherActor>();
    EXPECT_EQ(First->GetActorLabel().rfind("TestOtherActor_", 0), 0u);
    EXPECT_NE(First->GetActorLabel(), Second->GetActorLabel());
}

TEST_F(WorldTest, DestroyedActorIsGoneAtOnceAndEndsPlayOnce)
{
    ATestProbeActor* A = SpawnProbe("A");
    SpawnProbe("B");
    World().BeginPlay();
    TWeakObjectPtr<ATestProbeActor> Weak(A);
    EXPECT_TRUE(A->Destroy());
    EXPECT_FALSE(A->Destroy());
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_EQ(Weak.Get(true)->EndPlays, 1);
    EXPECT_EQ(Weak.Get(true)->LastEndReason, EEndPlayReason::Destroyed);
    EXPECT_EQ(World().GetActors().size(), 1u);
    State.Frame();
    EXPECT_TRUE(Weak.IsStale());
    EXPECT_EQ(Weak.Get(true), nullptr);
}

TEST_F(WorldTest, ActorDestroyedDuringTickIsNotTickedAfterwards)
{
    ATestDestroyerActor* Destroyer = World().SpawnActor<ATestDestroyerActor>();
    ATestProbeActor* Victim = SpawnProbe("Victim");
    Destroyer->Victim = Victim;
    TWeakObjectPtr<ATestProbeActor> Weak(Victim);
    World().BeginPlay();
    {
        FObjectFrame::FDeferScope Frame;
        State.Frame();
        EXPECT_EQ(Weak.Get(true)->Ticks, 0);
        EXPECT_EQ(Weak.Get(true)->EndPlays, 1);
    }
    EXPECT_TRUE(Weak.IsStale());
}

TEST_F(WorldTest, IterationByClassFollowsSpawnOrderAndSkipsDestroyed)
{
    AActor* Probe1 = SpawnProbe("P1");
    World().SpawnActor<ATestOtherActor>();
    AActor* Probe2 = SpawnProbe("P2");
    AActor* Probe3 = SpawnProbe("P3");
    Probe2->Destroy();
    std::vector<AActor*> Seen;
    for (TActorIterator<ATestProbeActor> It(&World()); It; ++It)
    {
        Seen.push_back(*It);
    }
    EXPECT_EQ(Seen, (std::vector<AActor*>{Probe1, Probe3}));
    EXPECT_EQ(UGameplayStatics::GetAllActorsOfClass(Probe1, AActor::StaticClass()).size(), 3u);
    EXPECT_EQ(UGameplayStatics::GetActorOfClass(Probe1, ATestOtherActor::StaticClass())->GetClass(),
              ATestOtherActor::StaticClass());
}

TEST_F(WorldTest, TagsKeepTheirOrderAndFindActors)
{
    ACameraActor* Camera = World().SpawnActor<ACameraActor>();
    Camera->Tags = {"QA_02_alba", "PALETA:alba", "VISTA:PEON"};
    World().SpawnActor<ATestOtherActor>()->Tags = {"PALETA:alba"};
    EXPECT_EQ(Camera->GetFirstTag(), FName("QA_02_alba"));
    EXPECT_TRUE(Camera->ActorHasTag("vista:peon"));
    EXPECT_FALSE(Camera->ActorHasTag(FName()));
    EXPECT_EQ(UGameplayStatics::GetAllActorsWithTag(Camera, "PALETA:alba").size(), 2u);
}

TEST_F(WorldTest, TickIntervalGathersTheSecondsBetweenTicks)
{
    ATestProbeActor* A = SpawnProbe("A");
    A->SetActorTickInterval(0.2f);
    World().BeginPlay();
    for (int32_t Frame = 0; Frame < 25; ++Frame)
    {
        State.Frame(0.02f);
    }
    // The first frame ticks, then one tick per 0.2 s of the remaining 24 frames.
    ASSERT_EQ(A->Ticks, 3);
    EXPECT_FLOAT_EQ(A->TickDeltas[0], 0.02f);
    EXPECT_NEAR(A->TickDeltas[1], 0.2f, 1e-4f);
    EXPECT_NEAR(A->TickedSeconds, 0.42f, 1e-4f);
}

TEST_F(WorldTest, ActorsDoNotTickBeforePlayOrWhenDisabled)
{
    ATestProbeActor* A = SpawnProbe("A");
    State.Frame();
    EXPECT_EQ(A->Ticks, 0);
    World().BeginPlay();
    A->SetActorTickEnabled(false);
    State.Frame();
    EXPECT_EQ(A->Ticks, 0);
    A->SetActorTickEnabled(true);
    State.Frame();
    EXPECT_EQ(A->Ticks, 1);
    ATestOtherActor* Still = World().SpawnActor<ATestOtherActor>();
    Still->SetActorTickEnabled(true);
    EXPECT_FALSE(Still->IsActorTickEnabled());
}

TEST_F(WorldTest, PauseStopsGameTimeTimersAndOrdinaryTicks)
{
    ATestProbeActor* Ordinary = SpawnProbe("Ordinary");
    ATestProbeActor* Menu = SpawnProbe("Menu");
    Menu->PrimaryActorTick.bTickEvenWhenPaused = true;
    int32_t TimerRuns = 0;
    FTimerHandle Handle;
    World().GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++TimerRuns; }), 0.01f, true);
    World().BeginPlay();
    World().SetPaused(true);
    State.Frame(0.1f);
    EXPECT_EQ(Ordinary->Ticks, 0);
    EXPECT_EQ(Menu->Ticks, 1);
    EXPECT_EQ(TimerRuns, 0);
    EXPECT_EQ(World().GetTimeSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(World().GetRealTimeSeconds(), 0.1f);
    World().SetPaused(false);
    State.Frame(0.1f);
    EXPECT_EQ(Ordinary->Ticks, 1);
    EXPECT_GT(TimerRuns, 0);
}

TEST_F(WorldTest, EndingTheWorldEndsPlayInReverseAndStopsTimers)
{
    SpawnProbe("A");
    SpawnProbe("B");
    int32_t TimerRuns = 0;
    FTimerHandle Handle;
    World().GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++TimerRuns; }), 0.5f, false);
    World().BeginPlay();
    WorldJournal().clear();
    World().EndWorld(EEndPlayReason::LevelTransition);
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"end:B", "end:A"}));
    EXPECT_EQ(World().GetTimerManager().NumActiveTimers(), 0);
    EXPECT_EQ(World().SpawnActor<ATestOtherActor>(), nullptr);
    State.Frame(1.0f);
    EXPECT_EQ(TimerRuns, 0);
}

TEST_F(WorldTest, PausingTheGamePausesItsSoundsToo)
{
    World().BeginPlay();
    ASSERT_TRUE(UGameplayStatics::SetGamePaused(&World(), true));
    EXPECT_TRUE(UGameplayStatics::IsGamePaused(&World()));
    EXPECT_TRUE(FAudioDevice::IsGamePaused());
    ASSERT_TRUE(UGameplayStatics::SetGamePaused(&World(), false));
    EXPECT_FALSE(FAudioDevice::IsGamePaused());
}
