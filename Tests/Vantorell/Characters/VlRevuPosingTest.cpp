// The rover's body language as numbers: look shared by mast and head, expressions and their
// blend, wheel sides, the ring light's level, and the heavy arm's reach.

#include "Vantorell/Characters/VlRevuPosing.h"

#include "Vantorell/Characters/VlRevuMoodState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A part missing from the pose reads as (-999, -999, -999), which matches none of the expected
// angles. A part the posing never wrote therefore fails its check instead of passing as zero.
FVector At(const FVlRigPose& Pose, const char* Part)
{
    const auto Found = Pose.find(FName(Part));
    return Found == Pose.end() ? FVector(-999, -999, -999) : Found->second;
}

bool Has(const FVlRigPose& Pose, const char* Part)
{
    return Pose.count(FName(Part)) > 0;
}
} // namespace

TEST(RevuPosing, LookIsSharedByHeadAndMastTubeOverTheWholeRange)
{
    struct FCase
    {
        float PitchDeg, HeadY, TubeY;
        const char* Why;
    };
    // The head turns at most 30 degrees up and 45 down, and the tube takes the rest. Looking up is
    // negative Y, so a pitch of 50 gives head -30 and tube -20, and a pitch of -70 gives head 45
    // and tube 25.
    const FCase Cases[] = {
        {0, 0, 0, "level"},
        {20, -20, 0, "a small look up is the head's alone"},
        {50, -30, -20, "the highest look: head and tube at their limits"},
        {-40, 40, 0, "looking down within the head's reach"},
        {-70, 45, 25, "the lowest look: the tube takes what the head cannot"},
    };
    for (const FCase& C : Cases)
    {
        // The head starts at (5, 5, 5) to show that SetLook replaces the angles it finds. If it
        // added to them, a look repeated every frame would drift.
        FVlRigPose Pose{{FName("SM_REVU_Cabeza"), FVector(5, 5, 5)}};
        VlRevuPosing::SetLook(Pose, 30.0f, C.PitchDeg);
        EXPECT_EQ(At(Pose, "SM_REVU_Cabeza"), FVector(0, C.HeadY, 0)) << C.Why;
        EXPECT_EQ(At(Pose, "SM_REVU_Mastil_Tubo"), FVector(0, C.TubeY, 0)) << C.Why;
        // The yaw of 30 goes to the mast base alone, with its sign turned, and stays the same at
        // every pitch.
        EXPECT_EQ(At(Pose, "SM_REVU_Mastil_Base"), FVector(0, 0, -30)) << C.Why;
        EXPECT_FLOAT_EQ(C.HeadY + C.TubeY, -C.PitchDeg) << C.Why << ": the view reaches the look";
    }
}

TEST(RevuPosing, ExpressionMovesTheHeadOnlyWhenSeenFromOutsideAndNeverTheArms)
{
    FVlRigExpression Curious;
    Curious.Parts = {{FName("SM_REVU_Cabeza"), FVector(12, -8, 0)},
                     {FName("SM_REVU_Antena_Brazo"), FVector(0, -10, 0)},
                     {FName("SM_REVU_BrazoPesado_Brazo"), FVector(0, 30, 0)}};
    for (const bool bExterior : {false, true})
    {
        // The 4 stands for a look already set on the head. From outside, the expression's -8 is
        // added to it and gives -4; from inside, the head keeps 4.
        FVlRigPose Pose{{FName("SM_REVU_Cabeza"), FVector(0, 4, 0)}};
        // The previous pose is empty and the blend is 1, so the expression arrives at full
        // strength.
        VlRevuPosing::AddExpression(Pose, &Curious, {}, 1.0f, bExterior);
        EXPECT_EQ(At(Pose, "SM_REVU_Cabeza"), bExterior ? FVector(12, -4, 0) : FVector(0, 4, 0))
            << "added to the look, from outside only";
        EXPECT_EQ(At(Pose, "SM_REVU_Antena_Brazo"), FVector(0, -10, 0));
        // The expression asks for 30 degrees on the heavy arm, but no entry may appear in either
        // view. Even a zero entry would fail here.
        EXPECT_FALSE(Has(Pose, "SM_REVU_BrazoPesado_Brazo"));
    }
}

