#pragma once

// Mechanics of moving things on and above Mars: tracked-vehicle kinematics, weight, rolling
// resistance and traction, pulleys, a lander's final descent, H-bridge motor switching,
// proportional control and navigation. SI units; angles in degrees where named Deg, radians
// otherwise; gravity is an argument (3.71 m/s² on Mars). Nothing is validated: a zero divisor gives
// infinity or NaN, except where a function says otherwise.

#include <cstdint>

// Motion of a tracked vehicle from its two track speeds.
struct FVlTrackMotion
{
    // Speed of the vehicle's centre, m/s.
    double ForwardSpeed = 0.0;
    // Turning rate, rad/s, positive when the right track is faster.
    double YawRate = 0.0;
    // Radius of the turn, m; 0 for straight driving and for a spin in place.
    double TurnRadius = 0.0;
};

namespace VlMech
{
// Track speeds in m/s, Gauge (distance between the tracks) in m. A yaw rate of 1e-12 rad/s or less
// counts as straight driving and gives a radius of 0.
FVlTrackMotion TrackKinematics(double LeftSpeed, double RightSpeed, double Gauge);
double TimeToTurnS(double AngleRad, double YawRate);

double WeightN(double Mass, double Gravity);
// Rolling resistance of a dragged or driven mass.
double DragForceN(double Coefficient, double Mass, double Gravity);
// The most the tracks can pull before they slip.
double MaxTractionN(double Friction, double Mass, double Gravity);
double PulleyForceN(double ForceN, std::int32_t Strands);
double WorkJ(double ForceN, double DistanceM);
double JoulesToKwh(double Joules);
double KineticEnergyJ(double Mass, double Speed);

// Deceleration that stops Speed within Distance.
double RequiredDeceleration(double Speed, double Distance);
// Thrust that holds Deceleration against gravity.
double DescentThrustN(double Mass, double Deceleration, double Gravity);
double NetDeceleration(double ThrustN, double Mass, double Gravity);
double StoppingDistanceM(double Speed, double Deceleration);
// Speed left after braking over Distance; 0 when the vehicle stops first.
double ImpactSpeed(double Speed, double Deceleration, double Distance);

double StallCurrentA(double Voltage, double Resistance);
double PwmVoltage(double SupplyV, double Duty);
// Loss in a conducting transistor.
double ConductionLossW(double CurrentA, double ResistanceOhm);
// True when both switches of one leg are closed (S1 with S2, or S3 with S4).
bool HBridgeIsShort(bool S1, bool S2, bool S3, bool S4);
// 1 forward (S1 and S4), -1 backward (S2 and S3), 0 otherwise and whenever the bridge is shorted.
std::int32_t HBridgeDirection(bool S1, bool S2, bool S3, bool S4);

double ProportionalCommand(double Gain, double Target, double Current);
// Value after Steps explicit steps of Dt under proportional control, starting from Start.
double SimulateProportional(double Gain, double Target, double Start, double Dt, std::int32_t Steps);

// Displacement of Distance along HeadingDeg, clockwise from north.
void DeadReckon(double Distance, double HeadingDeg, double& OutEast, double& OutNorth);
// Distance from the station at angle A to a point sighted from both ends of Baseline (law of sines).
double TriangulateM(double Baseline, double AngleADeg, double AngleBDeg);
double AngularSizeRad(double Diameter, double Distance);
double AngularSizeDeg(double Diameter, double Distance);
// Quarter wavelength at FrequencyMHz: the arm of a half-wave dipole.
double DipoleArmM(double FrequencyMHz);
} // namespace VlMech
