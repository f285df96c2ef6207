#pragma once

// AVlBaseAntenna: chapter 12's high-gain antenna at the base site, assembled and aimed through the
// rover. Its build runs through six stages read from story flags only (so saves and skips carry
// it): the kit delivered, the ballast box filled by the rover's arm, the mast hoisted by holding
// the interact key, the dish aimed at the Earth until the link holds, the first message sent; then
// the dish tracks the Earth by itself.
//
// Life: placed in the level; BeginPlay builds the rig from its part description, tints the site
// marker and binds the interactable. Every frame the tick syncs the counters with the flags (a
// loaded game shows the full box and the raised mast at once), eases the mast, points the dish,
// counts how long the pointing lock has held, then sets the prompt and poses the rig.
//
// Who calls it: the interactable (scoops, hoist, send), the player controller while aiming
// (AimStep every frame), the display (stage, ballast, hoist for its card), the audio director (the
// moving parts), the shot runner (SetAim).
// Actions that take time advance the mission clock: listeners run before the call returns.

#include "Platform/Core/Name.h"
#include "Platform/Core/Vector.h"
#include "Platform/World/Actor.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/Audio/VlAudioWorld.h"
#include "Vantorell/Characters/VlRig.h"

#include <cstdint>
#include <map>
#include <string>

class AController;
class AVlRevuPawn;
class UBoxComponent;
class UMaterialInstanceDynamic;
class USceneComponent;
class UStaticMeshComponent;
class UVlInteractableComponent;

VL_ENUM(EVlAntennaStage, EsperandoKit, Lastre, Izar, Apuntar, Enviar, Lista);

class AVlBaseAntenna : public AActor, public IVlAntennaSoundSource
{
    VL_OBJECT_BODY(AVlBaseAntenna, AActor)
public:
    // Loose dry regolith, kg/m³.
    static constexpr double RegolithDensityKgM3 = 1200.0;
    static constexpr float InteractDistanceCm = 750.0f;

    AVlBaseAntenna();

    std::string RigFile = "SourceAssets/Base/Antena/antena_rig.json";
    std::string MeshFolder = "/Game/Base/Antena/Mallas";
    int32_t ScoopsRequired = 3;
    double ScoopVolume_M3 = 0.05;
    double ScoopMissionMinutes = 3.0;
    float HoistHoldSeconds = 5.0f;
    double HoistMissionMinutes = 12.0;
    // Aiming rates at full input, degrees per second.
    float AimRateDegPerSecond = 8.0f;
    float FineAimRateDegPerSecond = 0.8f;
    // How long the pointing lock must hold to answer the aiming challenge.
    float LockHoldSeconds = 1.5f;

    VL_PROPERTIES(AVlBaseAntenna, RigFile, MeshFolder, ScoopsRequired, ScoopVolume_M3, ScoopMissionMinutes,
                  HoistHoldSeconds, HoistMissionMinutes, AimRateDegPerSecond, FineAimRateDegPerSecond, LockHoldSeconds)

    UBoxComponent* Base = nullptr;
    USceneComponent* RigRoot = nullptr;
    UVlInteractableComponent* Interactable = nullptr;
    // Glowing disc that marks the site until the kit arrives.
    UStaticMeshComponent* SiteMarker = nullptr;
    // Stands in for the regolith in the ballast box when the rig has no regolith meshes.
    UStaticMeshComponent* BallastFill = nullptr;
    UMaterialInstanceDynamic* MarkerMID = nullptr;

    // The first stage whose flag is not set; EsperandoKit without a narrative service.
    EVlAntennaStage GetStage() const;
    double GetBallastTarget_Kg() const { return ScoopsRequired * ScoopVolume_M3 * RegolithDensityKgM3; }
    double GetBallastMass_Kg() const { return BallastMass_Kg; }
    int32_t GetScoopsDone() const { return ScoopsDone; }
    int32_t GetPendingScoops() const { return PendingScoops; }
    // 0 lowered .. 1 raised.
    float GetHoistFraction() const override { return HoistFraction; }
    float GetMastTiltDeg() const { return (1.0f - HoistFraction) * 90.0f; }
    double GetAimAzimuthDeg() const override { return AimAzimuthDeg; }
    double GetAimElevationDeg() const override { return AimElevationDeg; }
    float GetLockHeldSeconds() const { return LockHeldSeconds; }
    bool IsTracking() const { return bTracking; }
    UVlInteractableComponent* GetInteractable() const { return Interactable; }
    // The aiming challenge "apuntar_y_esperar" is open (the stage is not looked at).
    bool IsAimAvailable() const;
    // The antenna is installed in the link model and the link reports its pointing locked.
    bool IsLocked() const;

    // Stores the dish's pointing (azimuth wrapped into [0, 360), elevation held to [-5, 90]) and
    // hands it to the link model.
    void SetAim(double AzimuthDeg, double ElevationDeg);
    // One frame of aiming input: X turns the azimuth, Y the elevation, at the coarse or fine rate;
    // nothing once the dish tracks the Earth.
    void AimStep(float X, float Y, bool bFine, float DeltaSeconds);

    void HandleInteract(UVlInteractableComponent* InInteractable, AController* Instigator);
    // Starts a scoop with the instigator's rover (its arm carries the regolith; the scoop counts
    // when the arm lets go) or, without a rover, delivers one at once. False when the ballast is
    // full or being filled, the stage is another, or the arm is busy.
    bool RequestScoop(AController* Instigator);
    // One scoop in the box: the mass, the clock (ScoopMissionMinutes), the flag on the last one.
    void DeliverScoop();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    static VlRig::FVlPlaceholderTable BuildPlaceholderTable();

private:
    void BuildRig();
    void UpdatePrompt();
    void UpdateRigPose();
    void SyncWithFlags();
    void UpdateHoist(EVlAntennaStage Stage, float DeltaSeconds);
    void UpdatePointing();
    void UpdateLockHold(float DeltaSeconds);
    void ShowRig(bool bShown);
    bool HasFlag(FName Flag) const;
    void SetFlag(FName Flag) const;
    void AdvanceClock(double Minutes, const FText& Reason) const;
    static void Acknowledge(AController* Instigator);

    FVlRig Rig;
    std::map<FName, UStaticMeshComponent*> RigParts;
    int32_t RealMeshCount = 0;
    double BallastMass_Kg = 0.0;
    int32_t ScoopsDone = 0;
    int32_t PendingScoops = 0;
    float HoistFraction = 0.0f;
    double AimAzimuthDeg = 90.0;
    double AimElevationDeg = 10.0;
    bool bTracking = false;
    bool bRigShown = false;
    float LockHeldSeconds = 0.0f;
    FVector BallastBaseLocation;
    float MarkerPulseSeconds = 0.0f;
};
