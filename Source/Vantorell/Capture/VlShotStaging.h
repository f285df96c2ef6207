#pragma once

// The arithmetic of staging a shot: camera keys resolved and followed along a Catmull-Rom curve
// with eased time, lens and depth of field, sky keys blended in shot time, the sunrise search in
// the ephemeris table, the look and aim inputs of timed commands, the frames saved in test mode,
// and east-north positions. The shot runner calls these with what it finds in the world; they touch
// nothing themselves, so each rule can be checked alone.
//
// Shot time x runs from 0 at frame 0 to 1 at the last frame; preview frames use 0.

#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Json/Json.h"
#include "Platform/World/Rotator.h"
#include "Vantorell/Capture/VlShotList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct FVlSkyTable;

// Where the camera is on one frame, and what it looks at.
struct FVlShotCameraPose
{
    FVector Position;
    FVector LookAt;
    double FocalLengthMm = 35.0;
    // 0 or less: no depth of field.
    double FStop = 0.0;
    // 0 or less: focus on the look target.
    double FocusM = 0.0;
    double RollDeg = 0.0;
};

// One camera key with every field known (the file's keys resolved against the world).
struct FVlShotCameraKey : FVlShotCameraPose
{
    double Time = 0.0;
};

// One sky key with its palette's fields merged under its own "props".
struct FVlShotSkyKey
{
    double Time = 0.0;
    std::optional<double> SunElevationDeg;
    std::vector<FVlShotProperty> Props;
};

// What the camera's post-process depth of field is set to.
struct FVlShotDepthOfField
{
    float FStop = 32.0f;
    float FocalDistanceCm = 0.0f;
    float SensorWidthMm = 36.0f;
};

// The sky of one frame: the properties to set, and the Sun's elevation when a key gives one.
struct FVlShotSkyFrame
{
    std::vector<FVlShotProperty> Props;
    std::optional<double> SunElevationDeg;
};

namespace VlShotStaging
{
// A look target given by a sky direction stands this far along it.
inline constexpr double SkyLookDistanceCm = 10'000'000.0;
// Default heights above the ground of camera positions and look targets.
inline constexpr double CameraHeightM = 1.6;
inline constexpr double LookHeightM = 1.0;
// Depth of field stops at this focus distance: beyond it everything is in focus anyway.
inline constexpr double MaxFocusDistanceCm = 500'000.0;
// The sunrise search's step through the ephemeris table: two minutes, in days.
inline constexpr double SunriseStepDays = 1.0 / 720.0;

// A number of the file as a float, held to the float range: a shot list may hold 1e300, and a
// double beyond the range does not convert.
float ToFloat(double Value);

// u²(3 − 2u).
double SmoothStep(double U);
// x moved toward SmoothStep(x) by Smoothing (0 constant pace, 1 fully eased).
double EaseShotTime(double X, double Smoothing);
// The shot time of a frame: Frame / (FrameCount − 1) held to [0, 1]; 0 for a one-frame shot.
double ShotFraction(int32_t Frame, int32_t FrameCount);

// 0.5 · (2·P1 + (P2 − P0)·u + (2·P0 − 5·P1 + 4·P2 − P3)·u² + (3·P1 − P0 − 3·P2 + P3)·u³): passes
// through P1 at u = 0 and P2 at u = 1.
FVector CatmullRom(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, double U);

// The camera at shot time X: the keys' curve at the eased time, lens values linear between the two
// keys of the segment. Without keys: at the origin, looking at it, 35 mm, no depth of field.
FVlShotCameraPose EvaluateCameraKeys(const std::vector<FVlShotCameraKey>& Keys, double X, double Smoothing);

// The world direction of a sky azimuth (from north through east) and elevation: north is −Y, east
// +X, up +Z.
FVector SkyDirection(double AzimuthDeg, double ElevationDeg);
// Pitch and yaw looking from From to To, with Roll; zero turn when they coincide.
FRotator LookRotation(const FVector& From, const FVector& To, double RollDeg);
// Horizontal field of view of a focal length on a 36 mm wide sensor; below 4 mm counts as 4.
double FieldOfViewDeg(double FocalLengthMm);
// Focus distance of a pose in cm: FocusM when positive, else the distance to the look target.
// Through the pawn's eyes only FocusM counts, whatever its sign.
double FocusDistanceCm(const FVlShotCameraPose& Pose, bool bThroughPawnEyes);
// Depth of field on when FStop > 0 and the focus lies in (0, MaxFocusDistanceCm); else f/32 at 0.
FVlShotDepthOfField DepthOfField(double FStop, double FocusDistanceCm);

// Resolves the file's camera keys in order: each starts from the key before it (the first from
// the origin, 35 mm), a sky look direction puts the target SkyLookDistanceCm away, and ResolvePosition
// turns a written position into world cm given its default height in metres (nothing: unchanged).
using FVlShotPositionResolver = std::function<std::optional<FVector>(const FVlShotPosition&, double DefaultHeightM)>;
std::vector<FVlShotCameraKey> ResolveCameraKeys(const std::vector<FVlShotCameraKeyEntry>& ListedKeys,
                                                const FVlShotPositionResolver& ResolvePosition);

// The key's palette fields (from the palette file's object of that name, when Palettes has one),
// then its own props over them.
FVlShotSkyKey ResolveSkyKey(const FVlShotSkyKeyEntry& Listed, const VlJson::FValue* Palettes);

// The sky at shot time X (not eased): each property blended between the segment's two keys over
// the numbers both have (a name in one key only keeps that key's numbers), the Sun's elevation
// likewise. Empty without keys.
FVlShotSkyFrame BlendSkyKeys(const std::vector<FVlShotSkyKey>& Keys, double X);

// The first table time, in steps of SunriseStepDays from the first row, at which the Sun rises
// through ElevationDeg (a setting Sun never matches); nothing when the table has fewer than two rows
// or no such rise.
std::optional<double> FindSunRiseTime(const FVlSkyTable& Table, double ElevationDeg);

// The increment of a "mirar" command on Frame: the smoothstep of the span's progress after the
// frame less before it, so the increments over First..Last add up to 1. 0 outside the span.
double LookIncrementWeight(int32_t Frame, int32_t First, int32_t Last);

// The move input that steers an antenna toward the Earth: proportional to the pointing error (the
// azimuth the short way round), inversely to the antenna's aim rate, each axis within [−1, 1].
FVector2D AimInput(double EarthAzimuthDeg, double EarthElevationDeg, double AimAzimuthDeg, double AimElevationDeg,
                   double AimRateDegPerSecond);

// Whether frame Frame of a shot of FrameCount frames is saved when TestFrames are asked for: all
// when TestFrames ≤ 0 or ≥ FrameCount; one asks for the middle one; more are spread evenly from
// the first to the last, halves rounding up.
bool IsFrameSaved(int32_t Frame, int32_t TestFrames, int32_t FrameCount);
// The last saved frame above 0, else 0: the one whose image ends the shot.
int32_t LastSavedFrame(int32_t TestFrames, int32_t FrameCount);

// An east-north offset in metres from Anchor in world cm (+X east, −Y north), at Anchor's height.
FVector EastNorthToWorld(const FVector& Anchor, double EastM, double NorthM);

// Rover heading (0 north, 90 east) to world yaw, and back.
double HeadingToYawDeg(double HeadingDeg);
double YawToHeadingDeg(double YawDeg);
} // namespace VlShotStaging
