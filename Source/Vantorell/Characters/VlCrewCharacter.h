#pragma once

// AVlCrewCharacter: the crew member the player walks through the habitat in chapter 24, seen in
// first person. A capsule that walks in Mars gravity at a Mars walking pace, a camera at eye height
// a little in front of the body axis, a gentle head bob while walking, and a sphere probe that keeps
// the camera out of walls.
//
// Life: the game mode spawns it as chapter 24's pawn and the player controller possesses it (the
// view then starts where the body faces). Begin-play sets Mars gravity and the walking speed and
// takes the player's settings; the display re-applies them when they change. Each frame:
//   1. the body turns with the controller's yaw (the character's own tick);
//   2. move input (SetMoveInput, from the shot runner) becomes movement along the look's heading;
//      the controller may add movement input of its own, which the movement takes too;
//   3. the movement walks or drops the capsule (during physics);
//   4. the camera update: bob, probe, camera placed.
//
// Costs one sphere sweep per camera update. Game thread only.
//
//   AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FTransform(FVector(0, 0, 100)));
//   Crew->SetMoveInput({0, 1});      // forward, full
//   Crew->SimulateStep(1.0f / 60.0f); // or let the world tick

#include "Platform/Core/Vector2D.h"
#include "Platform/Physics/Character.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/Core/VlTypes.h"

class UCameraComponent;
struct FVlSettings;

class AVlCrewCharacter : public ACharacter
{
    VL_OBJECT_BODY(AVlCrewCharacter, ACharacter)
public:
    // Trace tag of the camera probe.
    static inline const FName CameraProbeTraceTag{"VlCamaraTripulante"};
    // Mars surface gravity, m/s².
    static constexpr double MarsGravity_MPerS2 = 3.71;
    static constexpr float DefaultFieldOfView = 80.0f;
    static constexpr const char* OutlineMaterialPath = "/Game/Materials/PP_VlContorno.PP_VlContorno";

    AVlCrewCharacter();

    // Which crew member this body is.
    EVlCrew Crew = EVlCrew::VavadRediv;
    // Eye above the feet.
    float EyeHeightCm = 155.0f;
    // Eye in front of the body axis.
    float EyeForwardCm = 12.0f;
    float BobAmplitudeCm = 1.2f;
    // One bob cycle per step.
    float StepLengthM = 0.7f;
    float CameraProbeRadiusCm = 12.0f;
    // Greatest look pitch up or down.
    float LookPitchLimitDeg = 85.0f;
    // "Camara": the first-person view; turns with the controller.
    UCameraComponent* Camera = nullptr;
    VL_PROPERTIES(AVlCrewCharacter, Crew, EyeHeightCm, EyeForwardCm, BobAmplitudeCm, StepLengthM, CameraProbeRadiusCm,
                  LookPitchLimitDeg)

    // ----- Life

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    // After the possession the controller looks where the body faces.
    void PossessedBy(AController* NewController) override;

    // ----- Input (the shot runner; the controller walks it with movement input)

    // X right, Y forward; longer than 1 is shortened to length 1.
    void SetMoveInput(FVector2D Input);
    FVector2D GetMoveInput() const { return MoveInput; }
    // Turns the controller's view: yaw wraps into (-180, 180], pitch stops at ±LookPitchLimitDeg.
    // Nothing without a controller.
    void AddLookInput(float YawDeg, float PitchDeg);

    // Field of view held to the settings' range; the head bob only with camera effects on and
    // reduced motion off.
    void ApplySettings(const FVlSettings& Settings);
    bool IsHeadBobOn() const { return bHeadBob; }

    // ----- Walking

    // The movement's gravity (world × scale), cm/s².
    float GetEffectiveGravityZ() const;
    // The comfortable walking speed in Mars gravity, cm/s (about 91.4).
    static float GetMarsWalkSpeedCm();

    // One step without the world's tick: body to the controller's yaw, move input, the movement's
    // step, the camera. For checks that drive time by hand.
    void SimulateStep(float DeltaSeconds);

    // The probe stopped the camera short of the eye in the last camera update.
    bool IsCameraBlocked() const { return bCameraBlocked; }
    float GetBobPhase() const { return BobPhase; }

private:
    void AddMoveInputAlongHeading();
    void UpdateCamera(float DeltaSeconds);
    void AddOutlineBlendable();

    FVector2D MoveInput;
    float BobPhase = 0.0f;
    bool bHeadBob = true;
    bool bCameraBlocked = false;
};
