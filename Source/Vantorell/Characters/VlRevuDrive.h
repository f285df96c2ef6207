#pragma once

// The rover REVU's drive, battery and arm as plain rules, without the world: the pawn owns one
// state of each and steps it every frame; tests step them by hand.
//
// Tracks: a positive turn input speeds up the left track and turns the rover right (yaw grows).
// Speeds in m/s, angles in degrees, energy in kWh, power in kW, seconds of game time.

#include "Platform/Core/Vector.h"

#include <cstdint>
#include <functional>

namespace VlRevuDrive
{
// The rover's mass and the gravity it drives in, for rolling resistance and climbing.
inline constexpr double MassKg = 900.0;
inline constexpr double MarsGravity_MPerS2 = 3.71;
// Distance between the track centre lines.
inline constexpr double TrackGaugeM = 1.4;
// Below this charge fraction the tracks run at LowChargeSpeedFactor of their top speed.
inline constexpr double LowChargeFraction = 0.05;
inline constexpr float LowChargeSpeedFactor = 0.4f;
// Track wheel turn per metre of track: a drive wheel of radius 0.205 m.
inline constexpr double TrackPhaseDegPerM = 279.4916073808894;
inline constexpr double RadiansToDegrees = 57.295776;

// 1 with enough charge, else LowChargeSpeedFactor (a capacity that is not positive counts as empty).
float SpeedFactor(double Energy_kWh, double Capacity_kWh);

// One step of both tracks toward the input's targets, each change held to Acceleration × dt.
void StepTrackSpeeds(float& LeftSpeed, float& RightSpeed, float Forward, float Turn, float MaxSpeed_MPerS,
                     float Acceleration_MPerS2, float SpeedFactor, float DeltaSeconds);

// The yaw change of one step, degrees (positive: a turn to the right).
double YawStepDeg(double LeftSpeed, double RightSpeed, double DeltaSeconds);

// A track wheel's phase after a step, in [0, 360) for forward and (-360, 0] for backward running.
double StepTrackPhaseDeg(double PhaseDeg, double TrackSpeed, double DeltaSeconds);

// Ground probes sit at the four track corners, in the order FL, FR, RL, RR: body-frame offsets in
// cm (x forward, y right).
inline constexpr double CornerOffsetsCm[4][2] = {{92.0, -103.0}, {92.0, 103.0}, {-92.0, -103.0}, {-92.0, 103.0}};
// The body's origin above the ground, and the length of a corner's track arm.
inline constexpr double BodyHeightCm = 82.0;
inline constexpr double CornerArmLengthCm = 52.0;

// Where a corner's ground probe looks for a body at Location turned to YawDeg (z is Location's).
FVector CornerProbePoint(const FVector& Location, double YawDeg, int32_t Corner);

// The body fitted to the four corners' ground points (probe x and y, ground z): its axes (forward
// along the mean front-minus-rear line, kept exactly; right made orthogonal; up), the fitted
// location (the query's x and y, BodyHeightCm above the corners' plane along the up axis) and each
// corner arm's swing that keeps its track on the ground.
struct FVlGroundFit
{
    FVector Location;
    FVector AxisX = FVector::ForwardVector;
    FVector AxisY = FVector::RightVector;
    FVector AxisZ = FVector::UpVector;
    double ArmDeg[4] = {0.0, 0.0, 0.0, 0.0};
};
FVlGroundFit FitToGround(const FVector& QueryLocation, const FVector (&GroundPoints)[4]);

// The power drawn for one frame: the drive against rolling resistance and the climb (through the
// drivetrain's efficiency, never below 0.05), the systems' hotel load and the arm while busy.
struct FVlRevuPowerInput
{
    double LeftSpeed = 0.0;
    double RightSpeed = 0.0;
    double ForwardSpeed = 0.0;
    // z of the body's forward vector: the sine of the climb.
    double ForwardZ = 0.0;
    double RollingCoefficient = 0.1;
    double DrivetrainEfficiency = 0.5;
    double HotelLoad_kW = 0.25;
    double ArmPower_kW = 0.3;
    bool bArmBusy = false;
};
double Power_kW(const FVlRevuPowerInput& Input);
} // namespace VlRevuDrive

// The rover's battery. The systems' hotel load is drained for mission time, the drive and the arm
// for game time, so that each second is paid once: when the battery follows the mission clock the
// clock's advances (per-frame ones included) drain the hotel load and a frame drains the rest; with
// no clock a frame drains all of it.
class FVlRevuBattery
{
public:
    double Energy_kWh = 0.0;
    double Capacity_kWh = 20.0;
    double HotelLoad_kW = 0.25;
    // True while the mission clock's advances reach OnClockAdvanced.
    bool bFollowsClock = false;

    double GetFraction() const { return Capacity_kWh > 0.0 ? Energy_kWh / Capacity_kWh : 0.0; }
    // A frame that drew Power_kW (hotel load included) for DeltaSeconds of game time.
    void StepFrame(double Power_kW, double DeltaSeconds);
    // Mission time moved from FromSeconds to ToSeconds; going back drains nothing.
    void OnClockAdvanced(double FromSeconds, double ToSeconds);

private:
    void Drain(double Energy);
};

// The heavy arm carrying something from one point to another in five phases: reach (1.3 s), grip
// (0.4 s), carry (1.5 s, lifted 45 cm at mid-way), release (0.4 s, then the callback runs once) and
// retract (1.2 s). Points in world centimetres.
class FVlRevuArmTransfer
{
public:
    static constexpr int32_t Idle = -1;
    static constexpr float PhaseSeconds[5] = {1.3f, 0.4f, 1.5f, 0.4f, 1.2f};

    int32_t Phase = Idle;
    float PhaseElapsedSeconds = 0.0f;
    FVector From;
    FVector To;
    FVector Target;
    // 0 folded .. 1 following Target.
    float Weight = 0.0f;
    // 0 open .. 1 closed.
    float GripClosure = 0.0f;

    bool IsBusy() const { return Phase >= 0; }
    // False while busy: OnDone is dropped uncalled. Otherwise starts at the reach phase.
    bool Start(const FVector& InFrom, const FVector& InTo, std::function<void()> OnDone);
    // Advances the phases; the callback runs from here, after the arm's state is updated.
    void Step(float DeltaSeconds);

private:
    void Pose(float Eased);
    std::function<void()> OnDone;
};

// The mast's look: yaw within ±175°, pitch within -70..50°, and the total movement made.
struct FVlRevuLook
{
    float YawDeg = 0.0f;
    float PitchDeg = -8.0f;
    float TravelDeg = 0.0f;

    void AddInput(float YawInputDeg, float PitchInputDeg, float Sensitivity);
};
