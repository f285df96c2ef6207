#pragma once

// AVlRodaje: the shot runner. It films a shot list inside a running chapter: it takes the player's
// view with its own camera, lets the world settle before each shot, runs the shot's frames on a
// fixed game-time step of 1/fps while the screenshot machinery saves the chosen ones as PNG images
// (encoded on the viewport's writer threads, so filming runs ahead of the disk by a few frames),
// and once every frame is on disk writes "RODAJE_FIN.txt" into the output folder and asks the
// program to exit. A frame that fails to be written is counted when its failure is reported; a
// list with missing frames ends the program with IncompleteRunExitCode.
//
// Life: the game mode spawns one when the command line holds "VlRodaje=" and calls StartFromFile
// (false: nothing to film; the game mode logs and ends the run). From then on it ticks after
// physics, one phase a tick: Settle, Shoot, Finish for each shot, then Idle. It drives the world only
// through public operations: the pawn, controller, antenna and display through their filming
// interfaces (VlFilmedActors.h), the sky through IVlSkyControl and its reflected properties, lights,
// materials and components directly. Each shot gives back what it changed (light intensities,
// material values, hidden components, held inputs); the view, the pawn's place and the sky stay as
// the last shot left them.
//
// Costs: a walk over the world's actors at each shot's start (lights, hidden components, antenna);
// per frame only the camera, the sky lookup and the commands. Game thread only.

#include "Platform/Core/Vector2D.h"
#include "Platform/Json/Json.h"
#include "Platform/World/Actor.h"
#include "Vantorell/Capture/VlFilmedActors.h"
#include "Vantorell/Capture/VlShotList.h"
#include "Vantorell/Capture/VlShotStaging.h"
#include "Vantorell/Core/VlShotRunner.h"
#include "Vantorell/Sim/VlSkyTable.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ACameraActor;
class APawn;
class APlayerController;
class FPropertyTable;
class ULightComponent;
class UMaterialInstanceDynamic;
class USceneComponent;

enum class EVlShotPhase : uint8_t
{
    // No shot running (also after the last one).
    Idle,
    // Letting the world settle before filming.
    Settle,
    // Running and saving frames.
    Shoot,
    // Waiting for the last image.
    Finish,
};

class AVlRodaje : public AActor, public IVlShotRunner
{
    VL_OBJECT_BODY(AVlRodaje, AActor)
public:
    // The program's exit code when a filmed list is missing frames or its completion file: the run
    // must not look whole to the script that started it.
    static constexpr int32_t IncompleteRunExitCode = 2;
    // Settling: quiet ticks needed, the first shot's shortest wall-clock wait, the wall-clock time
    // after which every tick counts as quiet, and the longest waits of the first and later shots.
    static constexpr int32_t QuietTicksToFilm = 15;
    static constexpr double FirstShotMinSettleSeconds = 8.0;
    static constexpr double QuietAfterSeconds = 20.0;
    static constexpr double FirstShotMaxSettleSeconds = 900.0;
    static constexpr double LaterShotMaxSettleSeconds = 180.0;
    // Finishing: how long the last image must have been there, and the longest wait for it.
    static constexpr double FinishHoldSeconds = 1.0;
    static constexpr double FinishMaxSeconds = 30.0;
    // Outside test mode at most this many images are waiting to be written while filming goes on,
    // and filming waits at most this long for a place among them.
    static constexpr int32_t MaxImagesInFlight = 3;
    static constexpr double ImageWaitSeconds = 20.0;
    // The palette file of the sky, under the content folder.
    static constexpr const char* PaletteFile = "Datos/Cielo/paletas.json";
    // The completion file in the output folder.
    static constexpr const char* CompletionFile = "RODAJE_FIN.txt";

    AVlRodaje();

    // IVlShotRunner
    bool StartFromFile(const std::string& ShotListPath) override;

    void Tick(float DeltaSeconds) override;

    // ----- State, for the program and its tests

    EVlShotPhase GetPhase() const { return Phase; }
    int32_t GetShotIndex() const { return ShotIndex; }
    int32_t GetFrameIndex() const { return FrameIndex; }
    const std::string& GetOutputDir() const { return OutputDir; }
    const std::vector<FVlShot>& GetShots() const { return Shots; }
    ACameraActor* GetShotCamera() const { return Camera.Get(); }
    const std::vector<FVlShotCameraKey>& GetCameraKeys() const { return CameraKeys; }
    // Images asked for in the current shot, and images that never appeared over the whole list.
    int32_t GetSavedFrames() const { return SavedFrames; }
    int32_t GetMissingFrames() const { return MissingFrames; }
    // OutputDir / ShotName / "<ShotName>_<Frame as 4 digits>.png".
    std::string GetFramePath(int32_t Frame) const;

