#pragma once

// Stand-ins for the world, the rover and the base antenna that the audio director reads, and a
// fixture with every service of the game and the director ticked by hand.

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/RecordingAudioBackend.h"
#include "Platform/Audio/SoundAssets.h"
#include "Platform/Core/Object.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Audio/VlAudioWorld.h"
#include "Support/VlChapterDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

class UVlTestRover : public UObject, public IVlRoverSoundSource
{
    VL_OBJECT_BODY(UVlTestRover, UObject)
public:
    float LeftSpeed = 0.0f;
    float RightSpeed = 0.0f;
    bool bAcknowledging = false;
    EVlRevuMood Mood = EVlRevuMood::Atento;
    float LookTravelDeg = 0.0f;
    bool bArmBusy = false;

    // Sets both tracks alike, as in driving straight ahead; for a turn, write the two fields
    // separately.
    void SetSpeed(float MetersPerSecond) { LeftSpeed = RightSpeed = MetersPerSecond; }

    float GetLeftTrackSpeed() const override { return LeftSpeed; }
    float GetRightTrackSpeed() const override { return RightSpeed; }
    bool IsAcknowledging() const override { return bAcknowledging; }
    EVlRevuMood GetMood() const override { return Mood; }
    float GetLookTravelDeg() const override { return LookTravelDeg; }
    bool IsArmBusy() const override { return bArmBusy; }
};

class UVlTestAntenna : public UObject, public IVlAntennaSoundSource
{
    VL_OBJECT_BODY(UVlTestAntenna, UObject)
public:
    float Hoist = 0.0f;
    double AzimuthDeg = 0.0;
    double ElevationDeg = 0.0;

    float GetHoistFraction() const override { return Hoist; }
    double GetAimAzimuthDeg() const override { return AzimuthDeg; }
    double GetAimElevationDeg() const override { return ElevationDeg; }
};

class UVlTestAudioWorld : public UObject, public IVlAudioWorld
{
    VL_OBJECT_BODY(UVlTestAudioWorld, UObject)
public:
    bool bGameWorld = true;
    // Weak, so the test keeps ownership of both objects. Once one is destroyed, the getter below
    // returns null and no stale pointer reaches the director.
    TWeakObjectPtr<UObject> Rover;
    TWeakObjectPtr<UObject> Antenna;

    bool IsGameWorld() const override { return bGameWorld; }
    UObject* GetPlayerRover() const override { return Rover.Get(); }
    UObject* FindBaseAntenna() const override { return Antenna.Get(); }
};

class VlAudioDirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = std::make_unique<FVlChapterGame>();
        Director = Game->Game()->GetSubsystem<UVlAudioSubsystem>();
        ASSERT_NE(Director, nullptr);
        FSoundAssets::SetContentRoot(std::string(VL_PROJECT_DIR) + "/Content");
    }

    void TearDown() override
    {
        // The world goes before the game it was created under, and the audio device is shut down
        // after both. Recorder is not valid beyond that shutdown.
        World.reset();
        Game.reset();
        FAudioDevice::Shutdown();
        FSoundAssets::SetContentRoot("");
    }

    // A game world with the recording output: components are made from now on.
    void WithOutput(bool bDevice = true)
    {
        auto Owned = std::make_unique<FRecordingAudioBackend>(bDevice);
        // Taken before the move, because the audio device owns the backend afterwards and this raw
        // pointer is the test's only way to it.
        Recorder = Owned.get();
        FAudioDevice::SetBackend(std::move(Owned));
        World = NewObject<UVlTestAudioWorld>(Game->Game());
        Director->SetWorld(World.get());
    }

    // Ticks the director alone, in frames of at most StepSeconds.
    void Run(double Seconds, double StepSeconds = 0.05)
    {
        // Run(0.12) ticks 0.05, 0.05 and 0.02. The small limit stops rounding left over from the
        // subtractions from causing one more, almost empty tick.
        while (Seconds > 1e-9)
        {
            const double Step = std::min(Seconds, StepSeconds);
            Director->TickAudio(static_cast<float>(Step));
            Seconds -= Step;
        }
    }

    // How many requests named a cue starting with Prefix.
    int32_t Requested(const std::string& Prefix) const
    {
        const std::vector<FName>& Cues = Director->GetRequestedCues();
        return static_cast<int32_t>(std::count_if(Cues.begin(), Cues.end(), [&Prefix](FName Cue) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            return Cue.ToString().rfind(Prefix, 0) == 0;
        }));
    }

    // Returns null when the cue has no layer. The pointer leads into the director's own list, so
    // fetch it again after a tick or a new cue.
    const FVlAudioLayer* Layer(FName Cue) const
    {
        for (const FVlAudioLayer& Each : Director->GetLayers())
        {
            if (Each.Cue == Cue)
            {
                return &Each;
            }
        }
        return nullptr;
    }

    bool IsPlayingMusic(FName Cue) const
    {
        const std::vector<FName> Cues = Director->GetPlayingMusicCues();
        return std::find(Cues.begin(), Cues.end(), Cue) != Cues.end();
    }

    std::unique_ptr<FVlChapterGame> Game;
    UVlAudioSubsystem* Director = nullptr;
    FRecordingAudioBackend* Recorder = nullptr;
    TUniqueObjectPtr<UVlTestAudioWorld> World;
};
