/*
 * Films a list of shots in the running game and saves their frames as PNG images. StartFromFile
 * reads the list, fixes the time step and spawns the camera; Tick then carries each shot through
 * settling, shooting and finishing, and NextShot begins the following one or ends the run.
 * ApplyFrame poses sky, camera and held input from the frame's place in the shot, while BeginShot
 * stages the scene and EndShot puts lights, hidden components and inputs back. Images are written
 * in the background, so FramesInFlight keeps the requested paths until their outcomes are
 * collected. Missing images decide the exit code.
 */
#include "Vantorell/Capture/VlRodaje.h"

#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Config/CommandLine.h"
#include "Platform/Core/ConsoleManager.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/PlatformMisc.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Input/InputActionValue.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/StreamingManager.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/HUD.h"
#include "Platform/World/LightComponent.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/PropertyTable.h"
#include "Platform/World/World.h"
#include "Vantorell/Capture/VlFilmedActors.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/Core/VlGameMode.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSkyControl.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// The sky properties that place the four bodies, in the sky table's body order.
constexpr const char* BodyAzimuthProperties[] = {"SunAzimuthDeg", "EarthAzimuthDeg", "PhobosAzimuthDeg", "DeimosAzimuthDeg"};
// Indexed by the same body number as the azimuth names; ApplySky reads both arrays in one loop up
// to FVlSkyTable::BodyCount, so they must keep the same order and length.
constexpr const char* BodyElevationProperties[] = {"SunElevationDeg", "EarthElevationDeg", "PhobosElevationDeg",
                                                   "DeimosElevationDeg"};
// The material parameter of glowing surfaces that light scaling also scales.
const FName GlowParameter("IntensidadCdM2");
// The class the playable antenna is spawned from.
constexpr const char* PlayAntennaClass = "AVlBaseAntenna";
// The ground probe's reach above and below a point, cm.
constexpr double GroundProbeHalfHeightCm = 60000.0;
// The rover is set this far above its point before it settles on the ground.
constexpr double RoverDropCm = 30.0;
// How long the streaming request at a shot's start may block.
constexpr float ShotStreamingSeconds = 2.0f;

// Phase limits and pacing read this clock, not game time. It can be driven by hand
// (FPlatformTime::IsManual), in which case the phases last as long as that clock says.
double Now()
{
    return FPlatformTime::Seconds();
}

// The game's rover, seen through the runner's interface.
class FVlFilmedRevu final : public IVlFilmedRover
{
public:
    explicit FVlFilmedRevu(AVlRevuPawn& InRover) : Rover(InRover) {}

    void SetDriveInput(float Forward, float Turn) override { Rover.SetDriveInput(Forward, Turn); }
    void AddLookInput(float YawDeg, float PitchDeg) override { Rover.AddLookInput(YawDeg, PitchDeg); }
    void SetMood(EVlRevuMood Mood) override { Rover.SetMood(Mood); }
    void PlayAcknowledge() override { Rover.PlayAcknowledge(); }
    void SetExteriorView(bool bExterior) override { Rover.SetExteriorView(bExterior); }
    void SnapToGround() override { Rover.SnapToGround(); }
    UCameraComponent* GetActiveCamera() const override { return Rover.GetActiveCamera(); }
    FVector2D GetMastYawPitchDeg() const override { return FVector2D(Rover.GetLookYawDeg(), Rover.GetLookPitchDeg()); }

private:
    // Not owned. AsFilmed hands the adapter out only while it belongs to the actor asked about, so
    // do not keep an adapter beyond the call that fetched it.
    AVlRevuPawn& Rover;
};

// The game's crew member, seen through the runner's interface.
class FVlFilmedCrew final : public IVlFilmedWalker
{
public:
    explicit FVlFilmedCrew(AVlCrewCharacter& InCrew) : Crew(InCrew) {}

    void SetMoveInput(const FVector2D& Input) override { Crew.SetMoveInput(Input); }
    void AddLookInput(float YawDeg, float PitchDeg) override { Crew.AddLookInput(YawDeg, PitchDeg); }
    UCameraComponent* GetEyeCamera() const override { return Crew.Camera; }

private:
    AVlCrewCharacter& Crew;
};

// The game's player controller, seen through the runner's interface. It tells only whether it is
// aiming, so the antenna it aims is the one given here, else the world's first base antenna (the
// one the review tools give it).
class FVlFilmedPlayerController final : public IVlFilmedController
{
public:
    explicit FVlFilmedPlayerController(AVlPlayerController& InController) : Controller(InController) {}

    void HandleMoveInput(const FVector2D& Input) override { Controller.HandleMoveInput(FInputActionValue(Input)); }
    void SetAimAntenna(AActor* Antenna) override
    {
        // Kept whatever the actor's class, while the controller gets null for anything that is not
        // a base antenna. GetAimAntenna therefore checks the class again before returning it.
        Given = Antenna;
        Controller.SetAimAntenna(Cast<AVlBaseAntenna>(Antenna));
    }
    AActor* GetAimAntenna() const override
    {
        if (!Controller.IsAiming())
        {
            return nullptr;
        }
        // A destroyed antenna, or one the controller was given by someone else, leaves nothing
        // usable in Given; the world's first base antenna is reported then.
        if (AActor* Antenna = Given.Get(); Cast<AVlBaseAntenna>(Antenna) != nullptr)
        {
            return Antenna;
        }
        TActorIterator<AVlBaseAntenna> First(Controller.GetWorld());
        return First ? *First : nullptr;
    }

private:
    AVlPlayerController& Controller;
    TWeakObjectPtr<AActor> Given;
};

// A copy of an antenna's direction and turning speed, so callers need not know which kind of
// antenna it came from. Whether AimOf returns one at all is also the test for an aimable actor in
// RunCommands and SetupPlayAntenna.
struct FAntennaAim
{
    double AzimuthDeg = 0.0;
    double ElevationDeg = 0.0;
    double RateDegPerSecond = 0.0;
};

// Where an aimable antenna points and how fast it turns: its filming interface, or the game's base
// antenna; nothing for any other actor.
std::optional<FAntennaAim> AimOf(const AActor* Actor)
{
    // A null actor fails both casts and gives no value, so ApplyFrame can pass GetAimAntenna's
    // result straight in.
    if (const IVlFilmedAntenna* Antenna = dynamic_cast<const IVlFilmedAntenna*>(Actor))
    {
        return FAntennaAim{Antenna->GetAimAzimuthDeg(), Antenna->GetAimElevationDeg(), Antenna->GetAimRateDegPerSecond()};
    }
    if (const AVlBaseAntenna* Antenna = Cast<AVlBaseAntenna>(Actor))
    {
        return FAntennaAim{Antenna->GetAimAzimuthDeg(), Antenna->GetAimElevationDeg(), Antenna->AimRateDegPerSecond};
    }
    return std::nullopt;
}

std::string ActorLabelOrName(const AActor& Actor)
{
    // ScaleLights searches this text, so an actor without a label can still be picked by a part of
    // its class name.
    return Actor.GetActorLabel().empty() ? Actor.GetClass()->GetName() : Actor.GetActorLabel();
}
} // namespace

