// The chapter-24 habitat as shipped: its game mode walks the crew member in, every start stands on
// a floor, and the review cameras look from open air, not from inside a wall.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Physics/CharacterMovementComponent.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameModeCap24.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlGameServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// Each test boots the whole game on the real map. SetUp prepares the project folder, starts the
// game's services, ties the world host to the frame loop and browses to the chapter's level; the
// tests then move time on through Loop or step a single character by hand.
class HabitatMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped content, seen from a project folder of the test's own (saves land there).
        const std::filesystem::path Content = std::filesystem::path(VL_PROJECT_DIR) / "Content";
        // The error code overload keeps a failed link from throwing. Its result is not read, so a
        // folder that cannot be linked shows up later, when the map or its actors are asserted.
        for (const char* Folder : {"Datos", "Maps", "Habitat", "Materials"})
        {
            std::error_code Error;
            std::filesystem::create_directory_symlink(Content / Folder, Tree.Path(std::string("Content/") + Folder), Error);
        }
        // The command line and the core ticker belong to the whole process, so whatever an earlier
        // test left in them is cleared before the game starts.
        FCommandLine::Set("");
        FTSTicker::GetCoreTicker().Reset();
        VlGameClasses::Register();
        Game->Init(VlGameServices::GetServiceClasses());
        Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
        Host.Attach(Loop);
        // A fatal failure here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(Host.Browse(VlGameOptions::Cap24Map("")));
        ASSERT_NE(Cast<AVlGameModeCap24>(World()->GetAuthGameMode()), nullptr);
    }

    // Undoes SetUp from the inside out: the world ends while its host is still attached to the
    // loop, and the game shuts down last because the world runs on its services.
    void TearDown() override
    {
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
    }

    UWorld* World() const { return Host.GetWorld(); }

    // Something blocking within a sphere of that radius around Where (the crew's own capsule aside).
    bool IsInsideSomething(const FVector& Where, double Radius) const
    {
        // The crew member is left out of the query, so a camera placed close to where the player
        // starts is not counted as blocked by them.
        return World()->OverlapBlockingTestByChannel(Where, FQuat::Identity, ECC_Camera, FCollisionShape::MakeSphere(Radius),
                                                     FCollisionQueryParams(FName("PruebaMapa"), false, Crew()));
    }

    // Looked up afresh on each call rather than kept. Null when there is no player controller or
    // when its pawn is of another class.
    AVlCrewCharacter* Crew() const
    {
        const APlayerController* Player = World()->GetFirstPlayerController();
        return Player != nullptr ? Cast<AVlCrewCharacter>(Player->GetPawn()) : nullptr;
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    // Built from Game's pointer, so it must stay declared after Game: members are constructed in
    // this order and destroyed in reverse.
    FWorldHost Host{Game.get()};
};
} // namespace

TEST_F(HabitatMap, TheCrewMemberWalksInAndStandsOnTheFloor)
{
    AVlCrewCharacter* Walker = Crew();
    ASSERT_NE(Walker, nullptr) << "chapter 24's pawn is the crew member";
    // 120 frames of 1/60 s give the walker two seconds to settle before it is measured.
    EXPECT_EQ(Loop.RunFrames(120), 120);
    EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround());
    // The floor is at height 0 and the actor's origin rests 88 above it, so any Z from 85 to 91
    // passes.
    EXPECT_NEAR(Walker->GetActorLocation().Z - 88.0, 0.0, 3.0);
    EXPECT_NEAR(Walker->GetEffectiveGravityZ(), -371.0, 1.0);
    EXPECT_FALSE(Walker->IsCameraBlocked());
}

TEST_F(HabitatMap, EveryStartStandsOnAFloorInTheOpen)
{
    // The player's own crew member stands on the first start: it leaves room for the test's.
    ASSERT_NE(Crew(), nullptr);
    Crew()->Destroy();
    Loop.RunFrames(1);
    int32_t Starts = 0;
    for (TActorIterator<APlayerStart> It(World()); It; ++It)
    {
        ++Starts;
        // This walker is spawned straight into the world, with no controller given to it here.
        // SimulateStep moves it alone, for 120 steps or two seconds, while the frame loop stands
        // still.
        AVlCrewCharacter* Walker = World()->SpawnActor<AVlCrewCharacter>(It->GetActorLocation(), It->GetActorRotation());
        ASSERT_NE(Walker, nullptr);
        for (int32_t Step = 0; Step < 120; ++Step)
        {
            Walker->SimulateStep(1.0f / 60.0f);
        }
        const FVector At = Walker->GetActorLocation();
        EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround()) << It->GetActorLabel();
        EXPECT_NEAR(At.Z - 88.0, 0.0, 3.0) << It->GetActorLabel() << ": not on top of furniture";
        // Geometry overlapping the start would shove the capsule sideways. A start at X = 100
        // whose walker ends at 101.5 fails, even if it found a floor there.
        EXPECT_NEAR(At.X, It->GetActorLocation().X, 1.0) << It->GetActorLabel() << ": not pushed out of anything";
        EXPECT_NEAR(At.Y, It->GetActorLocation().Y, 1.0) << It->GetActorLabel();
        // Removed before the next start is tried, so that one walker cannot stand in another's
        // way.
        Walker->Destroy();
    }
    // Without this count, a map with no starts would pass, since the loop would check nothing.
    EXPECT_EQ(Starts, 3);
}

TEST_F(HabitatMap, ReviewCamerasLookFromTheOpen)
{
    int32_t Cameras = 0;
    for (TActorIterator<ACameraActor> It(World()); It; ++It)
    {
        // Just the first tag is looked at, so a camera with its QA_ tag in second place is skipped
        // and not counted.
        if (!It->GetFirstTag().ToString().starts_with("QA_"))
        {
            continue;
        }
        ++Cameras;
        // A sphere of radius 10 asks for more than a clear centre point: a camera 5 away from a
        // wall fails too.
        EXPECT_FALSE(IsInsideSomething(It->GetActorLocation(), 10.0)) << It->GetFirstTag().ToString();
    }
    // A lower bound, so review cameras can be added without touching the test, while a map that
    // lost them still fails.
    EXPECT_GE(Cameras, 5);
}
