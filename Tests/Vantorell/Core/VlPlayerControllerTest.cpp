// The player controller driven as a player drives it: keys and sticks through the scripted input
// driver, the frame loop, the local player's contexts and the controller's tick.

#include "Vantorell/Core/VlPlayerTestWorld.h"

#include "Platform/Input/Key.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A line long enough to be playing for the whole test.
void PlayLongLine(UVlNarrativeSubsystem& Story)
{
    // At 60 s the line would need 240 frames of 0.25 s to run out, so a line that is gone was
    // ended by a key.
    FVlDialogueLine Line;
    Line.SpeakerId = "revu";
    Line.Text = FText::FromString("Kit listo.");
    Line.DurationSeconds = 60.0f;
    Story.EnqueueLine(Line);
}

using VlPlayerControllerTest = VlPlayerTestWorld;
} // namespace

TEST_F(VlPlayerControllerTest, WalkingPawnGetsTheWalkingContextsAndACapturedMouse)
{
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
    // The mode's own context sits above the global one, which is at 0; -1 is expected for a
    // context the mode does not use.
    EXPECT_EQ(PriorityOf(Player->ContextGlobal.get()), 0);
    EXPECT_EQ(PriorityOf(Player->ContextCrew.get()), 1);
    EXPECT_EQ(PriorityOf(Player->ContextRevu.get()), -1);
    EXPECT_EQ(PriorityOf(Player->ContextInterface.get()), -1);
    EXPECT_FALSE(Player->ShouldShowMouseCursor());
    EXPECT_EQ(Player->GetInputMode(), EVlInputMode::GameOnly);
    EXPECT_TRUE(Client.GetViewport().IsMouseCaptured());
}

TEST_F(VlPlayerControllerTest, MoveKeysAddUpAndTheirReleaseClearsTheMove)
{
    // X is right and Y is forward: W (0, 1) with A (-1, 0) gives (-1, 1), the plain sum, not
    // scaled to length 1. Each case ends with its keys up, so nothing carries over.
    struct FCase
    {
        std::vector<FKey> Keys;
        FVector2D Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {{EKeys::W}, {0, 1}, "W is forward"},
        {{EKeys::S}, {0, -1}, "S is back"},
        {{EKeys::D}, {1, 0}, "D is right"},
        {{EKeys::W, EKeys::A}, {-1, 1}, "W with A: forward and left at once"},
    };
    for (const FCase& Case : Cases)
    {
        Frame([&Case](FVlScriptedInput& S) {
            for (const FKey& Key : Case.Keys)
            {
                S.PressKey(Key);
            }
        });
        EXPECT_EQ(Player->GetMoveInput(), Case.Expected) << Case.Why;
        Frame([&Case](FVlScriptedInput& S) {
            for (const FKey& Key : Case.Keys)
            {
                S.ReleaseKey(Key);
            }
        });
        EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0)) << Case.Why;
    }
}

TEST_F(VlPlayerControllerTest, LeftStickRestNoiseDoesNotMove)
{
    // The noise has a length of about 0.17 and must read as exactly zero, while a full push still
    // reads as exactly 1: the dead zone must not shorten the stick's range.
    Frame(Stick(EKeys::Gamepad_Left2D, {0.12, 0.12}));
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0));
    Frame(Stick(EKeys::Gamepad_Left2D, {0.0, 1.0}));
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 1));
}

TEST_F(VlPlayerControllerTest, WalkingFollowsTheLookHeadingAtMostFullSpeed)
{
    auto* Walker = Cast<AVlTestWalker>(Player->GetPawn());
    ASSERT_NE(Walker, nullptr);
    // With yaw 90 the heading is +Y and right is -X. The pitch of -30 must be left out, or W would
    // give 0.87 along Y and -0.5 downwards.
    Player->SetControlRotation(FRotator(-30.0, 90.0, 0.0));
    Frame(Press(EKeys::W));
    EXPECT_TRUE(Walker->LastMovementInput.Equals(FVector(0, 1, 0), 1e-6)) << "facing +Y, looking down, walks level";
    Frame(Press(EKeys::D));
    // W is still down, so D adds to it: (0, 1) plus (-1, 0) has length 1.41 and is cut back to 1,
    // about 0.707 on each axis.
    const double Half = std::sqrt(0.5);
    EXPECT_TRUE(Walker->LastMovementInput.Equals(FVector(-Half, Half, 0), 1e-6)) << "forward and right, no faster";
    Frame(Release(EKeys::W));
    Frame(Release(EKeys::D));
    EXPECT_TRUE(Walker->LastMovementInput.IsZero());
}

