/*
 * Moves a test rover and a test antenna and checks which loops and one-shot cues the audio
 * director makes of it. A test changes a field, calls Run to let time pass, then asks HasLoop,
 * Layer or Requested. Sounds of change depend on what was seen before, so those tests run a frame
 * first to give the director a starting point. HasLoop turns false as soon as a loop is let go,
 * while Layer still finds it until its fade is over.
 */
#include "VlAudioTestWorld.h"

namespace
{
const FName SlowTracks("SFX_REVU_Orugas_Lento_Loop");
const FName FastTracks("SFX_REVU_Orugas_Rapido_Loop");
const FName AntennaMotor("SFX_Antena_Motor_Loop");

class VlRoverSoundsTest : public VlAudioDirectorTest
{
protected:
    // The base class must go first, since World and Director are used right after it. The chapter
    // starts last, when the world already has its rover and antenna. The fixture keeps ownership
    // and the world gets plain pointers from get().
    void SetUp() override
    {
        VlAudioDirectorTest::SetUp();
        WithOutput(false);
        Rover = NewObject<UVlTestRover>(nullptr);
        Antenna = NewObject<UVlTestAntenna>(nullptr);
        World->Rover = Rover.get();
        World->Antenna = Antenna.get();
        Director->HandleChapterStarted("cap12");
    }
    void TearDown() override
    {
        Rover.reset();
        Antenna.reset();
        VlAudioDirectorTest::TearDown();
    }

    TUniqueObjectPtr<UVlTestRover> Rover;
    TUniqueObjectPtr<UVlTestAntenna> Antenna;
};
} // namespace

TEST_F(VlRoverSoundsTest, TrackLoopFollowsTheRoversSpeed)
{
    Rover->SetSpeed(0.2f);
    Run(0.1);
    ASSERT_TRUE(Director->HasLoop(SlowTracks));
    // -6.02 dB is half amplitude, 20 * log10(0.5).
    EXPECT_NEAR(Layer(SlowTracks)->VolumeDb, -6.02f, 0.01f);
    EXPECT_FLOAT_EQ(Layer(SlowTracks)->LowPassHz, 2200.0f);

    Rover->SetSpeed(0.5f);
    Run(0.05);
    ASSERT_TRUE(Director->HasLoop(FastTracks));
    EXPECT_NEAR(Layer(FastTracks)->VolumeDb, 0.0f, 1e-4f);
    EXPECT_FALSE(Director->HasLoop(SlowTracks));
    ASSERT_NE(Layer(SlowTracks), nullptr);
    // The rate is in full volume per second, so 4 takes 1 / 4 = 0.25 s; the Run(0.3) below
    // outlasts it and the layer is gone.
    EXPECT_FLOAT_EQ(Layer(SlowTracks)->FadeRate, 4.0f) << "fades out over 0.25 s";
    Run(0.3);
    EXPECT_EQ(Layer(SlowTracks), nullptr);

    Rover->SetSpeed(0.02f);
    Run(0.5);
    EXPECT_FALSE(Director->HasLoop(FastTracks)) << "standing still is silent";
}

TEST_F(VlRoverSoundsTest, RoverVoicesItsAcknowledgementsAndMoodChanges)
{
    // Mood and acknowledgement are both set before the first frame, so a sound here would mean
    // that a state was taken for a change.
    Rover->Mood = EVlRevuMood::Curioso;
    Rover->bAcknowledging = true;
    Run(0.05);
    EXPECT_EQ(Requested("REVU_"), 0) << "nothing on the frame the rover is first seen";

    Rover->bAcknowledging = false;
    Run(0.05);
    Rover->bAcknowledging = true;
    Run(0.05);
    EXPECT_EQ(Requested("REVU_Acuse_"), 1);

    Rover->bAcknowledging = false;
    // Curioso comes last because the rover already has that mood; placed first it would be no
    // change and its group would stay silent.
    const std::pair<EVlRevuMood, const char*> Moods[] = {{EVlRevuMood::Afirmativo, "REVU_Contento_"},
                                                         {EVlRevuMood::Negativo, "REVU_Negativo_"},
                                                         {EVlRevuMood::Alerta, "REVU_Alerta_"},
                                                         {EVlRevuMood::Triste, "REVU_Triste_"},
                                                         {EVlRevuMood::Curioso, "REVU_Curioso_"}};
    for (const auto& [Mood, Group] : Moods)
    {
        Rover->Mood = Mood;
        Run(0.05);
        EXPECT_EQ(Requested(Group), 1) << Group;
    }
    Rover->Mood = EVlRevuMood::Atento;
    // Counts the requests of every group, so a cue under an unexpected name would be noticed too.
    const size_t Before = Director->GetRequestedCues().size();
    Run(0.05);
    EXPECT_EQ(Director->GetRequestedCues().size(), Before) << "attentive is silent";
}

