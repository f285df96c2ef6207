/*
 * Turns the rover's state into joint angles, held in a map from part name to (x, y, z) degrees,
 * and keeps nothing between calls. SetLook assigns the mast and head angles while AddExpression
 * adds to what the map holds, so the look has to be set first or an expression's share on those
 * parts is lost. SolveArmPose works out a small pose of its own, which BlendArm then mixes over
 * the rest. PlaceholderTable stands apart and supplies BuildParts with shapes for parts without a
 * mesh.
 */
#include "Vantorell/Characters/VlRevuPosing.h"

#include "Platform/Core/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace VlRevuPosing
{
namespace
{
constexpr double Pi = std::numbers::pi;
constexpr double DegPerRad = 180.0 / Pi;

const FName MastBase{"SM_REVU_Mastil_Base"};
const FName MastTube{"SM_REVU_Mastil_Tubo"};
const FName Head{"SM_REVU_Cabeza"};
const FName Turret{"SM_REVU_BrazoPesado_Torreta"};
const FName UpperArm{"SM_REVU_BrazoPesado_Brazo"};
const FName Forearm{"SM_REVU_BrazoPesado_Antebrazo"};
const FName WristRoll{"SM_REVU_BrazoPesado_MunecaGiro"};
const FName WristPitch{"SM_REVU_BrazoPesado_MunecaCabeceo"};
const FName FingerA{"SM_REVU_BrazoPesado_Pinza_Dedo_A"};
const FName FingerB{"SM_REVU_BrazoPesado_Pinza_Dedo_B"};
constexpr const char* Corners[4] = {"FL", "FR", "RL", "RR"};

// Fingers open this far a side with the grip fully open, degrees.
constexpr double FingerOpenDeg = 22.0;
// An acknowledgement's whip shake and ring flashes.
constexpr float WhipShakeSeconds = 1.6f;
constexpr float FlashesSeconds = 0.9f;
constexpr float FlashPeriodSeconds = 0.3f;
constexpr float FlashOnSeconds = 0.16f;
constexpr float BeatPeriodSeconds = 1.6f;

FVector& Entry(FVlRigPose& Pose, FName Part)
{
    return Pose.try_emplace(Part, FVector::ZeroVector).first->second;
}

FVector Find(const FVlRigPose& Pose, FName Part)
{
    const auto Found = Pose.find(Part);
    return Found == Pose.end() ? FVector::ZeroVector : Found->second;
}

// Size_M doubles as the scale of a basic shape, which is 1 m across at scale 1. Offset_M is in the
// rig frame and gets its y mirrored by ToWorldCm, but Rotation is applied as it stands, as (pitch,
// yaw, roll) with the world's signs.
FVlPlaceholderShape Shape(const char* Kind, const FVector& Size, const FVector& Offset, const FLinearColor& Color,
                          const FRotator& Rotation = FRotator::ZeroRotator)
{
    FVlPlaceholderShape S;
    S.Shape = Kind;
    S.Size_M = Size;
    S.Offset_M = Offset;
    S.Rotation = Rotation;
    S.Color = Color;
    return S;
}
} // namespace

double Arm::Forearm()
{
    return std::sqrt(ForearmAlong * ForearmAlong + ForearmUp * ForearmUp);
}

VlRig::FVlPlaceholderTable PlaceholderTable()
{
    const FLinearColor Grey{0.62f, 0.60f, 0.56f, 1.0f};
    const FLinearColor Dark{0.14f, 0.14f, 0.15f, 1.0f};
    const FLinearColor Bronze{0.55f, 0.40f, 0.12f, 1.0f};
    const FLinearColor Black{0.05f, 0.05f, 0.05f, 1.0f};
    const FLinearColor Cyan{0.2f, 0.8f, 1.0f, 1.0f};
    const FLinearColor Glass{0.01f, 0.012f, 0.015f, 1.0f};
    const FLinearColor Orange{1.0f, 0.4f, 0.1f, 1.0f};
    const FVector Zero = FVector::ZeroVector;

    VlRig::FVlPlaceholderTable Table = {
        {"SM_REVU_Chasis", Shape("Cube", {2.2, 1.6, 0.7}, {0, 0, 0.8}, Grey)},
        {"SM_REVU_Modulo_Computo", Shape("Cube", {0.34, 0.42, 0.18}, Zero, Dark)},
        {"SM_REVU_Tanque_H2", Shape("Cylinder", {0.22, 0.22, 0.62}, Zero, Grey, {90, 0, 0})},
        {"SM_REVU_Tanque_O2", Shape("Cylinder", {0.22, 0.22, 0.62}, Zero, Grey, {90, 0, 0})},
        {"SM_REVU_Radiador_Izq", Shape("Cube", {0.7, 0.3, 0.03}, Zero, Dark)},
        {"SM_REVU_Radiador_Der", Shape("Cube", {0.7, 0.3, 0.03}, Zero, Dark)},
        {"SM_REVU_Malacate_Carcasa", Shape("Cube", {0.14, 0.5, 0.2}, Zero, Dark)},
        {"SM_REVU_Malacate_Tambor", Shape("Cylinder", {0.14, 0.14, 0.42}, Zero, Bronze, {0, 0, 90})},
        {"SM_REVU_Mastil_Base", Shape("Cylinder", {0.22, 0.22, 0.14}, {0, 0, 0.07}, Bronze)},
        {"SM_REVU_Mastil_Tubo", Shape("Cylinder", {0.1, 0.1, 0.64}, {0, 0, 0.32}, Grey)},
        {"SM_REVU_AnilloLuz", Shape("Cylinder", {0.17, 0.17, 0.04}, Zero, Cyan)},
        {"SM_REVU_Cabeza", Shape("Cube", {0.2, 0.52, 0.2}, Zero, Grey)},
        {"SM_REVU_Antena_Montura", Shape("Cylinder", {0.12, 0.12, 0.12}, {0, 0, 0.06}, Dark)},
        {"SM_REVU_Antena_Brazo", Shape("Sphere", {0.07, 0.07, 0.07}, {-0.06, 0, 0.11}, Dark)},
        {"SM_REVU_Baliza", Shape("Sphere", {0.07, 0.07, 0.07}, {-0.06, 0, 0.005}, Orange)},
        {"SM_REVU_BrazoPesado_Pinza_Dedo_A", Shape("Cube", {0.14, 0.02, 0.05}, {0.07, 0, 0}, Dark)},
        {"SM_REVU_BrazoPesado_Pinza_Dedo_B", Shape("Cube", {0.14, 0.02, 0.05}, {0.07, 0, 0}, Dark)},
    };
    for (const char* Side : {"Der", "Izq"})
    {
        const std::string Lens = std::string("SM_REVU_Cabeza_Lente") + Side;
        Table[FName(Lens + "_Principal_Vidrio")] = Shape("Cylinder", {0.09, 0.09, 0.02}, {0.005, 0, 0}, Glass, {90, 0, 0});
        Table[FName(Lens + "_Nav_Vidrio")] = Shape("Cylinder", {0.045, 0.045, 0.02}, {0.005, 0, 0}, Glass, {90, 0, 0});
    }
    for (const char* Corner : Corners)
    {
        const bool bLeft = Corner[1] == 'L';
        const bool bFront = Corner[0] == 'F';
        Table[FName(std::string("SM_REVU_Oruga_") + Corner)] =
            Shape("Cube", {0.85, 0.215, 0.43}, {0, bLeft ? 0.145 : -0.145, 0}, Black);
        // The 0.56 m bar is tipped 40° outward and down: at a front corner it runs in x and z from
        // about (0.05, -0.04), near the pivot, to (0.47, -0.40). A rear bar is the mirror image in
        // x.
        Table[FName(std::string("SM_REVU_Brazo_") + Corner)] = Shape(
            "Cube", {0.56, 0.08, 0.1}, {bFront ? 0.26 : -0.26, 0, -0.22}, Dark, {bFront ? -40.0 : 40.0, 0, 0});
    }
    const FVector WhipOffsets[4] = {{-0.054, 0, 0.094}, {-0.073, 0, 0.068}, {-0.091, 0, 0.04}, {-0.074, 0, 0.013}};
    for (int32_t Index = 0; Index < 4; ++Index)
    {
        Table[FName("SM_REVU_Antena_Latigo_" + std::to_string(Index + 1))] =
            Shape("Sphere", {0.05, 0.05, 0.05}, WhipOffsets[Index], Black);
    }
    // The heavy arm first, then the fine one: same shapes, the fine arm slimmer and shorter.
    struct FArmSizes
    {
        const char* Name;
        FVector Upper, UpperOffset, Fore, ForeOffset, Roll, Pitch;
    };
    const FArmSizes Arms[2] = {
        {"Pesado", {0.72, 0.09, 0.09}, {0.36, 0, 0}, {0.64, 0.081, 0.081}, {0.31, 0, 0.05}, {0.11, 0.09, 0.09},
         {0.2, 0.108, 0.063}},
        {"Fino", {0.6, 0.06, 0.06}, {0.3, 0, 0}, {0.52, 0.054, 0.054}, {0.25, 0, 0.05}, {0.11, 0.06, 0.06},
         {0.2, 0.072, 0.042}},
    };
    for (const FArmSizes& A : Arms)
    {
        const std::string Prefix = std::string("SM_REVU_Brazo") + A.Name + "_";
        Table[FName(Prefix + "Torreta")] = Shape("Cylinder", {0.16, 0.16, 0.1}, Zero, Dark);
        Table[FName(Prefix + "Brazo")] = Shape("Cube", A.Upper, A.UpperOffset, Grey);
        Table[FName(Prefix + "Antebrazo")] = Shape("Cube", A.Fore, A.ForeOffset, Grey);
        Table[FName(Prefix + "MunecaGiro")] = Shape("Cube", A.Roll, {0.055, 0, 0}, Dark);
        Table[FName(Prefix + "MunecaCabeceo")] = Shape("Cube", A.Pitch, {0.1, 0, 0}, Dark);
    }
    return Table;
}

float Smoothstep(float T)
{
    // The clamp makes a blend hold once its input runs past either end, and the curve is flat
    // there, so motion starts and stops softly. 0.25 gives 0.0625 × 2.5 = 0.156.
    const float X = std::clamp(T, 0.0f, 1.0f);
    return X * X * (3.0f - 2.0f * X);
}

void SetLook(FVlRigPose& Pose, float LookYawDeg, float LookPitchDeg)
{
    // Looking up is a negative y angle in the rig. The two ranges together cover the look's limits
    // exactly: a pitch of -70 becomes 70, of which the head takes 45 and the tube 25; a pitch of
    // 50 becomes -50, split into -30 and -20.
    const float HeadDeg = std::clamp(-LookPitchDeg, -30.0f, 45.0f);
    Pose[MastBase] = FVector(0, 0, -LookYawDeg);
    Pose[MastTube] = FVector(0, std::clamp(-LookPitchDeg - HeadDeg, -20.0f, 25.0f), 0);
    Pose[Head] = FVector(0, HeadDeg, 0);
}

void AddExpression(FVlRigPose& Pose, const FVlRigExpression* Expression, const FVlRigPose& Previous,
                   float MoodBlend, bool bExteriorView)
{
    const double S = Smoothstep(MoodBlend);
    FVlRigPose Target;
    if (Expression != nullptr)
    {
        // Without an expression Target stays empty, so the parts fade from their previous angles
        // back to zero.
        Target = Expression->Parts;
    }
    // Every part either pose names, once.
    FVlRigPose Names = Previous;
    // On a shared name insert keeps Previous's entry. The values in Names don't matter, because
    // both poses are looked up again in the loop.
    Names.insert(Target.begin(), Target.end());
    for (const auto& [Name, Unused] : Names)
    {
        const std::string& Text = Name.ToString();
        // These substrings miss the corner arms, named SM_REVU_Brazo_FL and so on, which do take
        // an expression.
        if (VlString::ContainsIgnoreCase(Text, "BrazoPesado") || VlString::ContainsIgnoreCase(Text, "BrazoFino"))
        {
            continue;
        }
        if (!bExteriorView && (VlString::ContainsIgnoreCase(Text, "Mastil") || VlString::ContainsIgnoreCase(Text, "Cabeza")))
        {
            continue;
        }
        const FVector From = Find(Previous, Name);
        // Added, not assigned, so the pose underneath stays. Going from 10° to 30° at MoodBlend
        // 0.25 adds 10 + 20 × 0.156 = 13.1°.
        Entry(Pose, Name) += From + (Find(Target, Name) - From) * S;
    }
}

void AddWhipSway(FVlRigPose& Pose, double TimeSeconds, float ForwardSpeed_MPerS, float AcknowledgeSeconds)
{
    for (int32_t I = 1; I <= 4; ++I)
    {
        // Each whip lags the one before by 0.6 rad, so the 1.5° sway runs along them as a wave.
        // Speed adds a steady lean, 3.2° at 0.8 m/s, and reversing turns it the other way.
        double Sway = std::sin(1.1 * TimeSeconds - 0.6 * I) * 1.5 + ForwardSpeed_MPerS * 4.0;
        if (AcknowledgeSeconds >= 0.0f && AcknowledgeSeconds < WhipShakeSeconds)
        {
            // A damped shake: 1.25 Hz, gone after 1.6 s.
            const double A = AcknowledgeSeconds;
            // The second sine is half a wave over WhipShakeSeconds, zero at 0 and at 1.6 s, so the
            // shake of up to 16° begins and ends without a jump. Its factor is π / 1.6 and must
            // change with that constant.
            Sway += std::sin(7.853982 * A - 0.9 * I) * std::sin(1.9634955 * A) * 16.0;
        }
        Entry(Pose, FName("SM_REVU_Antena_Latigo_" + std::to_string(I))).Y += Sway;
    }
}

void AddCornerArms(FVlRigPose& Pose, const std::array<double, 4>& CornerArmDeg)
{
    for (int32_t Index = 0; Index < 4; ++Index)
    {
        Entry(Pose, FName(std::string("SM_REVU_Brazo_") + Corners[Index])).Y += CornerArmDeg[Index];
        Entry(Pose, FName(std::string("SM_REVU_Oruga_") + Corners[Index])).Y -= CornerArmDeg[Index];
    }
}

bool TurnsWithLeftTrack(std::string_view PartName)
{
    // Any name ending in l counts as left, so the answer means something only for parts that
    // IsTrackWheel accepts.
    return VlString::EndsWithIgnoreCase(PartName, "L") || VlString::ContainsIgnoreCase(PartName, "_FL_") ||
           VlString::ContainsIgnoreCase(PartName, "_RL_");
}

bool IsTrackWheel(std::string_view PartName)
{
    return VlString::ContainsIgnoreCase(PartName, "Rueda") || VlString::ContainsIgnoreCase(PartName, "Rodillo");
}

// The arm solved in the vertical plane through the turret's axis and the target: the tip hangs
// Tool below-and-ahead of the wrist's pitch joint, so the two links reach for that joint, the
// forearm's link running from the elbow to it (its 0.1 m rise taken up by the elbow's angle).
FVlRigPose SolveArmPose(const FVector& Target_M)
{
    FVlRigPose Pose;
    if (!std::isfinite(Target_M.X) || !std::isfinite(Target_M.Y) || !std::isfinite(Target_M.Z))
    {
        // Given an empty pose, BlendArm moves no arm joint, only the fingers.
        return Pose;
    }
    const double L1 = Arm::UpperArm;
    const double L2 = Arm::Forearm();
    const double ToolDown = Arm::ToolDownDeg / DegPerRad;
    const double Dx = Target_M.X - Arm::TurretX;
    const double Dy = Target_M.Y - Arm::TurretY;
    const double Heading = std::atan2(Dy, Dx);
    // Signed: a target close behind the shoulder gives a negative reach, and the arm leans back.
    const double R = std::sqrt(Dx * Dx + Dy * Dy) - Arm::ShoulderOut - Arm::Tool * std::cos(ToolDown);
    // Works back from the tip to the wrist joint, which sits 0.36 × sin 60° = 0.312 m above it.
    const double Dz = Target_M.Z + Arm::Tool * std::sin(ToolDown) - Arm::ShoulderZ;
    // Links of 0.72 and 0.846 m cannot fold to less than 0.126 m, so MinReach (0.15) and the
    // margin below full stretch keep a true triangle and a non-zero divisor. For a target too far
    // away only the distance is cut; its direction still counts.
    const double D = std::clamp(std::sqrt(R * R + Dz * Dz), Arm::MinReach, L1 + L2 - Arm::StretchMargin);

    // Law of cosines: the angle up to the wrist joint plus the triangle's angle at the shoulder,
    // which puts the elbow above that line. A target at (2.77, -0.34, -0.032) gives R = D = 1.2
    // and Dz near 0, hence shoulder -44°, elbow 87° and wrist 17°.
    const double ShoulderRad =
        std::atan2(Dz, R) + std::acos(std::clamp((D * D + L1 * L1 - L2 * L2) / (2.0 * L1 * D), -1.0, 1.0));
    // Lifting is negative in the rig's y angle. Where a joint meets its limit the limit wins, and
    // the tip may then miss the target.
    const double ShoulderDeg = std::clamp(-ShoulderRad * DegPerRad, -45.0, 90.0);
    const double BendRad = Pi - std::acos(std::clamp((L2 * L2 + L1 * L1 - D * D) / (2.0 * L1 * L2), -1.0, 1.0));
    const double ForearmRiseDeg = std::atan2(Arm::ForearmUp, Arm::ForearmAlong) * DegPerRad;
    // BendRad is 0 for straight links. The wrist joint lies 6.8° above the forearm's own axis, so
    // the elbow turns that much further down to bring it onto the solved line.
    const double ElbowDeg = std::clamp(BendRad * DegPerRad + ForearmRiseDeg, -10.0, 185.0);
    // Pitches add up along the arm, so the three must sum to 60° to hold the tool's slope: -44 +
    // 87 + 17 = 60.
    const double WristDeg = std::clamp(-ShoulderDeg - ElbowDeg + Arm::ToolDownDeg, -100.0, 100.0);

    Pose[Turret] = FVector(0, 0, Heading * DegPerRad);
    Pose[UpperArm] = FVector(0, ShoulderDeg, 0);
    Pose[Forearm] = FVector(0, ElbowDeg, 0);
    Pose[WristRoll] = FVector::ZeroVector;
    Pose[WristPitch] = FVector(0, WristDeg, 0);
    return Pose;
}

void BlendArm(FVlRigPose& Pose, const FVlRigPose& Arm, float Weight, float GripClosure)
{
    const double W = Smoothstep(Weight);
    for (const auto& [Name, Joint] : Arm)
    {
        FVector& Base = Entry(Pose, Name);
        Base = Base + (Joint - Base) * W;
    }
    // The fingers are assigned, not blended, so they sit at 0 when Weight is 0. At Weight 0.5 with
    // the grip open each turns 11°, in opposite senses about z.
    const double Open = (1.0 - GripClosure) * FingerOpenDeg * W;
    Pose[FingerA] = FVector(0, 0, -Open);
    Pose[FingerB] = FVector(0, 0, Open);
}

float RingLevel(float AcknowledgeSeconds, float MoodAgeSeconds, float PulseHz)
{
    if (AcknowledgeSeconds >= 0.0f)
    {
        // An acknowledgement overrides the mood's light while its age is not negative, so the ring
        // stays at 0.35 after the last flash. At 0.35 s the phase is 0.05 and the ring is bright;
        // at 0.5 s it is 0.2 and dim.
        const bool bDark =
            AcknowledgeSeconds >= FlashesSeconds || std::fmod(AcknowledgeSeconds, FlashPeriodSeconds) >= FlashOnSeconds;
        return bDark ? 0.35f : 1.6f;
    }
    if (PulseHz > 0.0f)
    {
        return static_cast<float>(std::sin(MoodAgeSeconds * 2.0 * Pi * PulseHz) * 0.45 + 0.55);
    }
    const float X = std::fmod(std::max(MoodAgeSeconds, 0.0f), BeatPeriodSeconds);
    return (X < 0.12f || (X > 0.28f && X < 0.4f)) ? 1.4f : 0.3f;
}
} // namespace VlRevuPosing