TEST_F(VlPlayerControllerTest, MouseTurnsTheWalkersViewWithinThePitchLimit)
{
    // At 0.12 degrees a unit, 100 units turn 12 degrees; 1000 units go far past the pitch limit
    // and must stop at 85.
    Frame([](FVlScriptedInput& S) { S.MoveMouse(100, 1000); });
    const FRotator View = Player->GetControlRotation();
    EXPECT_NEAR(View.Yaw, 12.0, 1e-4);
    EXPECT_NEAR(View.Pitch, 85.0, 0.01);
}

TEST_F(VlPlayerControllerTest, EscapePausesGameAndClockAndTheInterfaceKeyResumes)
{
    // The two keys can differ because the pause swaps the walking context for the interface's,
    // which has its own back key. Every case leaves the game running, since the next one begins by
    // pausing it.
    struct FCase
    {
        FKey PauseKey;
        FKey ResumeKey;
        const char* Why;
    };
    const FCase Cases[] = {
        {EKeys::Escape, EKeys::Escape, "Escape pauses, then the interface's back key resumes"},
        {EKeys::P, EKeys::P, "P toggles both ways"},
        {EKeys::Gamepad_Special_Right, EKeys::Gamepad_FaceButton_Right, "the pad's start pauses, B resumes"},
    };
    for (const FCase& Case : Cases)
    {
        Tap(Case.PauseKey);
        // Stops the test here, because after a failed pause the resume key could pause the game
        // and turn the later checks round.
        ASSERT_TRUE(Player->IsGamePausedByPlayer()) << Case.Why;
        EXPECT_TRUE(World()->IsPaused()) << Case.Why;
        EXPECT_TRUE(Clock()->IsPaused()) << Case.Why;
        EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Interfaz) << Case.Why;
        EXPECT_EQ(PriorityOf(Player->ContextInterface.get()), 2) << Case.Why;
        EXPECT_EQ(PriorityOf(Player->ContextCrew.get()), -1) << Case.Why;
        EXPECT_TRUE(Player->ShouldShowMouseCursor()) << Case.Why;
        EXPECT_EQ(Player->GetInputMode(), EVlInputMode::GameAndUI) << Case.Why;
        // Read once the pause has begun; the four frames after it, 1 s in all, must add nothing,
        // hence the exact comparison.
        const double Paused = Clock()->GetMissionSeconds();
        Frames(4);
        EXPECT_EQ(Clock()->GetMissionSeconds(), Paused) << Case.Why << ": mission time stands still";

        Tap(Case.ResumeKey);
        EXPECT_FALSE(Player->IsGamePausedByPlayer()) << Case.Why;
        EXPECT_FALSE(World()->IsPaused()) << Case.Why;
        EXPECT_FALSE(Clock()->IsPaused()) << Case.Why;
        EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante) << Case.Why;
        EXPECT_FALSE(Player->ShouldShowMouseCursor()) << Case.Why;
        Frame();
        EXPECT_GT(Clock()->GetMissionSeconds(), Paused) << Case.Why << ": mission time runs again";
    }
}

TEST_F(VlPlayerControllerTest, WhilePausedMoveKeysDoNothing)
{
    Tap(EKeys::P);
    Frame(Press(EKeys::W));
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0));
    // W is let go before the game resumes, so that the last press is a new one; a key held through
    // the pause does not count.
    Frame(Release(EKeys::W));
    Tap(EKeys::P);
    Frame(Press(EKeys::W));
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 1));
}

TEST_F(VlPlayerControllerTest, RoverOnlyKeysDoNothingWhileWalking)
{
    // The fine key works while aiming, when the rover's context is applied. On foot that context
    // is not, so the same press must do nothing.
    Frame(Press(EKeys::LeftShift));
    EXPECT_FALSE(Player->IsFineAimHeld());
    Frame(Release(EKeys::LeftShift));
}