TEST(RevuPosing, AMoodChangeHalfwayBlendsOnFromWhereTheOldExpressionHadGot)
{
    FVlRig Rig;
    Rig.Expressions[FName("curioso")].Parts = {{FName("SM_REVU_Antena_Brazo"), FVector(0, -10, 0)}};
    Rig.Expressions[FName("triste")].Parts = {{FName("SM_REVU_Antena_Brazo"), FVector(0, 15, 0)},
                                              {FName("SM_REVU_Mastil_Tubo"), FVector(0, 8, 0)}};
    FVlRevuMoodState Mood;
    Mood.Start(EVlRevuMood::Curioso, Rig);
    // At the midpoint the smoothstep also gives 0.5, so the antenna arm has travelled from 0 to -5
    // of its -10 degrees. The second Start must come after this step, because it keeps the pose
    // reached so far in PreviousPose.
    Mood.Step(0.225f, Rig); // halfway into curious
    ASSERT_NEAR(Mood.MoodBlend, 0.5f, 1e-5f);
    Mood.Start(EVlRevuMood::Triste, Rig);
    const FVlRigExpression* Sad = VlRevuMoods::FindExpression(Rig, EVlRevuMood::Triste);

    struct FCase
    {
        float Blend;
        double ArmY;
    };
    // Smoothstep: 0 -> 0, 0.5 -> 0.5, 1 -> 1; from -5 (half of curious) to 15.
    for (const FCase C : {FCase{0.0f, -5.0}, FCase{0.5f, 5.0}, FCase{1.0f, 15.0}})
    {
        // Each blend value starts from an empty pose, since AddExpression adds to what it finds.
        // At 0.5 the arm is at -5 + 0.5 * (15 + 5) = 5.
        FVlRigPose Pose;
        VlRevuPosing::AddExpression(Pose, Sad, Mood.PreviousPose, C.Blend, false);
        EXPECT_NEAR(At(Pose, "SM_REVU_Antena_Brazo").Y, C.ArmY, 1e-9) << "blend " << C.Blend;
        EXPECT_FALSE(Has(Pose, "SM_REVU_Mastil_Tubo")) << "the mast is the player's own view";
    }
}

TEST(RevuPosing, WheelsFollowTheTrackOfTheirSide)
{
    struct FCase
    {
        const char* Name;
        bool bWheel, bLeft;
    };
    // Being a wheel and being on the left are separate answers: the track module is no wheel, yet
    // it is still on the left. A name without a side mark, such as SM_REVU_RuedaX, goes with the
    // right track.
    const FCase Cases[] = {
        {"SM_REVU_Rueda_FL_Motriz", true, true},
        {"SM_REVU_Rueda_RL_Guia", true, true},
        {"SM_REVU_Rodillo_Tensor_l", true, true}, // the last letter decides, in any case
        {"SM_REVU_Rueda_FR_Motriz", true, false},
        {"SM_REVU_Rueda_RR_Guia", true, false},
        {"SM_REVU_RuedaX", true, false},
        {"SM_REVU_Oruga_FL", false, true},
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(VlRevuPosing::IsTrackWheel(C.Name), C.bWheel) << C.Name;
        EXPECT_EQ(VlRevuPosing::TurnsWithLeftTrack(C.Name), C.bLeft) << C.Name;
    }
}