AVlRodaje::AVlRodaje()
{
    PrimaryActorTick.bCanEverTick = true;
    // After physics, so the camera is placed where the world ended up this frame.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

namespace
{
// The interface the actor has itself, else the adapter of the game's class for it (made anew when
// the actor is another one), else null.
template <typename TInterface, typename TGameActor, typename TGameAdapter, typename TCache>
TInterface* AsFilmed(AActor* Actor, TCache& Cache)
{
    // The actor's own interface wins over the adapter. A null actor fails this cast and the next,
    // so callers may pass a missing pawn or controller and need to test only the result.
    if (TInterface* Own = dynamic_cast<TInterface*>(Actor))
    {
        return Own;
    }
    TGameActor* Game = Cast<TGameActor>(Actor);
    if (Game == nullptr)
    {
        return nullptr;
    }
    // The adapter holds a plain reference to its actor. Without the comparison a change of pawn
    // would leave the runner driving the old one, perhaps after it was destroyed.
    if (Cache.Adapter == nullptr || Cache.For.Get() != Game)
    {
        Cache.Adapter = std::make_unique<TGameAdapter>(*Game);
        Cache.For = Game;
    }
    // The cache owns the adapter; the pointer is good until a call with another actor of the
    // game's class replaces it.
    return Cache.Adapter.get();
}
} // namespace

IVlFilmedRover* AVlRodaje::FilmedRover(APawn* Pawn) const
{
    return AsFilmed<IVlFilmedRover, AVlRevuPawn, FVlFilmedRevu>(Pawn, RoverAdapter);
}

IVlFilmedWalker* AVlRodaje::FilmedWalker(APawn* Pawn) const
{
    return AsFilmed<IVlFilmedWalker, AVlCrewCharacter, FVlFilmedCrew>(Pawn, WalkerAdapter);
}

IVlFilmedController* AVlRodaje::FilmedController(APlayerController* Controller) const
{
    return AsFilmed<IVlFilmedController, AVlPlayerController, FVlFilmedPlayerController>(Controller, ControllerAdapter);
}

// ----- Start and the list -------------------------------------------------------------------------

bool AVlRodaje::StartFromFile(const std::string& InShotListPath)
{
    // A relative path counts from the project folder, not from the working directory.
    ShotListPath = FPaths::IsRelative(InShotListPath) ? FPaths::Combine(FPaths::ProjectDir(), InShotListPath) : InShotListPath;
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, ShotListPath))
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE no se pudo leer %s", ShotListPath.c_str());
        return false;
    }
    FVlShotListOptions Options;
    FParse::Value(FCommandLine::Get(), VlGameOptions::CaptureOnly, Options.OnlyShots);
    FParse::Value(FCommandLine::Get(), VlGameOptions::CaptureTest, Options.TestFrames);
    FVlShotListRead Read = VlShotList::Read(Text, Options);
    // Logged before the error test, so a list that is refused still shows its warnings.
    for (const std::string& Warning : Read.Warnings)
    {
        UE_LOG(LogVantorell, Warning, "%s", Warning.c_str());
    }
    if (Read.Error != EVlShotListError::None)
    {
        UE_LOG(LogVantorell, Error, "%s", VlShotList::ErrorMessage(Read, ShotListPath).c_str());
        return false;
    }
    // Frames are only ever saved by a viewport that draws; without one the run would wait for
    // images that never come and end looking like a good one.
    if (!FScreenshotRequest::IsDrawingViewportOpen())
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE no hay imagen que guardar: nada se dibuja (sin OpenGL)");
        return false;
    }
    // Shot will point at an element of this vector, so it must not grow or be reassigned while the
    // list is being filmed. The other fields of Read.List are still used below.
    Shots = std::move(Read.List.Shots);
    OutputDir = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), Read.List.OutputFolder));

    std::string PaletteText;
    // Filming goes on without a palette file; BeginShot hands ResolveSkyKey a null pointer when
    // Palettes holds nothing.
    if (FFileHelper::LoadFileToString(PaletteText, FPaths::Combine(FPaths::ProjectContentDir(), PaletteFile)))
    {
        Palettes = VlJson::ParseObject(PaletteText);
    }
    // The table's name comes from the file: only a plain file name of the table folder is read.
    const std::string& Ephemeris = Read.List.EphemerisFile;
    // The name is tested first, so a refused one never reaches the disk. In either failure a
    // default table replaces whatever is there and filming continues.
    if (!VlShotList::IsPlainFolderName(Ephemeris) || !SkyTable.LoadCsv(FVlSkyTable::ContentPath(Ephemeris)))
    {
        SkyTable = FVlSkyTable();
        UE_LOG(LogVantorell, Warning, "VL_RODAJE sin tabla de efemerides (%s): 'sol_el' no tendra efecto", Ephemeris.c_str());
    }

    // Each engine frame now advances the game by the same step, however long it takes to draw,
    // which is what lets TickShoot count one engine frame as one shot frame. With a step of 1/24
    // s, 48 frames cover two seconds of game time even if drawing them takes a minute.
    FFrameLoop::Get().SetFixedDeltaSeconds(static_cast<float>(Read.List.GetFixedStepSeconds()));
    // Debug text drawn over the view could otherwise end up in the images.
    GAreScreenMessagesEnabled = false;
    GEngine->bEnableOnScreenDebugMessages = false;
    for (const std::string& Command : Read.List.ConsoleCommands)
    {
        RunConsoleCommand(Command);
    }

    ACameraActor* ShotCamera = GetWorld() != nullptr ? GetWorld()->SpawnActor<ACameraActor>() : nullptr;
    if (ShotCamera == nullptr)
    {
        return false;
    }
    Camera = ShotCamera;
    // Without the constraint the view fills the viewport with no black bars. At weight 1 the
    // shot's post-process values apply in full instead of being blended with the world's.
    ShotCamera->GetCameraComponent()->SetConstraintAspectRatio(false);
    ShotCamera->GetCameraComponent()->SetPostProcessBlendWeight(1.0f);

    UE_LOG(LogVantorell, Display, "VL_RODAJE inicio: %d tomas de %s -> %s (prueba: %d)", static_cast<int32_t>(Shots.size()),
           ShotListPath.c_str(), OutputDir.c_str(), Options.TestFrames);
    NextShot();
    return true;
}

void AVlRodaje::NextShot()
{
    // Advanced before the test: after the shot at index 2 of a list of three the index becomes 3
    // and the run ends. An empty list would end at once.
    ++ShotIndex;
    if (ShotIndex < static_cast<int32_t>(Shots.size()))
    {
        BeginShot(Shots[ShotIndex]);
        return;
    }
    FinishList();
}

