// Cost of one frame of the audio director in a busy moment of chapter 12: exploration music with
// its tension layer, wind, a dose click train, an alarm and the rover and antenna watched.

#include <benchmark/benchmark.h>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Audio/VlAudioWorld.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
class UBenchRover : public UObject, public IVlRoverSoundSource
{
    VL_OBJECT_BODY(UBenchRover, UObject)
public:
    float Travel = 0.0f;
    float GetLeftTrackSpeed() const override { return 0.3f; }
    float GetRightTrackSpeed() const override { return 0.25f; }
    bool IsAcknowledging() const override { return false; }
    EVlRevuMood GetMood() const override { return EVlRevuMood::Curioso; }
    float GetLookTravelDeg() const override { return Travel; }
    bool IsArmBusy() const override { return false; }
};

class UBenchWorld : public UObject, public IVlAudioWorld, public IVlAntennaSoundSource
{
    VL_OBJECT_BODY(UBenchWorld, UObject)
public:
    TWeakObjectPtr<UObject> Rover;
    double Azimuth = 0.0;
    bool IsGameWorld() const override { return true; }
    UObject* GetPlayerRover() const override { return Rover.Get(); }
    UObject* FindBaseAntenna() const override { return const_cast<UBenchWorld*>(this); }
    float GetHoistFraction() const override { return 1.0f; }
    double GetAimAzimuthDeg() const override { return Azimuth; }
    double GetAimElevationDeg() const override { return 20.0; }
};

void DirectorFrame(benchmark::State& State)
{
    FTSTicker::GetCoreTicker().Reset();
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    Game->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(), UVlNarrativeSubsystem::StaticClass(),
                UVlCommsSubsystem::StaticClass(), UVlResourceSubsystem::StaticClass(), UVlAudioSubsystem::StaticClass()});
    UVlAudioSubsystem* Director = Game->GetSubsystem<UVlAudioSubsystem>();
    TUniqueObjectPtr<UBenchRover> Rover = NewObject<UBenchRover>(nullptr);
    // The world is seen but has no device here, so the logical mix is what is measured.
    GIsAutomationTesting = true;
    TUniqueObjectPtr<UBenchWorld> World = NewObject<UBenchWorld>(nullptr);
    World->Rover = Rover.get();
    Director->SetWorld(World.get());
    Director->HandleChapterStarted("cap12");
    Director->HandleDose(EVlCrew::ZaraVadev, 50.0, 51.0);
    Director->HandleWarning(EVlResource::Oxigeno, EVlWarningLevel::Critico, FText());
    for (auto _ : State)
    {
        Rover->Travel += 0.5f;
        World->Azimuth += 0.01;
        Director->TickAudio(1.0f / 60.0f);
        benchmark::DoNotOptimize(Director->GetDuckingDb());
    }
    GIsAutomationTesting = false;
    Director->SetWorld(nullptr);
    Game->Shutdown();
}
BENCHMARK(DirectorFrame);
} // namespace