TEST(RevuPosing, CornerArmsSwingWhileTheirTracksStayLevel)
{
    // Only the FR arm has an angle beforehand, which shows that the swing is added: 2 - 5 = -3.
    // The four swings come in the order FL, FR, RL, RR.
    FVlRigPose Pose{{FName("SM_REVU_Brazo_FR"), FVector(0, 2, 0)}};
    VlRevuPosing::AddCornerArms(Pose, {10.0, -5.0, 0.0, 20.0});
    EXPECT_EQ(At(Pose, "SM_REVU_Brazo_FL").Y, 10.0);
    EXPECT_EQ(At(Pose, "SM_REVU_Brazo_FR").Y, -3.0);
    EXPECT_EQ(At(Pose, "SM_REVU_Oruga_RR").Y, -20.0);
    for (const char* Corner : {"FL", "FR", "RL", "RR"})
    {
        const std::string C = Corner;
        // Each track turns back by its arm's swing, so the two add up to what the pose held
        // before. For FR that is -3 + 5 = 2, and for the other corners 0.
        EXPECT_EQ(At(Pose, ("SM_REVU_Brazo_" + C).c_str()).Y + At(Pose, ("SM_REVU_Oruga_" + C).c_str()).Y,
                  C == "FR" ? 2.0 : 0.0)
            << Corner;
    }
}

TEST(RevuPosing, RingLightFlashesForAnAcknowledgementPulsesOrBeatsTwice)
{
    struct FCase
    {
        float AckSeconds, AgeSeconds, PulseHz, Level;
        const char* Why;
    };
    // An AckSeconds of 0 or more overrides pulse and beat; a negative one means that no
    // acknowledgement runs. The first five rows keep age and rate fixed, so the change between 1.6
    // and 0.35 comes from AckSeconds alone. Without one, a rate above 0 swings between 0.1 and 1,
    // and a rate of 0 selects the double beat. In the last row 1.65 s is 0.05 s into the second
    // round, the same point as the first beat.
    const FCase Cases[] = {
        {0.05f, 3.0f, 2.0f, 1.6f, "first flash"},
        {0.2f, 3.0f, 2.0f, 0.35f, "between flashes"},
        {0.35f, 3.0f, 2.0f, 1.6f, "second flash"},
        {0.9f, 3.0f, 2.0f, 0.35f, "the flashes are over"},
        {2.0f, 3.0f, 2.0f, 0.35f, "dim to the end of the acknowledgement"},
        {-1.0f, 0.25f, 1.0f, 1.0f, "pulse crest"},
        {-1.0f, 0.75f, 1.0f, 0.1f, "pulse trough"},
        {-1.0f, 0.05f, 0.0f, 1.4f, "first beat"},
        {-1.0f, 0.2f, 0.0f, 0.3f, "between beats"},
        {-1.0f, 0.3f, 0.0f, 1.4f, "second beat"},
        {-1.0f, 0.5f, 0.0f, 0.3f, "rest"},
        {-1.0f, 1.65f, 0.0f, 1.4f, "the beat repeats every 1.6 s"},
    };
    for (const FCase& C : Cases)
    {
        EXPECT_NEAR(VlRevuPosing::RingLevel(C.AckSeconds, C.AgeSeconds, C.PulseHz), C.Level, 1e-4) << C.Why;
    }
}

TEST(RevuPosing, ArmIsFiniteForAnyTargetAndKeepsItsJointsInTheirLimits)
{
    // Besides an ordinary target there is the origin, which gives no direction to aim along, and
    // points far out of reach, where the arm can't close the distance.
    const FVector Targets[] = {{1.21, -0.34, 0.28}, {0, 0, 0}, {1e9, -1e9, 1e9}, {-3, 2, -5}, {1.5, -0.34, 5}};
    for (const FVector& Target : Targets)
    {
        const FVlRigPose Pose = VlRevuPosing::SolveArmPose(Target);
        ASSERT_EQ(Pose.size(), 5u);
        for (const auto& [Part, Angles] : Pose)
        {
            EXPECT_TRUE(std::isfinite(Angles.X) && std::isfinite(Angles.Y) && std::isfinite(Angles.Z)) << Part.ToString();
        }
        EXPECT_GE(At(Pose, "SM_REVU_BrazoPesado_Brazo").Y, -45.0);
        EXPECT_LE(At(Pose, "SM_REVU_BrazoPesado_Brazo").Y, 90.0);
        EXPECT_GE(At(Pose, "SM_REVU_BrazoPesado_Antebrazo").Y, -10.0);
        EXPECT_LE(At(Pose, "SM_REVU_BrazoPesado_Antebrazo").Y, 185.0);
    }
    // Limits alone would not catch a NaN, because every ordered comparison with it is false. The
    // empty pose lets a caller tell that there is no solution.
    EXPECT_TRUE(VlRevuPosing::SolveArmPose({NAN, 0, 0}).empty()) << "no pose at all rather than a NaN one";
}