void AVlRodaje::FinishList()
{
    // The exit asked for below is not immediate, so more ticks may follow. Idle makes them do
    // nothing, which they must once Shot is null.
    Phase = EVlShotPhase::Idle;
    Shot = nullptr;
    // The marker says the frames are there: any still being written are waited for first.
    if (!FScreenshotRequest::WaitForWritesInFlight(0, FinishMaxSeconds))
    {
        UE_LOG(LogVantorell, Warning, "VL_RODAJE quedan %d cuadros por escribir", FScreenshotRequest::GetWritesInFlight());
    }
    const std::string CompletionPath = FPaths::Combine(OutputDir, CompletionFile);
    // The marker is written even when images are missing, and its number counts shots, not frames.
    // Only the exit code and the log tell a complete run from an incomplete one.
    const bool bMarked =
        FFileHelper::SaveStringToFile(VlString::Printf("%d tomas rodadas\n", static_cast<int32_t>(Shots.size())), CompletionPath);
    if (!bMarked)
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE no se pudo escribir %s", CompletionPath.c_str());
    }
    if (MissingFrames > 0)
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE faltan %d cuadros en %s", MissingFrames, OutputDir.c_str());
    }
    UE_LOG(LogVantorell, Display, "VL_RODAJE fin");
    // Code 0 needs both the marker and a complete set of images; a script that runs the game can
    // rely on that. The false asks for an orderly shutdown instead of a forced one.
    FPlatformMisc::RequestExit(false, bMarked && MissingFrames == 0 ? 0 : IncompleteRunExitCode);
}

// ----- One shot ---------------------------------------------------------------------------------

void AVlRodaje::BeginShot(const FVlShot& InShot)
{
    Shot = &InShot;
    bAiming = false;
    SavedFrames = 0;
    DriveInput = FVector2D();
    FramesInFlight.clear();
    // Only the shot's own count starts over. MissingFrames keeps adding up across the list,
    // because FinishList judges the whole run by it.
    ShotMissingFrames = 0;

    // Names were checked when the list was read, so the folder is one level inside OutputDir.
    const std::string ShotDir = FPaths::Combine(OutputDir, Shot->Name);
    // Emptied first because a shorter take would leave old images behind its last frame: 48 new
    // frames over 60 old ones would keep numbers 48 to 59. The delete is recursive, so it relies
    // on the name check mentioned above.
    FFileManager::DeleteDirectory(ShotDir, true);
    FFileManager::MakeDirectory(ShotDir, true);
    // Run before the staging below, so that the shot's own settings are applied on top of whatever
    // a command changes.
    for (const std::string& Command : Shot->ConsoleCommands)
    {
        RunConsoleCommand(Command);
    }

    UWorld* World = GetWorld();
    APlayerController* Controller = World->GetFirstPlayerController();
    if (Controller != nullptr)
    {
        // A shot with the visor keeps the controller ticking, as the move input goes through it.
        // In other shots it stands still and ApplyFrame drives the pawn directly, except while an
        // Apuntar command switches the tick back on.
        Controller->SetActorTickEnabled(Shot->bVisor);
        if (IVlFilmedController* Filmed = FilmedController(Controller))
        {
            // An antenna may still be held from the shot before. It is let go before the move
            // input is cleared, and the call is left out when nothing is being aimed.
            if (Filmed->GetAimAntenna() != nullptr)
            {
                Filmed->SetAimAntenna(nullptr);
            }
            Filmed->HandleMoveInput(FVector2D());
        }
        if (IVlCardDisplay* Display = dynamic_cast<IVlCardDisplay*>(Controller->GetHUD()))
        {
            Display->OpenCardByName("Ninguna");
        }
    }
    // Must come before PlacePawn and the camera keys: positions anchored at Antena use the
    // playable antenna when there is one, and the ground probe ignores it.
    if (Shot->bPlayableAntenna)
    {
        SetupPlayAntenna();
    }
    if (Shot->Pawn)
    {
        PlacePawn(*Shot->Pawn);
    }
    APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
    // Read once, after the pawn has been placed. Camera keys anchored to the pawn are resolved
    // against this point below, so they stay where they are when the pawn drives off during the
    // shot.
    PawnAnchor = Pawn != nullptr ? Pawn->GetActorLocation() : FVector();
    // The factors below must multiply the lights' own values, not ones already scaled. After a
    // normal EndShot nothing is recorded and this does nothing.
    RestoreLights();
    ScaleLights(Shot->Lights);
    HideComponents(Shot->Hide);

    if (AVlGameMode* GameMode = Cast<AVlGameMode>(World->GetAuthGameMode()))
    {
        // Unless the shot asks for the game's own sky, its updates are stopped so that the values
        // ApplySky sets are not competed with.
        GameMode->SetSkyUpdatesEnabled(Shot->bGameSky);
    }
    SkyKeys.clear();
    for (const FVlShotSkyKeyEntry& Listed : Shot->SkyKeys)
    {
        SkyKeys.push_back(VlShotStaging::ResolveSkyKey(Listed, Palettes ? &*Palettes : nullptr));
    }
    // Resolved once here: anchors and ground heights become fixed world points, and ApplyCamera
    // only has to interpolate between them. The antenna, PawnAnchor and pawn must be in place by
    // now.
    CameraKeys = VlShotStaging::ResolveCameraKeys(
        Shot->CameraKeys, [this](const FVlShotPosition& Position, double DefaultHeightM) { return ResolvePosition(Position, DefaultHeightM); });

    if (ACameraActor* ShotCamera = Camera.Get())
    {
        FPostProcessSettings& Settings = ShotCamera->GetCameraComponent()->PostProcessSettings;
        // Starts from defaults so that no setting of the previous shot lingers. ApplyCamera writes
        // the depth-of-field fields again on each frame it places the camera, so values listed for
        // those fields do not last there.
        Settings = FPostProcessSettings();
        for (const FVlShotProperty& Property : Shot->PostProcess)
        {
            // The final true also sets the property's override flag; a post-process value whose
            // flag is off is ignored by the renderer.
            SetPropertyFromNumbers(FPostProcessSettings::StaticProperties(), &Settings, Property.Name, Property.Numbers, true);
        }
    }
    if (Controller != nullptr)
    {
        // Only Peon looks through the pawn itself. Ojos uses the runner's camera, which
        // ApplyCamera puts at the pawn's eyes, so lens and focus can still come from the keys.
        const bool bPawnView = Shot->View == EVlShotView::Peon && Pawn != nullptr;
        Controller->SetViewTarget(bPawnView ? static_cast<AActor*>(Pawn) : Camera.Get());
    }
    // What is still loading when this returns is waited for in TickSettle.
    IStreamingManager::Get().StreamAllResources(ShotStreamingSeconds);

    SettleTicks = 0;
    QuietTicks = 0;
    FrameIndex = -Shot->PreviewFrames;
    Phase = EVlShotPhase::Settle;
    PhaseStartSeconds = Now();
    // Poses sky and camera for the first preview frame at once, so that settling loads and adapts
    // to the view the shot opens on.
    ApplyFrame(-Shot->PreviewFrames);
    UE_LOG(LogVantorell, Display, "VL_RODAJE toma %s: %d cuadros, %d claves de camara, %d de cielo, %d acciones",
           Shot->Name.c_str(), Shot->FrameCount, static_cast<int32_t>(CameraKeys.size()), static_cast<int32_t>(SkyKeys.size()),
           static_cast<int32_t>(Shot->Commands.size()));
}