    // ----- Staging helpers, each usable on its own

    // Sets the property Name of a reflected record or object (Table, Owner) from numbers (bool a≠0,
    // enumeration and integers trunc(a), floats a, colours and 4-vectors from three or four); with
    // bSwitchOverride also its "bOverride_" switch. An unknown name or no numbers logs a warning.
    static void SetPropertyFromNumbers(const FPropertyTable& Table, void* Owner, const std::string& Name,
                                       std::span<const double> Numbers, bool bSwitchOverride);
    // The same on an object through its class's table; the object hears of the change.
    static void SetPropertyFromNumbers(UObject& Object, const std::string& Name, std::span<const double> Numbers);
    // The height of the first world-static surface under (X, Y), or nothing over a hole.
    std::optional<double> ProbeGround(double X, double Y) const;
    // A written position in world cm, or nothing when it gives none.
    std::optional<FVector> ResolvePosition(const FVlShotPosition& Position, double DefaultHeightM) const;
    // The first actor whose class name begins with "BP_Antena", or null.
    AActor* FindSceneryAntenna() const;

private:
    void NextShot();
    void BeginShot(const FVlShot& Shot);
    void EndShot();
    void FinishList();
    void TickSettle();
    void TickShoot();
    void TickFinish();
    // Holds a settle or finish tick to one fixed step of real time.
    void PaceToRealTime();
    bool IsFrameSaved(int32_t Frame) const;
    void SaveFrame(int32_t Frame);
    // Takes the outcomes of this shot's frames: written ones leave FramesInFlight, failed ones are
    // counted and logged as missing.
    void CollectWrittenFrames();
    void RunConsoleCommand(const std::string& Command);
    // The actors the runner drives, through their filming interface: their own, or for the game's
    // rover, crew member and player controller an adapter kept here; null for any other actor.
    IVlFilmedRover* FilmedRover(APawn* Pawn) const;
    IVlFilmedWalker* FilmedWalker(APawn* Pawn) const;
    IVlFilmedController* FilmedController(APlayerController* Controller) const;

    // Staging
    void ApplyFrame(int32_t Frame);
    void ApplySky(double X);
    void ApplyCamera(double X);
    void RunCommands(int32_t Frame);
    void SetupPlayAntenna();
    void PlacePawn(const FVlShotPawnEntry& Listed);
    void ScaleLights(const std::vector<FVlShotLight>& Lights);
    void RestoreLights();
    void HideComponents(const std::vector<std::string>& Fragments);
    void ShowHiddenComponents();
    void ResetHeldInputs();

    TWeakObjectPtr<ACameraActor> Camera;
    TWeakObjectPtr<AActor> PlayAntenna;
    std::vector<FVlShot> Shots;
    std::optional<VlJson::FValue> Palettes;
    FVlSkyTable SkyTable;
    std::string OutputDir;
    std::string ShotListPath;

    int32_t ShotIndex = -1;
    EVlShotPhase Phase = EVlShotPhase::Idle;
    // The shot being filmed: an element of Shots while Phase is not Idle.
    const FVlShot* Shot = nullptr;
    int32_t FrameIndex = 0;
    int32_t SettleTicks = 0;
    int32_t QuietTicks = 0;
    int32_t SavedFrames = 0;
    int32_t MissingFrames = 0;
    double PhaseStartSeconds = 0.0;
    double LastPacedTickSeconds = 0.0;
    bool bAiming = false;
    FVector2D DriveInput;
    FVector PawnAnchor;
    std::vector<FVlShotCameraKey> CameraKeys;
    std::vector<FVlShotSkyKey> SkyKeys;
    // Images of the current shot asked for and not yet reported written or failed.
    std::vector<std::string> FramesInFlight;
    // Images of the current shot that failed or never came.
    int32_t ShotMissingFrames = 0;

    struct FScaledLight
    {
        TWeakObjectPtr<ULightComponent> Light;
        float Intensity = 0.0f;
    };
    struct FScaledMaterial
    {
        TWeakObjectPtr<UMaterialInstanceDynamic> Material;
        float Value = 0.0f;
    };
    std::vector<FScaledLight> ScaledLights;
    std::vector<FScaledMaterial> ScaledMaterials;
    std::vector<TWeakObjectPtr<USceneComponent>> HiddenComponents;
    // An adapter for one game actor, remade when the actor changes.
    template <typename TInterface>
    struct TAdapter
    {
        std::unique_ptr<TInterface> Adapter;
        TWeakObjectPtr<AActor> For;
    };
    mutable TAdapter<IVlFilmedRover> RoverAdapter;
    mutable TAdapter<IVlFilmedWalker> WalkerAdapter;
    mutable TAdapter<IVlFilmedController> ControllerAdapter;
};