TEST(RevuPosing, ArmBlendsIntoTheBasePoseAndOpensTheFingersWithTheGrip)
{
    FVlRigPose Base{{FName("SM_REVU_BrazoPesado_Brazo"), FVector(0, -95, 0)}};
    const FVlRigPose Arm{{FName("SM_REVU_BrazoPesado_Brazo"), FVector(0, 5, 0)}};
    // Half weight puts the arm midway: -95 + 0.5 * (5 + 95) = -45. Neither pose names the fingers,
    // so BlendArm adds them itself, turned in opposite directions about Z.
    VlRevuPosing::BlendArm(Base, Arm, 0.5f, 0.0f);
    EXPECT_NEAR(At(Base, "SM_REVU_BrazoPesado_Brazo").Y, -45.0, 1e-9);
    EXPECT_NEAR(At(Base, "SM_REVU_BrazoPesado_Pinza_Dedo_A").Z, -11.0, 1e-9);
    EXPECT_NEAR(At(Base, "SM_REVU_BrazoPesado_Pinza_Dedo_B").Z, 11.0, 1e-9);
    // This blend starts from the -45 left by the first one. At full weight the start no longer
    // counts, so the arm lands on 5.
    VlRevuPosing::BlendArm(Base, Arm, 1.0f, 1.0f);
    EXPECT_NEAR(At(Base, "SM_REVU_BrazoPesado_Brazo").Y, 5.0, 1e-9);
    EXPECT_NEAR(At(Base, "SM_REVU_BrazoPesado_Pinza_Dedo_B").Z, 0.0, 1e-9) << "closed";
}

TEST(RevuPosing, PlaceholderTableCoversTheRoversVisibleParts)
{
    const VlRig::FVlPlaceholderTable Table = VlRevuPosing::PlaceholderTable();
    EXPECT_EQ(Table.size(), 43u);
    const FVlPlaceholderShape& Chassis = Table.at(FName("SM_REVU_Chasis"));
    EXPECT_EQ(Chassis.Shape, "Cube");
    EXPECT_EQ(Chassis.Size_M, FVector(2.2, 1.6, 0.7));
    EXPECT_EQ(Chassis.Offset_M, FVector(0, 0, 0.8));
    // Tracks sit outboard of their arms; front arms slope down and forward, rear ones backward.
    EXPECT_EQ(Table.at(FName("SM_REVU_Oruga_RL")).Offset_M, FVector(0, 0.145, 0));
    // Offsets use the rig file's axes, where left is +Y, so the right-hand track has the negative
    // offset.
    EXPECT_EQ(Table.at(FName("SM_REVU_Oruga_FR")).Offset_M, FVector(0, -0.145, 0));
    EXPECT_EQ(Table.at(FName("SM_REVU_Brazo_FL")).Rotation, FRotator(-40, 0, 0));
    EXPECT_EQ(Table.at(FName("SM_REVU_Brazo_RR")).Offset_M, FVector(-0.26, 0, -0.22));
    // The heavy arm is the thicker one.
    EXPECT_EQ(Table.at(FName("SM_REVU_BrazoPesado_Brazo")).Size_M, FVector(0.72, 0.09, 0.09));
    EXPECT_EQ(Table.at(FName("SM_REVU_BrazoFino_Brazo")).Size_M, FVector(0.6, 0.06, 0.06));
    EXPECT_EQ(Table.at(FName("SM_REVU_Antena_Latigo_3")).Offset_M, FVector(-0.091, 0, 0.04));
    EXPECT_EQ(Table.at(FName("SM_REVU_Malacate_Tambor")).Rotation, FRotator(0, 0, 90));
}