void AVlRodaje::EndShot()
{
    RestoreLights();
    ShowHiddenComponents();
    ResetHeldInputs();
    // Takes in the outcomes that have arrived, so that only images nobody reported on are left for
    // the loop below.
    CollectWrittenFrames();
    // Images still unreported when the shot gave up waiting count as missing too.
    for (const std::string& Path : FramesInFlight)
    {
        UE_LOG(LogVantorell, Warning, "VL_RODAJE cuadro sin escribir: %s", Path.c_str());
    }
    ShotMissingFrames += static_cast<int32_t>(FramesInFlight.size());
    MissingFrames += static_cast<int32_t>(FramesInFlight.size());
    // A path removed here is no longer recognised by CollectWrittenFrames, so a write that ends
    // late cannot be counted in the next shot.
    FramesInFlight.clear();
    // SavedFrames counts requests, hence the subtraction: 100 requested, two reported as failed
    // and one never reported give 97.
    UE_LOG(LogVantorell, Display, "VL_RODAJE toma %s lista: %d cuadros guardados", Shot->Name.c_str(), SavedFrames - ShotMissingFrames);
    if (ShotMissingFrames > 0)
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE toma %s: %d cuadros no se escribieron", Shot->Name.c_str(), ShotMissingFrames);
    }
}

// Move input stays in force until it is replaced, so it is zeroed wherever a command may have put
// it: the runner's own DriveInput, the controller and the pawn. Otherwise the last Mover value
// could carry the pawn on into the next shot.
void AVlRodaje::ResetHeldInputs()
{
    bAiming = false;
    DriveInput = FVector2D();
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    if (Controller == nullptr)
    {
        return;
    }
    if (IVlFilmedController* Filmed = FilmedController(Controller))
    {
        Filmed->HandleMoveInput(FVector2D());
    }
    APawn* Pawn = Controller->GetPawn();
    if (IVlFilmedRover* Rover = FilmedRover(Pawn))
    {
        Rover->SetDriveInput(0.0f, 0.0f);
    }
    else if (IVlFilmedWalker* Walker = FilmedWalker(Pawn))
    {
        Walker->SetMoveInput(FVector2D());
    }
}

// ----- Phases -------------------------------------------------------------------------------------

void AVlRodaje::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    // Shot is set in the three working phases: BeginShot assigns it before it leaves Idle, and
    // FinishList returns to Idle before clearing it. The phase methods use it without a test.
    switch (Phase)
    {
    case EVlShotPhase::Settle:
        TickSettle();
        break;
    case EVlShotPhase::Shoot:
        TickShoot();
        break;
    case EVlShotPhase::Finish:
        TickFinish();
        break;
    case EVlShotPhase::Idle:
        break;
    }
}

void AVlRodaje::TickSettle()
{
    PaceToRealTime();
    // The same frame is posed on every tick, so time stands still for the shot's keys while the
    // view follows the pawn's eyes in an Ojos shot.
    ApplyFrame(-Shot->PreviewFrames);
    const double Elapsed = Now() - PhaseStartSeconds;
    // Streaming counts as quiet when nothing is waiting to load, or after QuietAfterSeconds
    // whatever is still waiting, so a resource that never finishes cannot hold the shot back.
    const bool bQuiet = Elapsed >= QuietAfterSeconds || IStreamingManager::Get().GetNumWantingResources() == 0;
    ++SettleTicks;
    // Counts quiet ticks in a row. Four quiet ticks followed by a busy one go back to 0, and the
    // next quiet tick counts as 1.
    QuietTicks = bQuiet ? QuietTicks + 1 : 0;
    const bool bFirst = ShotIndex == 0;
    // Three conditions together: enough ticks, enough quiet ticks in a row and, for the first shot
    // of the list, a minimum real time as well. The time limit below overrides them all.
    const bool bSettled =
        SettleTicks >= Shot->SettleFrames && QuietTicks >= QuietTicksToFilm && (!bFirst || Elapsed > FirstShotMinSettleSeconds);
    const bool bOutOfTime = Elapsed > (bFirst ? FirstShotMaxSettleSeconds : LaterShotMaxSettleSeconds);
    if (!bSettled && !bOutOfTime)
    {
        return;
    }
    UE_LOG(LogVantorell, Display, "VL_RODAJE %s: a rodar tras %d cuadros y %.1f s", Shot->Name.c_str(), SettleTicks, Elapsed);
    Phase = EVlShotPhase::Shoot;
    // Preview frames have negative numbers. With 10 of them filming runs from -10 to -1 with
    // commands and camera at work but nothing saved, and frame 0 is the first that can become an
    // image.
    FrameIndex = -Shot->PreviewFrames;
}

void AVlRodaje::TickShoot()
{
    // One engine frame is one shot frame: while the last image is still to be taken, wait.
    if (FScreenshotRequest::IsScreenshotRequested())
    {
        return;
    }
    CollectWrittenFrames();
    // Commands come before the pose because they set bAiming and DriveInput, which ApplyFrame
    // passes on in the same frame.
    RunCommands(FrameIndex);
    ApplyFrame(FrameIndex);
    if (FrameIndex >= 0 && IsFrameSaved(FrameIndex))
    {
        SaveFrame(FrameIndex);
    }
    ++FrameIndex;
    // A shot of 48 frames ends after frame 47. The clock starts again here, since both limits in
    // TickFinish are measured from the end of shooting.
    if (FrameIndex >= Shot->FrameCount)
    {
        Phase = EVlShotPhase::Finish;
        PhaseStartSeconds = Now();
    }
}

void AVlRodaje::TickFinish()
{
    PaceToRealTime();
    // The writers run on the machine's time, not the game's: once the viewport has taken the last
    // image, wait for them here. Counting ticks instead gave up on a busy machine, where a clock
    // driven by hand runs the shot's time out before the disk has caught up.
    if (!FScreenshotRequest::IsScreenshotRequested() && !FramesInFlight.empty())
    {
        FScreenshotRequest::WaitForWritesInFlight(0, FinishMaxSeconds);
    }
    CollectWrittenFrames();
    // Done when every image of the shot, the last one included, is written or known to be missing.
    const bool bLastDone = !FScreenshotRequest::IsScreenshotRequested() && FramesInFlight.empty();
    const double Elapsed = Now() - PhaseStartSeconds;
    // Even with all images written the shot is held for FinishHoldSeconds. Past FinishMaxSeconds
    // it is given up, and EndShot counts what is still in flight as missing.
    if ((bLastDone && Elapsed > FinishHoldSeconds) || Elapsed > FinishMaxSeconds)
    {
        // The order matters: BeginShot points Shot at the next entry and clears FramesInFlight,
        // which EndShot still needs.
        EndShot();
        NextShot();
    }
}

// ----- Frames -------------------------------------------------------------------------------------

