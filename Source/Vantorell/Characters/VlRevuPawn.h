#pragma once

// AVlRevuPawn: the tracked rover REVU that the player drives through the telepresence visor in
// chapter 12. A box body swept over the ground, a mast camera (the visor) and an exterior chase
// camera on a spring arm, the antenna kit it carries, a tracked differential drive fitted to the
// terrain by four corner probes, a battery, a mood with its acknowledgement, and a heavy arm that
// carries things from one point to another.
//
// Life: the game mode spawns it as the chapter's pawn and the player controller possesses it. At
// begin-play it reads its part description (RigFile), charges its battery, takes the player's
// settings, follows the mission clock for the systems' hotel load, and sits down on the ground.
// Each frame, after the controller has given it input (SetDriveInput, AddLookInput), it ticks
// during physics:
//   1. drive step: tracks, yaw, ground fit, swept move, blocked rule, odometer, track phases;
//   2. arm transfer step;
//   3. acknowledgement timer and mood blend;
//   4. exterior arm follows the look;
//   5. body pose and ring light, from the state above;
//   6. energy step.
// The body is its part description built at begin-play into named mesh components under RigRoot
// (a basic shape stands in for each part without a mesh), track links along the tracks, the mast
// camera on the head, and the ring light and beacon glowing through dynamic emissive materials.
//
// Costs per frame: four line traces, one swept move, and a pose of a few dozen parts rebuilt in a
// temporary map and set on every part. Game thread only.

#include "Platform/Core/Text.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/Audio/VlRevuMood.h"
#include "Vantorell/Characters/VlRevuDrive.h"
#include "Vantorell/Characters/VlRevuMoodState.h"
#include "Vantorell/Characters/VlRig.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class UBoxComponent;
class UCameraComponent;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class USceneComponent;
class USpringArmComponent;
class UStaticMeshComponent;
struct FMinimalViewInfo;
struct FVlSettings;

class AVlRevuPawn : public APawn
{
    VL_OBJECT_BODY(AVlRevuPawn, APawn)
public:
    // Trace tag of the corner probes.
    static inline const FName GroundTraceTag{"VlRevuSuelo"};
    static inline const FName HeadPartName{"SM_REVU_Cabeza"};
    static inline const FName WristPitchPartName{"SM_REVU_BrazoPesado_MunecaCabeceo"};
    static constexpr const char* OutlineMaterialPath = "/Game/Materials/PP_VlContorno.PP_VlContorno";

    AVlRevuPawn();

    // ----- Components (sub-object names in quotes)

    // "Colision": the root, a 120 × 120 × 40 cm box with the Pawn profile, hidden in game.
    UBoxComponent* Body = nullptr;
    // "RaizRig": 85 cm below the body's origin; every rig part hangs from it.
    USceneComponent* RigRoot = nullptr;
    // "CamaraMastil": the visor's view; the visual assembly moves it onto the head.
    UCameraComponent* MastCamera = nullptr;
    // "BrazoCamaraExterior": 7.2 m chase arm with lag; turns with the look, inherits only yaw.
    USpringArmComponent* ExteriorArm = nullptr;
    // "CamaraExterior": at the arm's end; active only in the exterior view.
    UCameraComponent* ExteriorCamera = nullptr;
    // "KitAntena": the antenna kit on the rig's front, shown while carried.
    UStaticMeshComponent* Kit = nullptr;

    // ----- Settings

    // Part description to assemble, under the project folder (or its copy under Datos/Copias).
    std::string RigFile = "SourceAssets/REVU/revu_rig.json";
    // Folder of the part meshes.
    std::string MeshFolder = "/Game/REVU/Mallas";
    float MaxTrackSpeed_MPerS = 0.8f;
    // Greatest change of a track's speed.
    float TrackAcceleration_MPerS2 = 0.6f;
    float LookSensitivity = 1.0f;
    double EnergyCapacity_kWh = 20.0;
    // Charge at begin-play, fraction of the capacity.
    double InitialEnergyFraction = 0.86;
    // Constant draw of the systems, paid for mission time.
    double HotelLoad_kW = 0.25;
    double RollingCoefficient = 0.1;
    // Never taken below 0.05.
    double DrivetrainEfficiency = 0.5;
    // Extra draw while the arm is busy.
    double ArmPower_kW = 0.3;
    VL_PROPERTIES(AVlRevuPawn, RigFile, MeshFolder, MaxTrackSpeed_MPerS, TrackAcceleration_MPerS2, LookSensitivity,
                  EnergyCapacity_kWh, InitialEnergyFraction, HotelLoad_kW, RollingCoefficient, DrivetrainEfficiency,
                  ArmPower_kW)

