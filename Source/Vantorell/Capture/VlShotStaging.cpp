/*
 * Holds the calculations behind a filmed shot, with no state between calls. ResolveCameraKeys and
 * ResolveSkyKey turn the entries of the list into complete keys, reaching the world only through
 * the resolver and palettes passed in. EvaluateCameraKeys and BlendSkyKeys then sample those keys
 * at a fraction of the shot, such as ShotFraction gives. A camera pose can feed LookRotation,
 * FieldOfViewDeg and FocusDistanceCm, whose result suits DepthOfField. The rest covers sunrise
 * search, look and aim input, the choice of saved frames, and conversion between compass and world
 * axes, where +X is east and -Y north.
 */
#include "Vantorell/Capture/VlShotStaging.h"

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Sim/VlSkyTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double DegToRad = 3.14159265358979323846 / 180.0;
constexpr double RadToDeg = 180.0 / 3.14159265358979323846;

double Lerp(double A, double B, double U)
{
    return A + (B - A) * U;
}

// The pointer leads into the given vector, so it holds only while that vector is unchanged.
const FVlShotProperty* FindProperty(const std::vector<FVlShotProperty>& Properties, std::string_view Name)
{
    for (const FVlShotProperty& Property : Properties)
    {
        if (VlString::EqualsIgnoreCase(Property.Name, Name))
        {
            return &Property;
        }
    }
    return nullptr;
}

// Cut to the shorter list, since a number without a partner has nothing to blend with: [1, 2, 3]
// and [5, 6] at 0.5 give [3, 4].
std::vector<double> BlendNumbers(const std::vector<double>& A, const std::vector<double>& B, double U)
{
    std::vector<double> Numbers(std::min(A.size(), B.size()));
    for (size_t Index = 0; Index < Numbers.size(); ++Index)
    {
        Numbers[Index] = Lerp(A[Index], B[Index], U);
    }
    return Numbers;
}
} // namespace

// Converting a double beyond the float range is undefined in C++, so the value is held to the
// largest finite float first.
float VlShotStaging::ToFloat(double Value)
{
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(Value, -Largest, Largest));
}

// Rises from 0 to 1 with zero slope at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5. The input
// is not clamped, so callers keep it within 0..1.
double VlShotStaging::SmoothStep(double U)
{
    return U * U * (3.0 - 2.0 * U);
}

double VlShotStaging::EaseShotTime(double X, double Smoothing)
{
    return X + Smoothing * (SmoothStep(X) - X);
}

// Dividing by FrameCount - 1 makes the last frame land exactly on 1: frame 89 of 90 gives 1. A
// shot of one frame stays at 0, which avoids dividing by zero, and frames outside the shot are
// held at its ends.
double VlShotStaging::ShotFraction(int32_t Frame, int32_t FrameCount)
{
    if (FrameCount <= 1)
    {
        return 0.0;
    }
    return std::clamp(static_cast<double>(Frame) / static_cast<double>(FrameCount - 1), 0.0, 1.0);
}

// Passes through P1 at U 0 and P2 at U 1. P0 and P3 only shape the tangents, which is what makes
// neighbouring segments join smoothly.
FVector VlShotStaging::CatmullRom(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, double U)
{
    const double U2 = U * U;
    const double U3 = U2 * U;
    return (P1 * 2.0 + (P2 - P0) * U + (P0 * 2.0 - P1 * 5.0 + P2 * 4.0 - P3) * U2 + (P1 * 3.0 - P0 - P2 * 3.0 + P3) * U3) *
           0.5;
}