void AVlRodaje::PaceToRealTime()
{
    // A frame that draws nothing takes microseconds: spinning through the seconds of settling and
    // finishing would run the chapter's mission time hours past the shot. Those frames are held to
    // about one fixed step of real time each, as frames that draw would take. (Tests pin the clock.)
    const double Step = FFrameLoop::Get().GetFixedDeltaSeconds();
    const double Wait = Step - (Now() - LastPacedTickSeconds);
    // With a step of 0.040 s and 0.015 s gone since the last paced tick, the wait is 0.025 s. A
    // slow frame gives a negative wait and no sleep. A wait longer than the step means the clock
    // went backwards, and sleeping would then stall the run.
    if (!FPlatformTime::IsManual() && Wait > 0.0 && Wait <= Step)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(Wait));
    }
    // Read again after the sleep, so the next interval is measured from the end of this one.
    LastPacedTickSeconds = Now();
}

bool AVlRodaje::IsFrameSaved(int32_t Frame) const
{
    return VlShotStaging::IsFrameSaved(Frame, Shot->TestFrames, Shot->FrameCount);
}

std::string AVlRodaje::GetFramePath(int32_t Frame) const
{
    // The conditional yields a temporary string, not a reference to Shot->Name; binding it to a
    // const reference keeps it alive until the function returns.
    const std::string& Name = Shot != nullptr ? Shot->Name : std::string();
    // Four digits keep the files in order by name: frame 7 of a shot called "toma" becomes
    // toma_0007.png in the folder "toma".
    return FPaths::Combine(OutputDir, Name, VlString::Printf("%s_%04d.png", Name.c_str(), Frame));
}

void AVlRodaje::SaveFrame(int32_t Frame)
{
    // Outside test mode filming runs ahead of the disk by at most three images.
    if (Shot->TestFrames < 1)
    {
        // Waits for one fewer than the limit, which leaves room for the image requested below. The
        // wait is bounded, so a slow disk can delay filming but not stop it.
        FScreenshotRequest::WaitForWritesInFlight(MaxImagesInFlight - 1, ImageWaitSeconds);
    }
    const std::string Path = GetFramePath(Frame);
    // Recorded with the very string given to the request, because CollectWrittenFrames matches
    // outcomes by comparing paths.
    FramesInFlight.push_back(Path);
    FScreenshotRequest::RequestScreenshot(Path, Shot->bVisor, EVlScreenshotWrite::Background);
    ++SavedFrames;
}

void AVlRodaje::CollectWrittenFrames()
{
    for (const FVlScreenshotOutcome& Outcome : FScreenshotRequest::TakeOutcomes())
    {
        const auto Mine = std::find(FramesInFlight.begin(), FramesInFlight.end(), Outcome.Path);
        // Not an image this shot is waiting for, for instance one given up in an earlier shot; it
        // is dropped without being counted.
        if (Mine == FramesInFlight.end())
        {
            continue;
        }
        FramesInFlight.erase(Mine);
        if (!Outcome.bWritten)
        {
            // The shot's count feeds its own log line and the run's count the exit code, so both
            // must move together.
            ++ShotMissingFrames;
            ++MissingFrames;
            UE_LOG(LogVantorell, Warning, "VL_RODAJE cuadro sin escribir: %s", Outcome.Path.c_str());
        }
    }
}

void AVlRodaje::RunConsoleCommand(const std::string& Command)
{
    if (!Command.empty())
    {
        IConsoleManager::Get().ExecuteCommand(Command, GetWorld());
    }
}

// ----- Staging: per frame -------------------------------------------------------------------------

void AVlRodaje::ApplyFrame(int32_t Frame)
{
    const double X = VlShotStaging::ShotFraction(Frame, Shot->FrameCount);
    ApplySky(X);
    ApplyCamera(X);
    // Looked at on every posed frame, settling included, so a line that starts in the middle of
    // the shot is skipped on the next one.
    if (Shot->bSkipDialogue)
    {
        UVlNarrativeSubsystem* Narrative = UGameInstance::GetSubsystem<UVlNarrativeSubsystem>(GetGameInstance());
        if (Narrative != nullptr && Narrative->HasActiveLine())
        {
            Narrative->SkipLine();
        }
    }
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    IVlFilmedController* Filmed = FilmedController(Controller);
    // While aiming, the move input belongs to the antenna and the pawn gets none: the branch
    // returns early. If no antenna or no mission clock is found, control falls through to the
    // normal driving below.
    if (bAiming && Filmed != nullptr)
    {
        const std::optional<FAntennaAim> Aim = AimOf(Filmed->GetAimAntenna());
        const UVlMissionClock* Clock = UGameInstance::GetSubsystem<UVlMissionClock>(GetGameInstance());
        if (Aim && Clock != nullptr)
        {
            const FVlSkyPosition Earth = Clock->GetEarthPosition();
            // Worked out anew each frame from where the antenna points now, so the input keeps
            // correcting itself as the Earth moves.
            Filmed->HandleMoveInput(VlShotStaging::AimInput(Earth.AzimuthDeg, Earth.ElevationDeg, Aim->AzimuthDeg,
                                                            Aim->ElevationDeg, Aim->RateDegPerSecond));
            return;
        }
    }
    // In a visor shot the Mover command has already given the input to the controller, and sending
    // it to the pawn as well would apply it twice.
    if (Shot->bVisor || Controller == nullptr)
    {
        return;
    }
    APawn* Pawn = Controller->GetPawn();
    if (IVlFilmedRover* Rover = FilmedRover(Pawn))
    {
        // DriveInput holds sideways in X and forward in Y, while the rover takes forward first: a
        // Mover of 0.2 and 1 drives at full forward with a turn of 0.2. The walker takes the
        // vector as it is.
        Rover->SetDriveInput(VlShotStaging::ToFloat(DriveInput.Y), VlShotStaging::ToFloat(DriveInput.X));
    }
    else if (IVlFilmedWalker* Walker = FilmedWalker(Pawn))
    {
        Walker->SetMoveInput(DriveInput);
    }
}