TEST_F(VlPlayerControllerTest, AimingTakesTheMoveKeysAndThePauseKeyLeavesIt)
{
    AVlBaseAntenna* Antenna = SpawnAimableAntenna();
    // The mode changes at once, without a frame in between. Aiming on foot borrows the rover's
    // context and shows the cursor.
    Player->SetAimAntenna(Antenna);
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Apuntar);
    EXPECT_EQ(PriorityOf(Player->ContextRevu.get()), 1);
    EXPECT_TRUE(Player->ShouldShowMouseCursor());
    EXPECT_EQ(Player->GetInputMode(), EVlInputMode::GameAndUI);

    // W raises the dish at 8 degrees a second, 0.8 with the fine key; frames are 0.25 s.
    double Elevation = Antenna->GetAimElevationDeg();
    // One frame gives 8 * 0.25 = 2.0 degrees. W stays down, so the elevation is read again before
    // the fine key: 0.8 * 0.25 = 0.2 for that frame alone.
    Frame(Press(EKeys::W));
    EXPECT_NEAR(Antenna->GetAimElevationDeg() - Elevation, 2.0, 1e-4);
    Elevation = Antenna->GetAimElevationDeg();
    Frame(Press(EKeys::LeftShift));
    EXPECT_NEAR(Antenna->GetAimElevationDeg() - Elevation, 0.2, 1e-4);
    const FRotator Before = Player->GetControlRotation();
    Frame([](FVlScriptedInput& S) { S.MoveMouse(200, 0); });
    EXPECT_EQ(Player->GetControlRotation(), Before) << "the mouse does not look while aiming";

    // W and the fine key are still down when aiming ends. The move must be cleared with the mode,
    // or the held W would walk the pawn or go on raising the dish.
    Frame(Press(EKeys::Escape));
    EXPECT_FALSE(Player->IsAiming());
    EXPECT_FALSE(Player->IsGamePausedByPlayer()) << "the first press only leaves aiming";
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0));
    Elevation = Antenna->GetAimElevationDeg();
    Frames(2);
    EXPECT_EQ(Antenna->GetAimElevationDeg(), Elevation);
}

TEST_F(VlPlayerControllerTest, AimingEndsOnTheInteractKeyOrWhenTheAntennaMovesOn)
{
    AVlBaseAntenna* Antenna = SpawnAimableAntenna();
    Player->SetAimAntenna(Antenna);
    Tap(EKeys::E);
    EXPECT_FALSE(Player->IsAiming());

    Player->SetAimAntenna(Antenna);
    // The flag takes the antenna past its aiming stage; the frame gives the controller a tick in
    // which to notice and leave aiming.
    GetNarrativeSubsystem(Game.get())->SetFlag("reto_apuntar_y_esperar_resuelto");
    Frame();
    EXPECT_FALSE(Player->IsAiming()) << "aimed: the antenna sends next";
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
}

TEST_F(VlPlayerControllerTest, SkipKeyEndsThePlayingLineWithoutADisplay)
{
    UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(Game.get());
    ASSERT_NE(Story, nullptr);
    // The line is active as soon as it is queued, with no frame run. With no display to ask, the
    // skip key acts on the story directly.
    PlayLongLine(*Story);
    ASSERT_TRUE(Story->HasActiveLine());
    Tap(EKeys::SpaceBar);
    EXPECT_FALSE(Story->HasActiveLine());

    PlayLongLine(*Story);
    Tap(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Story->HasActiveLine()) << "the pad's B skips outside the interface";
}

TEST_F(VlPlayerControllerTest, InTheInterfaceThePadsBCancelsInsteadOfSkipping)
{
    UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(Game.get());
    // The pause comes first, so the interface context is already on top at 2 when the button is
    // pressed. Only one of the button's two meanings may act.
    Tap(EKeys::P);
    PlayLongLine(*Story);
    Tap(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Player->IsGamePausedByPlayer()) << "B closed the pause";
    EXPECT_TRUE(Story->HasActiveLine()) << "and did not skip the line";
}