// With keys at 0, 0.5 and 1, Smoothing 0 and X 0.75, the search stops at J 1 and U is 0.5, halfway
// between the last two keys. Keys must be in time order, because the search stops at the first one
// not below S. No keys give a default pose, and a single key serves as all four points.
FVlShotCameraPose VlShotStaging::EvaluateCameraKeys(const std::vector<FVlShotCameraKey>& Keys, double X, double Smoothing)
{
    FVlShotCameraPose Pose;
    if (Keys.empty())
    {
        return Pose;
    }
    const double S = EaseShotTime(X, Smoothing);
    const size_t Count = Keys.size();
    // The segment P1..P2 holding S: the keys from the second on whose time is below S, at most
    // Count − 2 of them; the end keys stand in for the missing outer points.
    size_t J = 0;
    // Count is unsigned, so Count - 2 would wrap to a huge number for a single key.
    if (Count > 2)
    {
        while (J < Count - 2 && Keys[J + 1].Time < S)
        {
            ++J;
        }
    }
    const FVlShotCameraKey& P0 = Keys[J > 0 ? J - 1 : 0];
    const FVlShotCameraKey& P1 = Keys[J];
    const FVlShotCameraKey& P2 = Keys[std::min(J + 1, Count - 1)];
    const FVlShotCameraKey& P3 = Keys[std::min(J + 2, Count - 1)];
    // Keys that share a time would divide by zero, so U stays 0 and P1 is used. The clamp holds
    // the first pose before the first key and the last pose after the last.
    const double U = P2.Time > P1.Time ? std::clamp((S - P1.Time) / (P2.Time - P1.Time), 0.0, 1.0) : 0.0;

    Pose.Position = CatmullRom(P0.Position, P1.Position, P2.Position, P3.Position, U);
    Pose.LookAt = CatmullRom(P0.LookAt, P1.LookAt, P2.LookAt, P3.LookAt, U);
    // Lens values and roll are blended linearly, so they stay between their two keys, where a
    // spline could overshoot.
    Pose.FocalLengthMm = Lerp(P1.FocalLengthMm, P2.FocalLengthMm, U);
    Pose.FStop = Lerp(P1.FStop, P2.FStop, U);
    Pose.FocusM = Lerp(P1.FocusM, P2.FocusM, U);
    Pose.RollDeg = Lerp(P1.RollDeg, P2.RollDeg, U);
    return Pose;
}

// Gives a unit vector in world axes: azimuth 0 on the horizon is (0, -1, 0), north, and azimuth 90
// is (1, 0, 0), east.
FVector VlShotStaging::SkyDirection(double AzimuthDeg, double ElevationDeg)
{
    // Single precision, as the sky computes its own directions, so a camera aimed at a body finds it.
    const float Azimuth = ToFloat(AzimuthDeg * DegToRad);
    const float Elevation = ToFloat(ElevationDeg * DegToRad);
    const float Horizontal = std::cos(Elevation);
    return FVector(Horizontal * std::sin(Azimuth), -Horizontal * std::cos(Azimuth), std::sin(Elevation));
}

// Two equal points give no direction, so pitch and yaw are 0 and only the roll is kept. Using
// hypot for the horizontal part keeps the pitch within -90..90, with 90 for a point straight
// above.
FRotator VlShotStaging::LookRotation(const FVector& From, const FVector& To, double RollDeg)
{
    const FVector D = To - From;
    if (D.X == 0.0 && D.Y == 0.0 && D.Z == 0.0)
    {
        return FRotator(0.0, 0.0, RollDeg);
    }
    return FRotator(std::atan2(D.Z, std::hypot(D.X, D.Y)) * RadToDeg, std::atan2(D.Y, D.X) * RadToDeg, RollDeg);
}

double VlShotStaging::FieldOfViewDeg(double FocalLengthMm)
{
    // 18 mm is half the 36 mm sensor width.
    return 2.0 * std::atan(18.0 / std::max(FocalLengthMm, 4.0)) * RadToDeg;
}

// A positive FocusM is in metres and wins; otherwise the focus falls on the look point. Through
// the pawn's eyes the look point is not used, so a FocusM of 0 returns 0, and DepthOfField then
// leaves its result at the defaults.
double VlShotStaging::FocusDistanceCm(const FVlShotCameraPose& Pose, bool bThroughPawnEyes)
{
    if (bThroughPawnEyes || Pose.FocusM > 0.0)
    {
        return 100.0 * Pose.FocusM;
    }
    const FVector D = Pose.LookAt - Pose.Position;
    return std::sqrt(D.X * D.X + D.Y * D.Y + D.Z * D.Z);
}

