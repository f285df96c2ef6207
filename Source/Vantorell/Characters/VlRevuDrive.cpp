#include "Vantorell/Characters/VlRevuDrive.h"

#include "Platform/Core/MathUtil.h"
#include "Vantorell/Sim/VlMech.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VlRevuDrive
{
float SpeedFactor(double Energy_kWh, double Capacity_kWh)
{
    // Compared in single precision, as the charge is shown.
    const bool bCharged =
        Capacity_kWh > 0.0 && static_cast<float>(Energy_kWh / Capacity_kWh) >= static_cast<float>(LowChargeFraction);
    return bCharged ? 1.0f : LowChargeSpeedFactor;
}

namespace
{
void StepTrack(float& Speed, float Target, float MaxChange)
{
    const float Difference = Target - Speed;
    if (Difference * Difference >= 1e-8f)
    {
        Speed += FMath::Clamp(Difference, -MaxChange, MaxChange);
    }
    else
    {
        Speed = Target;
    }
}
} // namespace

void StepTrackSpeeds(float& LeftSpeed, float& RightSpeed, float Forward, float Turn, float MaxSpeed_MPerS,
                     float Acceleration_MPerS2, float Factor, float DeltaSeconds)
{
    const float LeftTarget = FMath::Clamp(Forward + Turn, -1.0f, 1.0f) * MaxSpeed_MPerS * Factor;
    const float RightTarget = FMath::Clamp(Forward - Turn, -1.0f, 1.0f) * MaxSpeed_MPerS * Factor;
    const float MaxChange = DeltaSeconds * Acceleration_MPerS2;
    StepTrack(LeftSpeed, LeftTarget, MaxChange);
    StepTrack(RightSpeed, RightTarget, MaxChange);
}

double YawStepDeg(double LeftSpeed, double RightSpeed, double DeltaSeconds)
{
    const FVlTrackMotion Motion = VlMech::TrackKinematics(LeftSpeed, RightSpeed, TrackGaugeM);
    return -Motion.YawRate * RadiansToDegrees * DeltaSeconds;
}

double StepTrackPhaseDeg(double PhaseDeg, double TrackSpeed, double DeltaSeconds)
{
    return std::fmod(PhaseDeg + DeltaSeconds * TrackSpeed * TrackPhaseDegPerM, 360.0);
}

FVector CornerProbePoint(const FVector& Location, double YawDeg, int32_t Corner)
{
    const double Yaw = FMath::DegreesToRadians(YawDeg);
    const double X = CornerOffsetsCm[Corner][0];
    const double Y = CornerOffsetsCm[Corner][1];
    return {Location.X + X * std::cos(Yaw) - Y * std::sin(Yaw), Location.Y + X * std::sin(Yaw) + Y * std::cos(Yaw),
            Location.Z};
}

FVlGroundFit FitToGround(const FVector& QueryLocation, const FVector (&P)[4])
{
    FVlGroundFit Fit;
    const FVector Forward = (P[0] + P[1]) * 0.5 - (P[2] + P[3]) * 0.5;
    const FVector Right = (P[1] + P[3]) * 0.5 - (P[0] + P[2]) * 0.5;
    const FVector X = Forward.GetSafeNormal();
    const FVector Z = X.Cross(Right).GetSafeNormal();
    if (!X.IsZero() && !Z.IsZero())
    {
        Fit.AxisX = X;
        Fit.AxisZ = Z;
        Fit.AxisY = Z.Cross(X);
    }
    const FVector& N = Fit.AxisZ;
    const FVector Centre = (P[0] + P[1] + P[2] + P[3]) * 0.25;
    Fit.Location = {QueryLocation.X, QueryLocation.Y, Centre.Z + N.Z * BodyHeightCm};
    for (int32_t Corner = 0; Corner < 4; ++Corner)
    {
        const double PlaneZ =
            Centre.Z - ((P[Corner].Y - Centre.Y) * N.Y + (P[Corner].X - Centre.X) * N.X) / std::max(N.Z, 0.2);
        const double Lift = FMath::Clamp(P[Corner].Z - PlaneZ, -41.6, 41.6);
        double Angle = FMath::RadiansToDegrees(std::asin(Lift / CornerArmLengthCm));
        if (Corner < 2)
        {
            Angle = -Angle;
        }
        Fit.ArmDeg[Corner] = FMath::Clamp(Angle, -25.0, 35.0);
    }
    return Fit;
}

double Power_kW(const FVlRevuPowerInput& Input)
{
    const double RollingN = VlMech::DragForceN(Input.RollingCoefficient, MassKg, MarsGravity_MPerS2);
    const double WeightN = VlMech::WeightN(MassKg, MarsGravity_MPerS2);
    double ClimbSine = FMath::Clamp(Input.ForwardZ, -1.0, 1.0);
    if (Input.ForwardSpeed < 0.0)
    {
        ClimbSine = -ClimbSine;
    }
    else if (Input.ForwardSpeed == 0.0)
    {
        ClimbSine = 0.0;
    }
    const double ClimbW = std::max(0.0, WeightN * ClimbSine * std::fabs(Input.ForwardSpeed));
    const double TrackSpeed = (std::fabs(Input.LeftSpeed) + std::fabs(Input.RightSpeed)) / 2.0;
    const double MechanicalW = (TrackSpeed * RollingN + ClimbW) / std::max(Input.DrivetrainEfficiency, 0.05);
    return MechanicalW / 1000.0 + Input.HotelLoad_kW + (Input.bArmBusy ? Input.ArmPower_kW : 0.0);
}
} // namespace VlRevuDrive

