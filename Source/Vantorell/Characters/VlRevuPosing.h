#pragma once

// The rover REVU's body language as pure functions over rig poses: the look shared by mast and
// head, the mood expression blended in, the antenna whips' sway, the corner arms and tracks, the
// wheels, the heavy arm's two-link reach, and the ring light's level. The pawn builds one pose a
// frame from its state with these and applies it to its parts; nothing here touches a component.
//
// Angles are the rig file's (x, y, z) in degrees; lengths are metres in the rig file's frame (its
// y axis is the mirror of the world's).

#include "Platform/Core/Vector.h"
#include "Vantorell/Characters/VlRig.h"

#include <array>
#include <string_view>

namespace VlRevuPosing
{
// Fallback look of every part without a mesh, by part name.
VlRig::FVlPlaceholderTable PlaceholderTable();

// t² (3 - 2t) of t held to 0..1.
float Smoothstep(float T);

// Mast base yaw, mast tube and head pitch for a look (pitch -70..50°): the head takes what it can
// (-30..45°), the tube the rest (-20..25°). Replaces those parts' angles.
void SetLook(FVlRigPose& Pose, float LookYawDeg, float LookPitchDeg);

// Adds Previous + (Expression - Previous) × smoothstep(MoodBlend) to each part either names. The
// arms never take an expression; mast and head only when seen from outside (from the mast they would
// shake the player's own view). Expression may be null (a mood without expression).
void AddExpression(FVlRigPose& Pose, const FVlRigExpression* Expression, const FVlRigPose& Previous,
                   float MoodBlend, bool bExteriorView);

// The four whips' y angles sway with time and speed (m/s), and shake during the first 1.6 s of an
// acknowledgement (AcknowledgeSeconds < 0: none).
void AddWhipSway(FVlRigPose& Pose, double TimeSeconds, float ForwardSpeed_MPerS, float AcknowledgeSeconds);

// Each corner's arm swings by its angle (FL, FR, RL, RR) and its track turns back by as much, so
// the track stays level on the ground.
void AddCornerArms(FVlRigPose& Pose, const std::array<double, 4>& CornerArmDeg);

// A wheel or roller on the left side: its name ends with "L" or holds "_FL_" or "_RL_" (any case).
bool TurnsWithLeftTrack(std::string_view PartName);
bool IsTrackWheel(std::string_view PartName);

// The heavy arm's five joints placing its gripper tip (36 cm along the wrist, tipped 60° down) at
// Target_M, a point in the rig file's frame relative to the rig's root. Out of reach, the arm
// stretches toward the target as far as it goes; every angle is finite for any finite target.
FVlRigPose SolveArmPose(const FVector& Target_M);

// Blends each joint of Arm into Pose by Weight (smoothstepped), and opens the fingers 22° a side
// when the grip is open (GripClosure 0), scaled by the weight.
void BlendArm(FVlRigPose& Pose, const FVlRigPose& Arm, float Weight, float GripClosure);

// The ring light's brightness factor: three 0.16 s flashes in an acknowledgement's first 0.9 s,
// else a sine pulse at PulseHz, else (PulseHz 0) a double beat every 1.6 s.
float RingLevel(float AcknowledgeSeconds, float MoodAgeSeconds, float PulseHz);

// The heavy arm's geometry, metres in the rig frame.
namespace Arm
{
inline constexpr double TurretX = 1.21;
inline constexpr double TurretY = -0.34;
inline constexpr double ShoulderZ = 0.28;
// Turret axis to shoulder, along the turret's heading.
inline constexpr double ShoulderOut = 0.18;
inline constexpr double UpperArm = 0.72;
// Elbow to the wrist's pitch joint in the forearm's frame: 0.84 along, 0.1 up.
inline constexpr double ForearmAlong = 0.84;
inline constexpr double ForearmUp = 0.1;
// Wrist pitch joint to gripper tip, held 60° below the horizon.
inline constexpr double Tool = 0.36;
inline constexpr double ToolDownDeg = 60.0;
// Closest reach, and how far short of straight the elbow stays.
inline constexpr double MinReach = 0.15;
inline constexpr double StretchMargin = 0.001;
double Forearm();
} // namespace Arm
} // namespace VlRevuPosing