// Both values are set together or not at all. A look point far off in the sky can give a distance
// at or past the limit, and that also leaves the defaults.
FVlShotDepthOfField VlShotStaging::DepthOfField(double FStop, double FocusDistanceCm)
{
    FVlShotDepthOfField Field;
    if (FStop > 0.0 && FocusDistanceCm > 0.0 && FocusDistanceCm < MaxFocusDistanceCm)
    {
        Field.FStop = ToFloat(FStop);
        Field.FocalDistanceCm = ToFloat(FocusDistanceCm);
    }
    return Field;
}

// Fills the gaps that the list left open, so the evaluation can blend complete keys without
// checking for unset values.
std::vector<FVlShotCameraKey> VlShotStaging::ResolveCameraKeys(const std::vector<FVlShotCameraKeyEntry>& ListedKeys,
                                                               const FVlShotPositionResolver& ResolvePosition)
{
    std::vector<FVlShotCameraKey> Keys;
    Keys.reserve(ListedKeys.size());
    for (const FVlShotCameraKeyEntry& Listed : ListedKeys)
    {
        // Starting from a copy of the previous resolved key is what carries unset fields forward;
        // the first key starts from the record's defaults. Time is always replaced.
        FVlShotCameraKey Key = Keys.empty() ? FVlShotCameraKey() : Keys.back();
        Key.Time = Listed.Time;
        if (Listed.Position)
        {
            // A position the resolver cannot place keeps the inherited one.
            Key.Position = ResolvePosition(*Listed.Position, CameraHeightM).value_or(Key.Position);
        }
        if (Listed.LookAzimuthElevationDeg)
        {
            const auto [Azimuth, Elevation] = *Listed.LookAzimuthElevationDeg;
            // Must come after the position is set, since the far look point is built from it. A
            // later key that moves without a look of its own keeps this same point, not the
            // direction.
            Key.LookAt = Key.Position + SkyDirection(ToFloat(Azimuth), Elevation) * SkyLookDistanceCm;
        }
        else if (Listed.LookAt)
        {
            Key.LookAt = ResolvePosition(*Listed.LookAt, LookHeightM).value_or(Key.LookAt);
        }
        Key.FocalLengthMm = Listed.FocalLengthMm.value_or(Key.FocalLengthMm);
        Key.FStop = Listed.FStop.value_or(Key.FStop);
        Key.FocusM = Listed.FocusM.value_or(Key.FocusM);
        Key.RollDeg = Listed.RollDeg.value_or(Key.RollDeg);
        Keys.push_back(Key);
    }
    return Keys;
}

// The palette goes in first and the listed properties second, so a property named in both takes
// the listed numbers while keeping the palette's place. An empty or unknown palette name, or no
// palettes at all, leaves just the listed ones.
FVlShotSkyKey VlShotStaging::ResolveSkyKey(const FVlShotSkyKeyEntry& Listed, const VlJson::FValue* Palettes)
{
    FVlShotSkyKey Key;
    Key.Time = Listed.Time;
    Key.SunElevationDeg = Listed.SunElevationDeg;
    if (Palettes != nullptr && !Listed.Palette.empty())
    {
        if (const VlJson::FValue* Palette = VlJson::FindObject(*Palettes, Listed.Palette))
        {
            for (const auto& [Name, Value] : Palette->items())
            {
                VlShotList::PutProperty(Key.Props, Name, VlShotList::ReadNumbers(Value));
            }
        }
    }
    for (const FVlShotProperty& Property : Listed.Props)
    {
        VlShotList::PutProperty(Key.Props, Property.Name, Property.Numbers);
    }
    return Key;
}