void AVlRodaje::ApplyCamera(double X)
{
    ACameraActor* ShotCamera = Camera.Get();
    // In a Peon shot the pawn's own camera is the view, so there is nothing to place.
    if (ShotCamera == nullptr || Shot->View == EVlShotView::Peon)
    {
        return;
    }
    const FVlShotCameraPose Pose = VlShotStaging::EvaluateCameraKeys(CameraKeys, X, Shot->Smoothing);
    FVector Position = Pose.Position;
    FRotator Rotation = VlShotStaging::LookRotation(Pose.Position, Pose.LookAt, Pose.RollDeg);
    // The focus is first worked out for a lens at the key's position. If the camera moves to the
    // pawn's eyes below, that distance no longer holds and is worked out again with the flag set.
    double FocusCm = VlShotStaging::FocusDistanceCm(Pose, false);
    if (Shot->View == EVlShotView::Ojos)
    {
        APlayerController* Controller = GetWorld()->GetFirstPlayerController();
        APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
        const UCameraComponent* Eyes = nullptr;
        if (const IVlFilmedRover* Rover = FilmedRover(Pawn))
        {
            Eyes = Rover->GetActiveCamera();
        }
        else if (const IVlFilmedWalker* Walker = FilmedWalker(Pawn))
        {
            Eyes = Walker->GetEyeCamera();
        }
        // Without a pawn that can be filmed the camera stays at the pose of the keys.
        if (Eyes != nullptr)
        {
            Position = Eyes->GetComponentLocation();
            Rotation = Eyes->GetComponentRotation();
            FocusCm = VlShotStaging::FocusDistanceCm(Pose, true);
        }
    }
    ShotCamera->SetActorLocationAndRotation(Position, Rotation);
    UCameraComponent* Lens = ShotCamera->GetCameraComponent();
    Lens->SetFieldOfView(static_cast<float>(VlShotStaging::FieldOfViewDeg(Pose.FocalLengthMm)));
    const FVlShotDepthOfField Field = VlShotStaging::DepthOfField(Pose.FStop, FocusCm);
    FPostProcessSettings& Settings = Lens->PostProcessSettings;
    // Each value needs its override flag or the renderer ignores it. Written every frame because
    // focus and aperture may change from key to key.
    Settings.bOverride_DepthOfFieldFstop = true;
    Settings.DepthOfFieldFstop = Field.FStop;
    Settings.bOverride_DepthOfFieldFocalDistance = true;
    Settings.DepthOfFieldFocalDistance = Field.FocalDistanceCm;
    Settings.bOverride_DepthOfFieldSensorWidth = true;
    Settings.DepthOfFieldSensorWidth = Field.SensorWidthMm;
}

void AVlRodaje::ApplySky(double X)
{
    if (SkyKeys.empty())
    {
        return;
    }
    AActor* SkyActor = nullptr;
    IVlSkyControl* Sky = nullptr;
    // Stops after the first actor that can be controlled as a sky. SkyActor is assigned in the
    // same pass, so it names that actor when Sky is set; when none is found it is merely the last
    // actor visited, which is why Sky is what gets tested.
    for (TActorIterator<AActor> It(GetWorld()); It && Sky == nullptr; ++It)
    {
        Sky = dynamic_cast<IVlSkyControl*>(*It);
        SkyActor = *It;
    }
    if (Sky == nullptr)
    {
        return;
    }
    const FVlShotSkyFrame Frame = VlShotStaging::BlendSkyKeys(SkyKeys, X);
    const auto Set = [SkyActor](const std::string& Name, std::span<const double> Numbers) {
        SetPropertyFromNumbers(*SkyActor, Name, Numbers);
    };
    for (const FVlShotProperty& Property : Frame.Props)
    {
        Set(Property.Name, Property.Numbers);
    }
    if (Frame.SunElevationDeg)
    {
        // A wanted sun height is turned into a moment of the table, and all four bodies are then
        // taken from that moment so that they stand in a matching sky. This comes after the listed
        // properties and so replaces body angles given there. If no moment is found the bodies
        // stay where they are.
        if (const std::optional<double> Time = VlShotStaging::FindSunRiseTime(SkyTable, *Frame.SunElevationDeg))
        {
            for (int32_t Body = 0; Body < FVlSkyTable::BodyCount; ++Body)
            {
                const FVlSkyPosition Position = SkyTable.Sample(static_cast<EVlSkyBody>(Body), *Time);
                const double Azimuth[] = {Position.AzimuthDeg};
                const double Elevation[] = {Position.ElevationDeg};
                Set(BodyAzimuthProperties[Body], Azimuth);
                Set(BodyElevationProperties[Body], Elevation);
            }
        }
    }
    // Called once, after all properties are set, so the sky never shows a half-changed state.
    Sky->ApplyNow();
}

void AVlRodaje::RunCommands(int32_t Frame)
{
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    IVlFilmedController* Filmed = FilmedController(Controller);
    APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
    IVlFilmedRover* Rover = FilmedRover(Pawn);
    IVlFilmedWalker* Walker = FilmedWalker(Pawn);
    for (const FVlShotCommand& Command : Shot->Commands)
    {
        // A command set to begin before the first preview frame begins on that frame. With 10
        // preview frames a first frame of -50 becomes -10; unclamped, the tests for Frame == Start
        // would never be met and the command would be lost.
        const int32_t Start = std::max(Command.FirstFrame, -Shot->PreviewFrames);
        switch (Command.Kind)
        {
        case EVlShotCommandKind::Mirar:
        {
            const double Weight = VlShotStaging::LookIncrementWeight(Frame, Start, Command.LastFrame);
            if (Command.Numbers.size() >= 2 && Weight != 0.0)
            {
                // AddLookInput adds to the present direction, so each frame gives only its share:
                // with 30 degrees asked for and a weight of 0.1, this frame turns 3 degrees.
                const float Yaw = VlShotStaging::ToFloat(Weight * Command.Numbers[0]);
                const float Pitch = VlShotStaging::ToFloat(Weight * Command.Numbers[1]);
                if (Rover != nullptr)
                {
                    Rover->AddLookInput(Yaw, Pitch);
                }
                else if (Walker != nullptr)
                {
                    Walker->AddLookInput(Yaw, Pitch);
                }
            }
            break;
        }
        case EVlShotCommandKind::Apuntar:
            if (Frame == Start && Filmed != nullptr)
            {
                // Takes the first aimable actor in the world, once, on the starting frame. From
                // then on ApplyFrame steers whatever antenna the controller reports.
                for (TActorIterator<AActor> It(GetWorld()); It; ++It)
                {
                    if (AimOf(*It))
                    {
                        Filmed->SetAimAntenna(*It);
                        break;
                    }
                }
            }
            if (Frame >= Start && Frame <= Command.LastFrame)
            {
                bAiming = true;
                // The controller turns the held input into the antenna's motion in its own tick,
                // which a shot without the visor has switched off: it runs while it aims.
                if (Controller != nullptr)
                {
                    Controller->SetActorTickEnabled(true);
                }
            }
            else if (static_cast<int64_t>(Frame) == static_cast<int64_t>(Command.LastFrame) + 1)
            {
                bAiming = false;
                if (Filmed != nullptr)
                {
                    Filmed->HandleMoveInput(FVector2D());
                }
                if (Controller != nullptr)
                {
                    Controller->SetActorTickEnabled(Shot->bVisor);
                }
            }
            break;
        case EVlShotCommandKind::Mover:
            if (Frame == Start && Command.Numbers.size() >= 2)
            {
                // Set once and held: LastFrame is not looked at, so the pawn keeps moving until
                // another Mover changes the value or the shot ends. A Mover of 0 and 0 stops it.
                DriveInput = FVector2D(Command.Numbers[0], Command.Numbers[1]);
                if (Shot->bVisor && Filmed != nullptr)
                {
                    Filmed->HandleMoveInput(DriveInput);
                }
            }
            break;
        case EVlShotCommandKind::Animo:
        {
            EVlRevuMood Mood = EVlRevuMood::Atento;
            // A name that is no mood leaves the rover's mood unchanged.
            if (Frame == Start && Rover != nullptr && VlEnum::FromName(Command.Text, Mood))
            {
                Rover->SetMood(Mood);
            }
            break;
        }
        case EVlShotCommandKind::Acuse:
            if (Frame == Start && Rover != nullptr)
            {
                Rover->PlayAcknowledge();
            }
            break;
        case EVlShotCommandKind::Hud:
            if (Frame == Start && Controller != nullptr)
            {
                if (IVlCardDisplay* Display = dynamic_cast<IVlCardDisplay*>(Controller->GetHUD()))
                {
                    Display->OpenCardByName(Command.Text);
                }
            }
            break;
        case EVlShotCommandKind::Comando:
            if (Frame == Start)
            {
                RunConsoleCommand(Command.Text);
            }
            break;
        }
    }
}

