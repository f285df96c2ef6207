/*
 * Evaluates formulas of motion, force, energy and control from their arguments alone, so calls can
 * come in any order. The braking functions solve one relation, v² = 2 a d, for different unknowns,
 * and DescentThrustN and NetDeceleration undo each other. HBridgeDirection relies on
 * HBridgeIsShort to rule out shorted states.
 */
#include "Vantorell/Sim/VlMech.h"

#include <cmath>

namespace
{
// Below this the tracks count as equal and the turn radius is reported as 0.
constexpr double StraightYawRate = 1e-12;

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double KwhPerJoule = 2.7777777777777776e-7;

// Speed of light in m/s divided by four and by 1e6, so MHz give a quarter wavelength in metres.
constexpr double QuarterWavelengthMAtOneMHz = 74.9481145;
} // namespace

namespace VlMech
{
FVlTrackMotion TrackKinematics(double LeftSpeed, double RightSpeed, double Gauge)
{
    FVlTrackMotion Motion;
    Motion.ForwardSpeed = (LeftSpeed + RightSpeed) * 0.5;
    Motion.YawRate = (RightSpeed - LeftSpeed) / Gauge;
    // The radius is signed: tracks at 1 and 2 m/s on a 2 m gauge give 1.5 / 0.5 = 3 m, and the
    // same speeds swapped give -3 m.
    Motion.TurnRadius = std::abs(Motion.YawRate) > StraightYawRate ? Motion.ForwardSpeed / Motion.YawRate : 0.0;
    return Motion;
}

double TimeToTurnS(double AngleRad, double YawRate)
{
    return AngleRad / YawRate;
}

double WeightN(double Mass, double Gravity)
{
    return Mass * Gravity;
}

double DragForceN(double Coefficient, double Mass, double Gravity)
{
    return Coefficient * Mass * Gravity;
}

double MaxTractionN(double Friction, double Mass, double Gravity)
{
    return Friction * Mass * Gravity;
}

double PulleyForceN(double ForceN, std::int32_t Strands)
{
    return ForceN / Strands;
}

double WorkJ(double ForceN, double DistanceM)
{
    return ForceN * DistanceM;
}

double JoulesToKwh(double Joules)
{
    return Joules * KwhPerJoule;
}

double KineticEnergyJ(double Mass, double Speed)
{
    return Mass * 0.5 * (Speed * Speed);
}

double RequiredDeceleration(double Speed, double Distance)
{
    return Speed * Speed * (0.5 / Distance);
}

double DescentThrustN(double Mass, double Deceleration, double Gravity)
{
    return Mass * (Deceleration + Gravity);
}

double NetDeceleration(double ThrustN, double Mass, double Gravity)
{
    return ThrustN / Mass - Gravity;
}

double StoppingDistanceM(double Speed, double Deceleration)
{
    return Speed * Speed * (0.5 / Deceleration);
}

double ImpactSpeed(double Speed, double Deceleration, double Distance)
{
    // Stopping early makes this negative, and the test below keeps it from the root. 10 m/s braked
    // at 1 m/s² over 32 m leaves sqrt(100 - 64) = 6 m/s.
    const double SpeedSquared = Speed * Speed - 2.0 * Deceleration * Distance;
    return SpeedSquared > 0.0 ? std::sqrt(SpeedSquared) : 0.0;
}

double StallCurrentA(double Voltage, double Resistance)
{
    return Voltage / Resistance;
}

double PwmVoltage(double SupplyV, double Duty)
{
    return SupplyV * Duty;
}

double ConductionLossW(double CurrentA, double ResistanceOhm)
{
    return CurrentA * CurrentA * ResistanceOhm;
}

bool HBridgeIsShort(bool S1, bool S2, bool S3, bool S4)
{
    return (S1 && S2) || (S3 && S4);
}

std::int32_t HBridgeDirection(bool S1, bool S2, bool S3, bool S4)
{
    // Tested first because a shorted bridge can also match a drive pair: S1, S2 and S4 closed
    // would otherwise read as forward.
    if (HBridgeIsShort(S1, S2, S3, S4))
    {
        return 0;
    }
    if (S1 && S4)
    {
        return 1;
    }
    if (S2 && S3)
    {
        return -1;
    }
    return 0;
}

double ProportionalCommand(double Gain, double Target, double Current)
{
    return Gain * (Target - Current);
}

double SimulateProportional(double Gain, double Target, double Start, double Dt, std::int32_t Steps)
{
    double Value = Start;
    for (std::int32_t Step = 0; Step < Steps; ++Step)
    {
        // The error shrinks by the factor 1 - Gain x Dt: with Gain 1 and Dt 0.5, a start of 0 and
        // a target of 10 give 5, 7.5, 8.75. A product above 1 overshoots, and above 2 the error
        // grows.
        Value = Value + (Target - Value) * Gain * Dt;
    }
    return Value;
}

void DeadReckon(double Distance, double HeadingDeg, double& OutEast, double& OutNorth)
{
    const double HeadingRad = HeadingDeg * RadiansPerDegree;
    OutEast = std::sin(HeadingRad) * Distance;
    OutNorth = std::cos(HeadingRad) * Distance;
}

double TriangulateM(double Baseline, double AngleADeg, double AngleBDeg)
{
    const double SightedAngleDeg = 180.0 - AngleADeg - AngleBDeg;
    // The side from A lies opposite angle B, hence the sine of B on top. Two angles of 60 degrees
    // return the baseline; a sum near 180 means almost parallel sight lines and a divisor near
    // zero.
    return Baseline * std::sin(AngleBDeg * RadiansPerDegree) / std::sin(SightedAngleDeg * RadiansPerDegree);
}

double AngularSizeRad(double Diameter, double Distance)
{
    return Diameter / Distance;
}

double AngularSizeDeg(double Diameter, double Distance)
{
    return Diameter / Distance * DegreesPerRadian;
}

double DipoleArmM(double FrequencyMHz)
{
    return QuarterWavelengthMAtOneMHz / FrequencyMHz;
}
} // namespace VlMech