namespace
{
class VlPlayerDrivesRoverTest : public VlPlayerTestWorld
{
protected:
    VlPlayerDrivesRoverTest() : VlPlayerTestWorld(AVlRevuPawn::StaticClass()) {}
    // Looks the pawn up on each call and is null if the player has another kind of pawn, which the
    // first test below rules out.
    AVlRevuPawn* Rover() const { return Cast<AVlRevuPawn>(Player->GetPawn()); }
};
} // namespace

TEST_F(VlPlayerDrivesRoverTest, DrivingTheRoverUsesItsContextsAndCapturesTheMouse)
{
    ASSERT_NE(Rover(), nullptr);
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Revu);
    EXPECT_EQ(PriorityOf(Player->ContextGlobal.get()), 0);
    EXPECT_EQ(PriorityOf(Player->ContextRevu.get()), 1);
    EXPECT_EQ(PriorityOf(Player->ContextCrew.get()), -1);
    EXPECT_FALSE(Player->ShouldShowMouseCursor());
    EXPECT_EQ(Player->GetInputMode(), EVlInputMode::GameOnly);
}

TEST_F(VlPlayerDrivesRoverTest, WDrivesForwardAndDTurnsRightOnTheSpot)
{
    const FVector Start = Rover()->GetActorLocation();
    const double StartYaw = Rover()->GetActorRotation().Yaw;
    // W is down for nine frames, 2.25 s: enough to drive more than 50 cm, while the sideways drift
    // must stay within 1 cm.
    Frame(Press(EKeys::W));
    Frames(8);
    Frame(Release(EKeys::W));
    const FVector Driven = Rover()->GetActorLocation() - Start;
    EXPECT_GT(Driven.X, 50.0) << "the rover faces +X and drives that way";
    EXPECT_NEAR(Driven.Y, 0.0, 1.0);
    EXPECT_NEAR(Rover()->GetActorRotation().Yaw, StartYaw, 0.5);

    // Three seconds to come to rest. Leftover speed would carry the rover on during the turn and
    // spoil the check that it turns on the spot.
    Frames(12);
    const FVector Stopped = Rover()->GetActorLocation();
    ASSERT_NEAR(Rover()->GetForwardSpeed(), 0.0f, 1e-4) << "released, it comes to rest";
    Frame(Press(EKeys::D));
    Frames(8);
    Frame(Release(EKeys::D));
    // Normalising the difference keeps it a small signed angle even if the heading wraps past 180
    // on the way.
    EXPECT_GT(FRotator::NormalizeAxis(Rover()->GetActorRotation().Yaw - StartYaw), 10.0) << "D turns right: yaw grows";
    const FVector Turned = Rover()->GetActorLocation();
    EXPECT_LT(std::hypot(Turned.X - Stopped.X, Turned.Y - Stopped.Y), 1.0) << "on the spot";
}

TEST_F(VlPlayerDrivesRoverTest, VAndThePadsTopButtonSwitchTheView)
{
    ASSERT_FALSE(Rover()->IsExteriorView());
    Tap(EKeys::V);
    EXPECT_TRUE(Rover()->IsExteriorView());
    Tap(EKeys::Gamepad_FaceButton_Top);
    EXPECT_FALSE(Rover()->IsExteriorView());
}

TEST_F(VlPlayerDrivesRoverTest, PausedTheRoverGetsNoDriveAndTheKeysReachTheInterface)
{
    Frame(Press(EKeys::W));
    Frames(4);
    // Escape is kept down here, so it must be released before the tap below can count as a new
    // press. W is not released at all in this test.
    Frame(Press(EKeys::Escape));
    ASSERT_EQ(Player->GetControlMode(), EVlControlMode::Interfaz);
    const FVector Paused = Rover()->GetActorLocation();
    Frames(4);
    EXPECT_EQ(Rover()->GetActorLocation(), Paused) << "the world stands still under the pause";
    Frame(Release(EKeys::Escape));
    Tap(EKeys::Escape);
    ASSERT_EQ(Player->GetControlMode(), EVlControlMode::Revu);
    // The rover had speed when the pause began, so it gets 3 s to lose it. If the held W still
    // counted, it would be driving at the end.
    Frames(12);
    EXPECT_NEAR(Rover()->GetForwardSpeed(), 0.0f, 1e-4) << "W held through the pause counts only once pressed again";
}