// ----- Staging: at a shot's start -----------------------------------------------------------------

std::optional<double> AVlRodaje::ProbeGround(double X, double Y) const
{
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    // The player's pawn and the playable antenna are left out, as a point at their own place would
    // otherwise land on top of them.
    FCollisionQueryParams Params(FName("VlRodajeSuelo"), false, Controller != nullptr ? Controller->GetPawn() : nullptr);
    Params.AddIgnoredActor(PlayAntenna.Get());
    FHitResult Hit;
    // The ray runs downwards from 600 m above to 600 m below height zero and stops at the first
    // static surface, so a static roof over the point is met before the floor beneath it.
    if (!GetWorld()->LineTraceSingleByObjectType(Hit, FVector(X, Y, GroundProbeHalfHeightCm), FVector(X, Y, -GroundProbeHalfHeightCm),
                                                  FCollisionObjectQueryParams(ECC_WorldStatic), Params))
    {
        return std::nullopt;
    }
    return Hit.ImpactPoint.Z;
}

std::optional<FVector> AVlRodaje::ResolvePosition(const FVlShotPosition& Position, double DefaultHeightM) const
{
    // A world position is final: no anchor, no ground probe and no default height.
    if (Position.WorldCm)
    {
        return *Position.WorldCm;
    }
    FVector Anchor;
    switch (Position.Anchor)
    {
    case EVlShotAnchor::Peon:
        Anchor = PawnAnchor;
        break;
    case EVlShotAnchor::Cabeza:
    {
        Anchor = PawnAnchor;
        APlayerController* Controller = GetWorld()->GetFirstPlayerController();
        if (APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr)
        {
            std::vector<USceneComponent*> Components;
            Pawn->GetComponents(Components);
            for (const USceneComponent* Component : Components)
            {
                if (VlString::ContainsIgnoreCase(Component->GetName(), "Cabeza"))
                {
                    // Measured from the middle of the head's bounds, not from the ground, so the
                    // height is an offset from the head and defaults to 0 instead of
                    // DefaultHeightM. If no component's name matches, the pawn's anchor and the
                    // ground are used as for Peon.
                    const FVector Head = VlShotStaging::EastNorthToWorld(Component->GetBounds().Origin, Position.EastM, Position.NorthM);
                    return Head + FVector(0.0, 0.0, 100.0 * Position.HeightM.value_or(0.0));
                }
            }
        }
        break;
    }
    case EVlShotAnchor::Antena:
        // The playable antenna is preferred over the scenery one. With neither, the anchor stays
        // at the world's origin.
        if (const AActor* Antenna = PlayAntenna.Get() != nullptr ? PlayAntenna.Get() : FindSceneryAntenna())
        {
            Anchor = Antenna->GetActorLocation();
        }
        break;
    case EVlShotAnchor::Origen:
        break;
    }
    const FVector Point = VlShotStaging::EastNorthToWorld(Anchor, Position.EastM, Position.NorthM);
    // Where the probe hits nothing, the anchor's own height serves as the ground. With ground at
    // 120 cm and a height of 1.7 m the point lies at 290 cm.
    const double Ground = ProbeGround(Point.X, Point.Y).value_or(Anchor.Z);
    return FVector(Point.X, Point.Y, Ground + 100.0 * Position.HeightM.value_or(DefaultHeightM));
}

AActor* AVlRodaje::FindSceneryAntenna() const
{
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        if (VlString::StartsWithIgnoreCase(It->GetClass()->GetName(), "BP_Antena"))
        {
            return *It;
        }
    }
    return nullptr;
}

void AVlRodaje::SetupPlayAntenna()
{
    // The antenna outlives the shot that asked for it, so later shots find it here and no second
    // one is spawned.
    if (PlayAntenna.Get() != nullptr)
    {
        return;
    }
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        // An antenna that can already be aimed is used as it stands; only without one does a
        // playable antenna take the place of the scenery.
        if (AimOf(*It))
        {
            PlayAntenna = *It;
            return;
        }
    }
    AActor* Scenery = FindSceneryAntenna();
    const UClass* AntennaClass = FActorClassRegistry::Find(PlayAntennaClass);
    if (Scenery == nullptr || AntennaClass == nullptr)
    {
        return;
    }
    if (AActor* Spawned = GetWorld()->SpawnActor(AntennaClass, Scenery->GetActorLocation(), Scenery->GetActorRotation()))
    {
        PlayAntenna = Spawned;
        // Both stand on the same spot, so the scenery one must neither be drawn nor block
        // anything. EndShot does not bring it back, since the playable antenna stays as well.
        Scenery->SetActorHiddenInGame(true);
        Scenery->SetActorEnableCollision(false);
    }
}