    // The ring light's materials, filled at assembly.
    std::vector<UMaterialInstanceDynamic*> RingMaterials;
    static constexpr const char* EmissiveMaterialPath = "/Game/Materials/M_VlEmisivo.M_VlEmisivo";

    // ----- Life

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // ----- Drive (the controller)

    // Each held to -1..1. A positive turn speeds up the left track and turns the rover right.
    void SetDriveInput(float Forward, float Turn);
    // One drive step; the tick calls it, checks may call it directly. Nothing for DeltaSeconds <= 0.
    void StepDrive(float DeltaSeconds);
    // One energy step (power of the frame, drain, the low-charge mood); the tick calls it.
    void StepEnergy(float DeltaSeconds);
    // Raised by 150 cm, then fitted to the ground under its corners (teleports, no sweep). With no
    // ground under any corner it stays raised.
    void SnapToGround();

    float GetForwardSpeed() const { return ForwardSpeed; }
    float GetLeftTrackSpeed() const { return LeftTrackSpeed; }
    float GetRightTrackSpeed() const { return RightTrackSpeed; }
    double GetOdometerM() const { return OdometerM; }
    // The last drive step was stopped by something in the way.
    bool WasBlocked() const { return bWasBlocked; }
    // Angle between the body's up axis and the vertical, degrees.
    float GetTiltDeg() const;
    // Corners 0..3 (FL, FR, RL, RR): the bottom of that corner's track in the world; any other
    // index gives the actor location.
    FVector GetCornerLocation(int32_t Index) const;
    // Ground height last found under each corner (cm), and each corner's track-arm swing (degrees).
    const std::array<double, 4>& GetCornerGroundZ() const { return CornerGroundZ; }
    const std::array<double, 4>& GetCornerArmDeg() const { return CornerArmDeg; }
    // Track wheel turns, degrees.
    double GetLeftTrackPhaseDeg() const { return LeftTrackPhaseDeg; }
    double GetRightTrackPhaseDeg() const { return RightTrackPhaseDeg; }

    // ----- Look and views (the controller, the game mode's tour, the shot runner)

    // Yaw and pitch input in degrees, times LookSensitivity; yaw held to ±175°, pitch to -70..50°.
    void AddLookInput(float YawDeg, float PitchDeg);
    float GetLookYawDeg() const { return Look.YawDeg; }
    // Points the mast at once (a resumed save), held to the same limits; no look movement counted.
    void SetLook(float YawDeg, float PitchDeg);
    float GetLookPitchDeg() const { return Look.PitchDeg; }
    // Total look movement made, degrees (the drive-and-look step counts it).
    float GetLookTravelDeg() const { return Look.TravelDeg; }
    // The exterior chase camera, or the mast camera; the head is hidden from the mast's view.
    void SetExteriorView(bool bExterior);
    void ToggleExteriorView() { SetExteriorView(!bExteriorView); }
    bool IsExteriorView() const { return bExteriorView; }
    UCameraComponent* GetActiveCamera() const;
    // The view of the active camera; the engine's own view only without one.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;
    // Field of view of both cameras (75..90) and, on the mast camera, the lens effects.
    void ApplySettings(const FVlSettings& Settings);

    // ----- Mood (the story, the shot runner, task sites, the antenna)

    // Starts the mood; no timed return.
    void SetMood(EVlRevuMood NewMood);
    EVlRevuMood GetMood() const { return MoodState.Mood; }
    // A 2.2 s excursion to Afirmativo that returns to the mood it interrupted.
    void PlayAcknowledge();
    bool IsAcknowledging() const { return MoodState.IsAcknowledging(); }
    // Mood blend, age, the pose being left and the acknowledgement's age, for the pose and the light.
    const FVlRevuMoodState& GetMoodState() const { return MoodState; }

    // ----- Arm and kit (the antenna's ballast scoops)