void FVlRevuBattery::StepFrame(double Power_kW, double DeltaSeconds)
{
    if (!(DeltaSeconds > 0.0))
    {
        return;
    }
    const double FramePower_kW = bFollowsClock ? Power_kW - HotelLoad_kW : Power_kW;
    Drain(DeltaSeconds * FramePower_kW / 3600.0);
}

void FVlRevuBattery::OnClockAdvanced(double FromSeconds, double ToSeconds)
{
    if (ToSeconds - FromSeconds > 0.0)
    {
        Drain((ToSeconds - FromSeconds) * HotelLoad_kW / 3600.0);
    }
}

void FVlRevuBattery::Drain(double Energy)
{
    // Nothing the rover does charges it: a negative draw (a hotel load above the frame's power)
    // takes nothing.
    if (Energy > 0.0)
    {
        Energy_kWh = std::max(0.0, Energy_kWh - Energy);
    }
}

bool FVlRevuArmTransfer::Start(const FVector& InFrom, const FVector& InTo, std::function<void()> InOnDone)
{
    if (IsBusy())
    {
        return false;
    }
    From = InFrom;
    To = InTo;
    OnDone = std::move(InOnDone);
    Phase = 0;
    PhaseElapsedSeconds = 0.0f;
    Target = From;
    return true;
}

void FVlRevuArmTransfer::Step(float DeltaSeconds)
{
    if (!IsBusy())
    {
        return;
    }
    PhaseElapsedSeconds += DeltaSeconds;
    const float Duration = PhaseSeconds[Phase];
    const float Progress = FMath::Clamp(PhaseElapsedSeconds / Duration, 0.0f, 1.0f);
    Pose(Progress * Progress * (3.0f - 2.0f * Progress));
    if (PhaseElapsedSeconds < Duration)
    {
        return;
    }
    const bool bReleased = Phase == 3;
    // The overshoot goes on into the next phase, so that the five phases last their sum.
    PhaseElapsedSeconds -= Duration;
    if (++Phase > 4)
    {
        Phase = Idle;
        PhaseElapsedSeconds = 0.0f;
        Weight = 0.0f;
    }
    if (bReleased && OnDone)
    {
        // Taken out first: the callback may start the next transfer.
        std::function<void()> Done = std::move(OnDone);
        OnDone = nullptr;
        Done();
    }
}

void FVlRevuArmTransfer::Pose(float Eased)
{
    switch (Phase)
    {
    case 0:
        GripClosure = 0.0f;
        Target = From;
        Weight = Eased;
        break;
    case 1:
        GripClosure = Eased;
        break;
    case 2:
        Target = From + (To - From) * Eased;
        Target.Z += 45.0 * std::sin(Eased * FMath::Pi);
        break;
    case 3:
        GripClosure = 1.0f - Eased;
        break;
    default:
        Weight = 1.0f - Eased;
        break;
    }
}

void FVlRevuLook::AddInput(float YawInputDeg, float PitchInputDeg, float Sensitivity)
{
    const float NewPitch = FMath::Clamp(PitchDeg + Sensitivity * PitchInputDeg, -70.0f, 50.0f);
    const float NewYaw = FMath::Clamp(YawDeg + Sensitivity * YawInputDeg, -175.0f, 175.0f);
    TravelDeg += std::fabs(NewPitch - PitchDeg) + std::fabs(NewYaw - YawDeg);
    PitchDeg = NewPitch;
    YawDeg = NewYaw;
}