void AVlRodaje::PlacePawn(const FVlShotPawnEntry& Listed)
{
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
    if (Pawn == nullptr)
    {
        return;
    }
    // No position leaves the pawn where it is. A listed one without a height lies on the ground
    // itself.
    const std::optional<FVector> Position = Listed.Position ? ResolvePosition(*Listed.Position, 0.0) : std::nullopt;
    if (IVlFilmedWalker* Walker = FilmedWalker(Pawn))
    {
        if (Position)
        {
            Pawn->SetActorLocation(*Position, false, nullptr, ETeleportType::TeleportPhysics);
        }
        Walker->SetMoveInput(FVector2D());
        // Giving one of the two angles sets the other to 0. Pitch goes only to the control
        // rotation, that is the gaze; the body is turned by yaw alone and stays upright.
        if (Listed.YawDeg || Listed.PitchDeg)
        {
            const float Yaw = VlShotStaging::ToFloat(Listed.YawDeg.value_or(0.0));
            const float Pitch = VlShotStaging::ToFloat(Listed.PitchDeg.value_or(0.0));
            Controller->SetControlRotation(FRotator(Pitch, Yaw, 0.0));
            Pawn->SetActorRotation(FRotator(0.0, Yaw, 0.0));
        }
        return;
    }
    IVlFilmedRover* Rover = FilmedRover(Pawn);
    if (Rover == nullptr)
    {
        return;
    }
    const double Heading = Listed.HeadingDeg.value_or(VlShotStaging::YawToHeadingDeg(Pawn->GetActorRotation().Yaw));
    // With only a heading the rover turns on the spot, and with only a position it keeps its
    // present heading. It is set down again in both cases, because the ground may slope
    // differently under it.
    if (Position || Listed.HeadingDeg)
    {
        const FVector Drop = Position.value_or(Pawn->GetActorLocation()) + FVector(0.0, 0.0, RoverDropCm);
        Pawn->SetActorLocationAndRotation(Drop, FRotator(0.0, VlShotStaging::HeadingToYawDeg(Heading), 0.0), false, nullptr,
                                          ETeleportType::TeleportPhysics);
        Rover->SnapToGround();
    }
    Rover->SetDriveInput(0.0f, 0.0f);
    // Unless the list says otherwise, a shot with the visor looks from the mast and any other
    // shows the rover from outside.
    Rover->SetExteriorView(Listed.bExterior.value_or(!Shot->bVisor));
    if (Listed.MastYawPitchDeg)
    {
        const FVector2D Mast = Rover->GetMastYawPitchDeg();
        // The rover accepts only changes of look, so the difference is sent: from a yaw of 15 to a
        // listed 40 it is asked for 25.
        Rover->AddLookInput(VlShotStaging::ToFloat(Listed.MastYawPitchDeg->first - Mast.X),
                            VlShotStaging::ToFloat(Listed.MastYawPitchDeg->second - Mast.Y));
    }
    EVlRevuMood Mood = EVlRevuMood::Atento;
    if (VlEnum::FromName(Listed.Mood, Mood))
    {
        Rover->SetMood(Mood);
    }
}

void AVlRodaje::ScaleLights(const std::vector<FVlShotLight>& Lights)
{
    for (const FVlShotLight& Entry : Lights)
    {
        const float Factor = VlShotStaging::ToFloat(Entry.Factor);
        for (TActorIterator<AActor> It(GetWorld()); It; ++It)
        {
            if (!VlString::ContainsIgnoreCase(ActorLabelOrName(**It), Entry.Contains))
            {
                continue;
            }
            std::vector<ULightComponent*> LightComponents;
            It->GetComponents(LightComponents);
            for (ULightComponent* Light : LightComponents)
            {
                // The value is recorded before it is changed, once for each entry that matches.
                // With two entries of 0.5, a light of 800 goes to 400 and then 200, and the
                // records 800 and 400 are undone backwards to 800.
                ScaledLights.push_back({Light, Light->Intensity});
                Light->SetIntensity(Factor * Light->Intensity);
            }
            std::vector<UPrimitiveComponent*> Primitives;
            It->GetComponents(Primitives);
            for (UPrimitiveComponent* Primitive : Primitives)
            {
                for (int32_t Slot = 0; Slot < Primitive->GetNumMaterials(); ++Slot)
                {
                    // A dynamic instance belongs to this component, so scaling it does not reach
                    // other objects that share the material.
                    UMaterialInstanceDynamic* Material = Primitive->CreateDynamicMaterialInstance(Slot);
                    float Value = 0.0f;
                    // Surfaces without the parameter, or whose glow is 0, are left alone, as a
                    // factor would not change them.
                    if (Material != nullptr && Material->GetScalarParameterValue(GlowParameter, Value) && Value > 0.0f)
                    {
                        ScaledMaterials.push_back({Material, Value});
                        Material->SetScalarParameterValue(GlowParameter, Factor * Value);
                    }
                }
            }
        }
    }
}

void AVlRodaje::RestoreLights()
{
    // Last recorded first: a light scaled twice ends at its value from before the shot.
    for (auto It = ScaledLights.rbegin(); It != ScaledLights.rend(); ++It)
    {
        // The records hold weak pointers: a light destroyed during the shot is passed over.
        if (ULightComponent* Light = It->Light.Get())
        {
            Light->SetIntensity(It->Intensity);
        }
    }
    for (auto It = ScaledMaterials.rbegin(); It != ScaledMaterials.rend(); ++It)
    {
        if (UMaterialInstanceDynamic* Material = It->Material.Get())
        {
            Material->SetScalarParameterValue(GlowParameter, It->Value);
        }
    }
    // Emptied so that a second call, as when BeginShot follows EndShot, does not write old values
    // over lights changed since.
    ScaledLights.clear();
    ScaledMaterials.clear();
}

void AVlRodaje::HideComponents(const std::vector<std::string>& Fragments)
{
    for (const std::string& Fragment : Fragments)
    {
        for (TActorIterator<AActor> It(GetWorld()); It; ++It)
        {
            std::vector<USceneComponent*> Components;
            It->GetComponents(Components);
            for (USceneComponent* Component : Components)
            {
                // Components that are already hidden are not recorded, so showing the recorded
                // ones does not ask for them. Children hidden along with their parent are skipped
                // here too; they come back with it, as both calls reach down to the children. The
                // fragment is compared with the class name, not with the component's own.
                if (!Component->IsHiddenInGame() && VlString::ContainsIgnoreCase(Component->GetClass()->GetName(), Fragment))
                {
                    Component->SetHiddenInGame(true, true);
                    HiddenComponents.push_back(Component);
                }
            }
        }
    }
}

void AVlRodaje::ShowHiddenComponents()
{
    for (const TWeakObjectPtr<USceneComponent>& Hidden : HiddenComponents)
    {
        // Components destroyed since they were hidden are passed over.
        if (USceneComponent* Component = Hidden.Get())
        {
            Component->SetHiddenInGame(false, true);
        }
    }
    HiddenComponents.clear();
}

// ----- Setting by name ----------------------------------------------------------------------------

void AVlRodaje::SetPropertyFromNumbers(const FPropertyTable& Table, void* Owner, const std::string& Name,
                                       std::span<const double> Numbers, bool bSwitchOverride)
{
    const FProperty* Property = Table.Find(Name);
    // A wrong name in the list costs only that setting: it is logged and the shot goes on.
    if (Property == nullptr || Numbers.empty())
    {
        UE_LOG(LogVantorell, Warning, "VL_RODAJE propiedad desconocida o sin valor: %s", Name.c_str());
        return;
    }
    // Kinds that numbers cannot give (names, texts, transforms) are left as they were.
    VlProperties::SetFromNumbers(*Property, Owner, Numbers);
    // Only structures with a flag beside each value, such as the post-process settings, need this
    // step.
    if (bSwitchOverride)
    {
        VlProperties::SwitchOverride(Table, Owner, Property->Name);
    }
}

void AVlRodaje::SetPropertyFromNumbers(UObject& Object, const std::string& Name, std::span<const double> Numbers)
{
    // Looked up on the object itself, so it works for whichever actor ApplySky found. Failure is
    // handled as above, and there is no override flag to set.
    if (VlProperties::FindObjectProperty(Object, Name) == nullptr || Numbers.empty())
    {
        UE_LOG(LogVantorell, Warning, "VL_RODAJE propiedad desconocida o sin valor: %s", Name.c_str());
        return;
    }
    VlProperties::SetObjectPropertyFromNumbers(Object, Name, Numbers);
}