// X is used as given, without the easing of the camera keys. With keys at 0, 0.4 and 1 and X 0.7,
// B ends at 2 and U is 0.5. A single key becomes both K0 and K1, and U is then 0.
FVlShotSkyFrame VlShotStaging::BlendSkyKeys(const std::vector<FVlShotSkyKey>& Keys, double X)
{
    FVlShotSkyFrame Frame;
    if (Keys.empty())
    {
        return Frame;
    }
    const size_t Count = Keys.size();
    size_t B = 1;
    while (B + 1 < Count && X > Keys[B].Time)
    {
        ++B;
    }
    const FVlShotSkyKey& K0 = Keys[B - 1];
    const FVlShotSkyKey& K1 = Keys[std::min(B, Count - 1)];
    const double U = K0.Time < K1.Time ? std::clamp((X - K0.Time) / (K1.Time - K0.Time), 0.0, 1.0) : 0.0;

    for (const FVlShotProperty& A : K0.Props)
    {
        const FVlShotProperty* Other = FindProperty(K1.Props, A.Name);
        // A property missing from the next key is blended with itself, so it holds its value
        // through the segment and does not fade.
        Frame.Props.push_back({A.Name, BlendNumbers(A.Numbers, Other != nullptr ? Other->Numbers : A.Numbers, U)});
    }
    // Properties found only in the later key apply at full value from the start of the segment.
    // Skipping the shared names keeps each from appearing twice.
    for (const FVlShotProperty& B1 : K1.Props)
    {
        if (FindProperty(K0.Props, B1.Name) == nullptr)
        {
            Frame.Props.push_back(B1);
        }
    }
    if (K0.SunElevationDeg && K1.SunElevationDeg)
    {
        Frame.SunElevationDeg = Lerp(*K0.SunElevationDeg, *K1.SunElevationDeg, U);
    }
    else if (K0.SunElevationDeg || K1.SunElevationDeg)
    {
        // One known elevation is held for the whole segment, as with properties; if both are
        // unset, the frame's stays unset.
        Frame.SunElevationDeg = K0.SunElevationDeg ? K0.SunElevationDeg : K1.SunElevationDeg;
    }
    return Frame;
}

// Steps through the table and returns the first time the sun climbs past the elevation. A sun
// already above it must first sink below before a rise is found, and a table of fewer than two
// rows gives nothing.
std::optional<double> VlShotStaging::FindSunRiseTime(const FVlSkyTable& Table, double ElevationDeg)
{
    if (Table.Times.size() < 2)
    {
        return std::nullopt;
    }
    const double First = Table.Times.front();
    const double Last = Table.Times.back();
    // Each step from the first row's time, not summed, so a long table does not drift.
    for (int64_t Step = 0;; ++Step)
    {
        const double T = First + static_cast<double>(Step) * SunriseStepDays;
        const double Next = First + static_cast<double>(Step + 1) * SunriseStepDays;
        // Written as a negation so that a NaN time also ends the loop, which has no other bound.
        if (!(Next <= Last))
        {
            return std::nullopt;
        }
        const double E0 = Table.Sample(EVlSkyBody::Sun, T).ElevationDeg;
        const double E1 = Table.Sample(EVlSkyBody::Sun, Next).ElevationDeg;
        // Only a climbing pair fits, and it guarantees E1 > E0, so the division below is never by
        // zero. From -1 to 3 degrees with 0 sought, the result lies a quarter of a step after T.
        if (E0 <= ElevationDeg && ElevationDeg < E1)
        {
            return T + (ElevationDeg - E0) / (E1 - E0) * SunriseStepDays;
        }
    }
}

// The share of a whole turn that belongs to one frame, as the difference of two points on the
// eased curve. The shares add up to 1 over First..Last: for four frames they are 0.15625, 0.34375,
// 0.34375 and 0.15625. Frames outside the span get 0.
double VlShotStaging::LookIncrementWeight(int32_t Frame, int32_t First, int32_t Last)
{
    // Widened before subtracting, because the difference of two int32_t values can overflow.
    const int64_t Span = static_cast<int64_t>(Last) - First + 1;
    if (Span <= 0 || Frame < First || Frame > Last)
    {
        return 0.0;
    }
    const double Done = static_cast<double>(static_cast<int64_t>(Frame) - First);
    const double After = std::clamp((Done + 1.0) / static_cast<double>(Span), 0.0, 1.0);
    const double Before = std::clamp(Done / static_cast<double>(Span), 0.0, 1.0);
    return SmoothStep(After) - SmoothStep(Before);
}