    // Reach From, grip, carry to To, release (OnDone runs once then, 3.6 s after the start),
    // retract (idle after 4.8 s). False while busy: OnDone is dropped uncalled.
    bool StartArmTransfer(const FVector& From, const FVector& To, std::function<void()> OnDone);
    bool IsArmBusy() const { return Arm.IsBusy(); }
    // Arm target, weight and grip, for the pose.
    const FVlRevuArmTransfer& GetArmTransfer() const { return Arm; }
    // 36 cm along the heavy arm's wrist; without that part, 3 m ahead of the rover.
    FVector GetArmTipLocation() const;
    void SetCarryingKit(bool bCarry);
    bool IsCarryingKit() const { return bCarryingKit; }

    // ----- Energy (the display, the visor)

    double GetEnergy_kWh() const { return Battery.Energy_kWh; }
    // 0 when the capacity is not positive.
    float GetEnergyFraction() const;
    // Power of the last frame.
    double GetPower_kW() const { return Power_kW; }
    // Bound to the mission clock's OnTimeAdvanced: the hotel load for that mission time, not below 0.
    void HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason);

    // ----- Rig

    const FVlRig& GetRig() const { return Rig; }
    // A part of the assembled rig, or null.
    UStaticMeshComponent* FindPart(FName PartName) const;
    // Assembled parts that carry a real mesh (not a stand-in shape).
    int32_t GetRealMeshCount() const { return RealMeshCount; }
    // The track links laid on each track module, one instanced component per module.
    const std::vector<UInstancedStaticMeshComponent*>& GetTrackLinks() const { return TrackLinks; }

    // The stand-in shapes of the rover's parts without a mesh.
    static VlRig::FVlPlaceholderTable BuildPlaceholderTable();
    // The heavy arm's joints that put its gripper tip at Target (world cm), in the rig's angles.
    FVlRigPose SolveArmPose(const FVector& Target) const;
    // The frame's pose of every part: driving pose, look, expression, whips, corners, wheels, arm.
    // Nothing before assembly. The tick calls it, then UpdateRingLight.
    void UpdateRigPose();
    // Colour, brightness and pattern of the ring light by mood and acknowledgement.
    void UpdateRingLight();

protected:
    // Builds the body from the part description once; without one the rover stays a box with its
    // cameras and kit, unposed and unlit.
    void AssembleRig();

    FVlRig Rig;
    std::map<FName, UStaticMeshComponent*> Parts;
    int32_t RealMeshCount = 0;

private:
    void LayTrackLinks();
    void MountMastCamera();
    void LightEmissiveParts();

    std::vector<UInstancedStaticMeshComponent*> TrackLinks;

    // The ground under the four corners of a body at Location turned to YawDeg.
    struct FGroundFit
    {
        bool bAnyHit = false;
        FVector Location;
        FQuat Rotation;
        std::array<double, 4> GroundZ{};
        std::array<double, 4> ArmDeg{};
    };
    FGroundFit FitGround(const FVector& Location, double YawDeg) const;
    // The blocked rule's mood: Negativo on meeting an obstacle, Atento once clear of it.
    void NoteObstacle(bool bBlocked, double MovedCm);
    void BindMissionClock();
    void AddOutlineBlendable();

    float DriveForward = 0.0f;
    float DriveTurn = 0.0f;
    float LeftTrackSpeed = 0.0f;
    float RightTrackSpeed = 0.0f;
    float ForwardSpeed = 0.0f;
    double OdometerM = 0.0;
    bool bWasBlocked = false;
    // Free travel after which a blocked rover counts as clear of what stopped it, cm.
    static constexpr double ClearOfObstacleCm = 1.0;
    bool bAtObstacle = false;
    double FreeTravelSinceBlockCm = 0.0;
    std::array<double, 4> CornerGroundZ{};
    std::array<double, 4> CornerArmDeg{};
    double LeftTrackPhaseDeg = 0.0;
    double RightTrackPhaseDeg = 0.0;

    FVlRevuLook Look;
    bool bExteriorView = false;
    FVlRevuMoodState MoodState;
    FVlRevuArmTransfer Arm;
    bool bCarryingKit = false;

    FVlRevuBattery Battery;
    double Power_kW = 0.0;
};