TEST_F(VlPlayerDrivesRoverTest, MouseAndRightStickTurnTheMastButOnlyTheStickWhileAiming)
{
    Frame([](FVlScriptedInput& S) { S.MoveMouse(100, 50); });
    EXPECT_NEAR(Rover()->GetLookYawDeg(), 12.0, 1e-3);
    Frame(Stick(EKeys::Gamepad_Right2D, {1.0, 0.0}));
    // Back to the centre, so that the stick counts for one frame only: 90 * 0.25 = 22.5 degrees on
    // top of the mouse's 12 makes 34.5. The mouse turns by angle per unit, the stick by angle per
    // second.
    Frame(Stick(EKeys::Gamepad_Right2D, {0.0, 0.0}));
    EXPECT_NEAR(Rover()->GetLookYawDeg(), 12.0 + 90.0 * FrameSeconds, 1e-3) << "full stick for one frame";

    Player->SetAimAntenna(SpawnAimableAntenna());
    const float Yaw = Rover()->GetLookYawDeg();
    Frame([](FVlScriptedInput& S) { S.MoveMouse(100, 0); });
    EXPECT_EQ(Rover()->GetLookYawDeg(), Yaw);
    Frame(Stick(EKeys::Gamepad_Right2D, {1.0, 0.0}));
    EXPECT_GT(Rover()->GetLookYawDeg(), Yaw);
}

TEST_F(VlPlayerDrivesRoverTest, AimingStopsTheRoverAndLeavingItReturnsToDriving)
{
    Frame(Press(EKeys::W));
    Frames(4);
    ASSERT_GT(Rover()->GetForwardSpeed(), 0.1f);
    AVlBaseAntenna* Antenna = SpawnAimableAntenna();
    Player->SetAimAntenna(Antenna);
    Frames(12);
    EXPECT_NEAR(Rover()->GetForwardSpeed(), 0.0f, 1e-4) << "the rover stands while its controls aim";
    // The first press was for driving. Releasing and pressing again makes a new press that belongs
    // to aiming, with the elevation read just before it.
    Frame(Release(EKeys::W));
    const double Elevation = Antenna->GetAimElevationDeg();
    Frame(Press(EKeys::W));
    EXPECT_GT(Antenna->GetAimElevationDeg(), Elevation) << "W raises the dish instead";
    Frame(Release(EKeys::W));
    // W is up before aiming ends, so no key is held when driving returns. P only leaves aiming
    // here, as Escape does on foot.
    Tap(EKeys::P);
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Revu);
    EXPECT_FALSE(Player->IsGamePausedByPlayer());
}

namespace
{
class VlPlayerWalksCrewTest : public VlPlayerTestWorld
{
protected:
    VlPlayerWalksCrewTest() : VlPlayerTestWorld(AVlCrewCharacter::StaticClass()) {}
};
} // namespace

TEST_F(VlPlayerWalksCrewTest, TheCrewMemberWalksWithTheWalkingContextAndLooksWithinItsLimit)
{
    ASSERT_NE(Cast<AVlCrewCharacter>(Player->GetPawn()), nullptr);
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
    EXPECT_EQ(PriorityOf(Player->ContextCrew.get()), 1);
    EXPECT_EQ(PriorityOf(Player->ContextRevu.get()), -1);
    Frame(Press(EKeys::LeftShift));
    EXPECT_FALSE(Player->IsFineAimHeld()) << "no fine aiming on foot";
    Frame(Release(EKeys::LeftShift));

    const double StartYaw = Player->GetControlRotation().Yaw;
    Frame([](FVlScriptedInput& S) { S.MoveMouse(100, 1000); });
    // Only a clear turn is asked for, in either direction; the pitch must stop at the same 85
    // degrees as the test walker's.
    EXPECT_GT(std::abs(FRotator::NormalizeAxis(Player->GetControlRotation().Yaw - StartYaw)), 5.0);
    EXPECT_NEAR(Player->GetControlRotation().Pitch, 85.0, 0.01);
}