TEST_F(VlRoverSoundsTest, MastServoSoundsWhenTheCameraTurnsFastAtMostOnceInACooldown)
{
    Run(0.05);
    for (int32_t Frame = 0; Frame < 20; ++Frame) // 20 degrees per second for one second
    {
        // A running sum of degrees: the speed is its growth over the frame, here 1 / 0.05 = 20
        // degrees per second.
        Rover->LookTravelDeg += 1.0f;
        Run(0.05);
    }
    EXPECT_EQ(Requested("SFX_REVU_Servo_Mastil_"), 1);
    for (int32_t Frame = 0; Frame < 10; ++Frame)
    {
        Rover->LookTravelDeg += 0.1f; // 2 degrees per second: too slow
        Run(0.05);
    }
    EXPECT_EQ(Requested("SFX_REVU_Servo_Mastil_"), 1);
}

TEST_F(VlRoverSoundsTest, ArmDigsAndPoursLater)
{
    Run(0.05);
    Rover->bArmBusy = true;
    Run(0.05);
    EXPECT_EQ(Requested("SFX_REVU_Servo_Brazo_"), 1);
    EXPECT_EQ(Requested("SFX_Regolito_Palear_"), 1);
    // The arm stays busy throughout, so the pouring hangs on the time since the digging began,
    // somewhere between 3.1 and 3.3 s, and not on the arm coming to rest.
    Run(3.1);
    EXPECT_EQ(Requested("SFX_Regolito_Verter_"), 0);
    Run(0.2);
    EXPECT_EQ(Requested("SFX_Regolito_Verter_"), 1);
}

TEST_F(VlRoverSoundsTest, AntennaMotorRunsWhileTheAntennaMovesAndStopsWithItsEndSound)
{
    Run(0.05);
    EXPECT_FALSE(Director->HasLoop(AntennaMotor)) << "first sight is no movement";
    for (int32_t Frame = 0; Frame < 10; ++Frame)
    {
        Antenna->AzimuthDeg += 0.5;
        Run(0.05);
    }
    ASSERT_TRUE(Director->HasLoop(AntennaMotor));
    EXPECT_FLOAT_EQ(Layer(AntennaMotor)->LowPassHz, 2200.0f);
    // After 0.15 s without movement the motor still runs, after 0.25 s in all it has stopped, so
    // the grace time lies between the two.
    Run(0.15);
    EXPECT_TRUE(Director->HasLoop(AntennaMotor)) << "a short pause keeps it running";
    Run(0.1);
    EXPECT_FALSE(Director->HasLoop(AntennaMotor));
    EXPECT_EQ(Requested("SFX_Antena_Motor_Fin"), 1);
}

// The watch must not leave its loops running when it stops watching.
TEST_F(VlRoverSoundsTest, LeavingTheChapterStopsTheTracksAndTheMotor)
{
    Rover->SetSpeed(0.5f);
    Run(0.05);
    // The hoist counts as movement as well as the azimuth. It changes after a first Run, because
    // the antenna's first sighting starts no motor.
    Antenna->Hoist = 0.5f;
    Run(0.05);
    ASSERT_TRUE(Director->HasLoop(FastTracks));
    ASSERT_TRUE(Director->HasLoop(AntennaMotor));

    Director->HandleChapterStarted("cap24");
    Run(0.05);
    EXPECT_FALSE(Director->HasLoop(FastTracks));
    EXPECT_FALSE(Director->HasLoop(AntennaMotor));
    // Long enough for the fades to finish, so that the layers themselves must be gone and not just
    // let go.
    Run(0.5);
    EXPECT_EQ(Layer(FastTracks), nullptr);
    EXPECT_EQ(Layer(AntennaMotor), nullptr);
}

TEST_F(VlRoverSoundsTest, LosingTheWorldStopsTheTracksAndTheMotor)
{
    Rover->SetSpeed(0.2f);
    Run(0.05);
    Antenna->ElevationDeg = 10.0;
    Run(0.05);
    ASSERT_TRUE(Director->HasLoop(SlowTracks));
    ASSERT_TRUE(Director->HasLoop(AntennaMotor));

    // The director must let its loops go although there is no longer a rover or antenna to look
    // at.
    Director->SetWorld(nullptr);
    Run(0.05);
    EXPECT_FALSE(Director->HasLoop(SlowTracks));
    EXPECT_FALSE(Director->HasLoop(AntennaMotor));
}

TEST_F(VlRoverSoundsTest, RoverLeavingThePawnStopsTheTracks)
{
    Rover->SetSpeed(0.2f);
    Run(0.05);
    // The world stays and just the rover goes, so a check for a missing world would not be enough
    // to stop the tracks.
    World->Rover = nullptr;
    Run(0.05);
    EXPECT_FALSE(Director->HasLoop(SlowTracks));
}