FVector2D VlShotStaging::AimInput(double EarthAzimuthDeg, double EarthElevationDeg, double AimAzimuthDeg,
                                  double AimElevationDeg, double AimRateDegPerSecond)
{
    // Full input until the error is within 3.33 s of travel at the aim rate, then proportional, so
    // the antenna settles on the Earth instead of overshooting it.
    const double Gain = (10.0 / 3.0) / std::max(AimRateDegPerSecond, 0.1);
    // Takes the short way round: Earth at 350 and aim at 10 differ by 340, which becomes -20.
    // Elevation does not wrap and needs no such step.
    double AzimuthError = std::fmod(EarthAzimuthDeg - AimAzimuthDeg, 360.0);
    if (AzimuthError > 180.0)
    {
        AzimuthError -= 360.0;
    }
    else if (AzimuthError < -180.0)
    {
        AzimuthError += 360.0;
    }
    const double ElevationError = EarthElevationDeg - AimElevationDeg;
    return FVector2D(std::clamp(Gain * AzimuthError, -1.0, 1.0), std::clamp(Gain * ElevationError, -1.0, 1.0));
}

// With 3 test frames of 90, frames 0, 45 and 89 are saved. A count of zero or less, or one that
// reaches FrameCount, saves them all.
bool VlShotStaging::IsFrameSaved(int32_t Frame, int32_t TestFrames, int32_t FrameCount)
{
    if (TestFrames <= 0 || TestFrames >= FrameCount)
    {
        return true;
    }
    // Handled apart because Gaps would be 0 and is a divisor below. LastSavedFrame repeats this
    // choice of the middle frame, so the two must change together.
    if (TestFrames == 1)
    {
        return Frame == FrameCount / 2;
    }
    // Frame k of the n saved is floor(k (c − 1) / (n − 1) + 0.5), in integers; only the k nearest
    // to the frame can give it.
    const int64_t Intervals = static_cast<int64_t>(FrameCount) - 1;
    const int64_t Gaps = static_cast<int64_t>(TestFrames) - 1;
    const int64_t Nearest = (static_cast<int64_t>(Frame) * Gaps) / Intervals;
    for (int64_t K = std::max<int64_t>(Nearest - 1, 0); K <= std::min(Nearest + 1, Gaps); ++K)
    {
        if ((2 * K * Intervals + Gaps) / (2 * Gaps) == Frame)
        {
            return true;
        }
    }
    return false;
}

// Two or more test frames end on the final frame just as a full shot does, since the last k rounds
// to FrameCount - 1. Only a single test frame ends earlier: 45 of 90.
int32_t VlShotStaging::LastSavedFrame(int32_t TestFrames, int32_t FrameCount)
{
    if (FrameCount <= 1)
    {
        return 0;
    }
    return TestFrames == 1 && TestFrames < FrameCount ? FrameCount / 2 : FrameCount - 1;
}

// Metres become centimetres, and north is subtracted because it points along -Y. Z stays the
// anchor's, so any height is left to the caller.
FVector VlShotStaging::EastNorthToWorld(const FVector& Anchor, double EastM, double NorthM)
{
    return FVector(Anchor.X + 100.0 * EastM, Anchor.Y - 100.0 * NorthM, Anchor.Z);
}

// Heading 0, north, is yaw -90, and heading 90, east, is yaw 0. The result is not wrapped: heading
// 300 gives 210.
double VlShotStaging::HeadingToYawDeg(double HeadingDeg)
{
    return HeadingDeg - 90.0;
}

// The exact inverse of HeadingToYawDeg, also without wrapping, so yaw 300 gives 390.
double VlShotStaging::YawToHeadingDeg(double YawDeg)
{
    return YawDeg + 90.0;
}
