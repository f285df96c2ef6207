// Traces, sweeps and overlaps against the collision scene, with bodies that stand in for walls,
// pawns, triggers and terrain.

#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/HitResult.h"

#include "Platform/World/Rotator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Builds a body the way a named profile describes it, so the tests below exercise the same channel
// responses as the profiles themselves. The profile is read without a check, so the name must be
// one that FindProfile knows. HalfExtent runs from the centre: a post at 100 with a half thickness
// of 10 has its near face at 90.
FCollisionBody BoxBody(const FVector& Location, const FVector& HalfExtent, FName Profile,
                       const FRotator& Rotation = FRotator::ZeroRotator)
{
    const FCollisionResponseTemplate* Template = UCollisionProfile::FindProfile(Profile);
    FCollisionBody Body;
    Body.Shape = FCollisionBodyShape::MakeBox(HalfExtent);
    Body.Location = Location;
    Body.Rotation = FQuat(Rotation);
    Body.CollisionEnabled = Template->CollisionEnabled;
    Body.ObjectType = Template->ObjectType;
    Body.Responses = Template->ResponseToChannels;
    return Body;
}

// Four posts along +X: a pawn at 100, a trigger at 200, a dynamic crate at 300, a static wall at 400.
class PostsAlongX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pawn = Scene.AddBody(BoxBody({100, 0, 0}, {10, 50, 50}, "Pawn"));
        Trigger = Scene.AddBody(BoxBody({200, 0, 0}, {10, 50, 50}, "OverlapAllDynamic"));
        FCollisionBody CrateBody = BoxBody({300, 0, 0}, {10, 50, 50}, "BlockAllDynamic");
        // The crate is the one post with an actor key, which lets a query skip it through its
        // ignore list while the other posts stay in play.
        CrateBody.ActorKey = CrateActorKey;
        Crate = Scene.AddBody(CrateBody);
        Wall = Scene.AddBody(BoxBody({400, 0, 0}, {10, 50, 50}, "BlockAll"));
    }

    // X of the first blocking surface along the line at height 0, or NAN for a miss.
    double TraceX(const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params = {}) const
    {
        FHitResult Hit;
        // NAN keeps a miss apart from a hit at 0, and as it compares near to no number, a miss can
        // never satisfy an EXPECT_NEAR.
        return Scene.LineTrace(Hit, {0, 0, 0}, {1000, 0, 0}, Filter, Params) ? Hit.ImpactPoint.X : NAN;
    }

    FCollisionScene Scene;
    // Never dereferenced: the scene compares it with ignore lists only.
    const AActor* CrateActorKey = reinterpret_cast<const AActor*>(&Scene);
    // SetUp fills these ids, and the tests use them to move, change and remove single bodies.
    FCollisionBodyId Pawn = 0, Trigger = 0, Crate = 0, Wall = 0;
};
} // namespace

TEST_F(PostsAlongX, TracesStopAtTheFirstBodyThatBlocksTheirChannelOrObjectType)
{
    FCollisionObjectQueryParams StaticOnly(ECC_WorldStatic);
    FCollisionObjectQueryParams DynamicAndPawns(ECC_WorldDynamic);
    DynamicAndPawns.AddObjectTypesToQuery(ECC_Pawn);
    FCollisionResponseContainer IgnoresPawns;
    // Just the pawn entry changes. The matching case still expects the crate at 290, which shows
    // that the other channels keep blocking.
    IgnoresPawns.SetResponse(ECC_Pawn, ECR_Ignore);
    FCollisionQueryParams IgnoringCrate;
    IgnoringCrate.AddIgnoredActor(CrateActorKey);

    struct FCase
    {
        const char* Why;
        FCollisionQueryFilter Filter;
        FCollisionQueryParams Params;
        double ExpectedX;
    };
    // The expected values are near faces, 10 cm before each post's centre. No case expects 190:
    // the trigger overlaps without blocking, so traces run on through it.
    const FCase Cases[] = {
        {"sight passes pawns and triggers", FCollisionQueryFilter::ByChannel(ECC_Visibility), {}, 290},
        {"the camera channel is blocked by a pawn", FCollisionQueryFilter::ByChannel(ECC_Camera), {}, 90},
        {"a querier that ignores pawns passes them", FCollisionQueryFilter::ByChannel(ECC_Camera, FCollisionResponseParams(IgnoresPawns)), {}, 290},
        {"world-static objects only", FCollisionQueryFilter::ByObjectType(StaticOnly), {}, 390},
        {"dynamic and pawn objects", FCollisionQueryFilter::ByObjectType(DynamicAndPawns), {}, 90},
        {"an ignored actor is passed", FCollisionQueryFilter::ByChannel(ECC_Visibility), IgnoringCrate, 390},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(TraceX(Case.Filter, Case.Params), Case.ExpectedX, 0.05) << Case.Why;
    }
}

TEST_F(PostsAlongX, BodiesFollowTheirPoseAndLeaveWhenRemoved)
{
    // Filtering by static objects leaves the wall as the only post this line can hit, so each
    // result below tells of the wall alone.
    const FCollisionQueryFilter Static = FCollisionQueryFilter::ByObjectType(FCollisionObjectQueryParams(ECC_WorldStatic));
    Scene.SetBodyPose(Wall, {600, 0, 0}, FQuat::Identity);
    EXPECT_NEAR(TraceX(Static), 590, 0.05);
    // Switching collision off hides the body from queries but keeps it in the scene. The same id
    // brings it back two lines on, at the pose it was moved to.
    Scene.SetBodyCollision(Wall, ECollisionEnabled::NoCollision, ECC_WorldStatic, FCollisionResponseContainer(ECR_Block));
    EXPECT_TRUE(std::isnan(TraceX(Static)));
    Scene.SetBodyCollision(Wall, ECollisionEnabled::QueryOnly, ECC_WorldStatic, FCollisionResponseContainer(ECR_Block));
    EXPECT_NEAR(TraceX(Static), 590, 0.05);
    Scene.RemoveBody(Wall);
    EXPECT_TRUE(std::isnan(TraceX(Static)));
    EXPECT_EQ(Scene.NumBodies(), 3);
    // After removal the old id finds nothing, so code that keeps ids has to expect a null result.
    EXPECT_EQ(Scene.FindBody(Wall), nullptr);
}

// The return value speaks of blocking alone, while the list also holds bodies that merely touch.
TEST_F(PostsAlongX, OverlapListsBlockingAndTouchingBodiesOnce)
{
    // A sphere reaching from the trigger into the crate.
    std::vector<FOverlapResult> Overlaps;
    // The sphere spans x = 205 to 295. The trigger ends at 210 and the crate begins at 290, so it
    // reaches 5 cm into each.
    const bool bBlocked = Scene.Overlap(&Overlaps, {250, 0, 0}, FQuat::Identity, FCollisionShape::MakeSphere(45),
                                        FCollisionQueryFilter::ByChannel(ECC_WorldDynamic), {});
    EXPECT_TRUE(bBlocked);
    ASSERT_EQ(Overlaps.size(), 2u);
    // One entry blocks and the other only touches. Comparing the two flags leaves the order of the
    // list open.
    EXPECT_NE(Overlaps[0].bBlockingHit, Overlaps[1].bBlockingHit);

    EXPECT_FALSE(Scene.Overlap(&Overlaps, {200, 0, 0}, FQuat::Identity, FCollisionShape::MakeSphere(20),
                               FCollisionQueryFilter::ByChannel(ECC_WorldDynamic), {}));
    // The same vector was passed again, so a size of 1 also shows that a query replaces earlier
    // results; appending would give 3.
    EXPECT_EQ(Overlaps.size(), 1u) << "the trigger alone overlaps";
}

// A sweep can return true in two different states: it met something on the way, or it began inside
// something. Callers have to tell them apart by bStartPenetrating.
TEST(CollisionScene, SweepStartingInsideABodyReportsPenetrationAndTheWayOut)
{
    FCollisionScene Scene;
    Scene.AddBody(BoxBody({0, 0, -50}, {500, 500, 50}, "BlockAll"));
    FHitResult Hit;
    // A sphere sunk 5 cm into the floor.
    ASSERT_TRUE(Scene.Sweep(Hit, {0, 0, 15}, {100, 0, 15}, FQuat::Identity, FCollisionShape::MakeSphere(20),
                            FCollisionQueryFilter::ByChannel(ECC_Pawn), {}));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Time, 0.0);
    // The centre is at 15 and the radius is 20, so the lowest point is at -5. Moving by the depth
    // along the normal, here straight up, frees the sphere.
    EXPECT_NEAR(Hit.PenetrationDepth, 5.0, 0.1);
    EXPECT_NEAR(Hit.Normal.Z, 1.0, 1e-3);
    // A start inside a body does not count as a valid blocking hit, even though the sweep itself
    // returned true.
    EXPECT_FALSE(Hit.IsValidBlockingHit());

    // Resting on the floor is not being inside it: sliding along it is free, pressing into it is not.
    EXPECT_FALSE(Scene.Sweep(Hit, {0, 0, 20.05}, {100, 0, 20.05}, FQuat::Identity, FCollisionShape::MakeSphere(20),
                             FCollisionQueryFilter::ByChannel(ECC_Pawn), {}));
    ASSERT_TRUE(Scene.Sweep(Hit, {0, 0, 20.05}, {0, 0, 0}, FQuat::Identity, FCollisionShape::MakeSphere(20),
                            FCollisionQueryFilter::ByChannel(ECC_Pawn), {}));
    EXPECT_FALSE(Hit.bStartPenetrating);
    // Location is the sphere's centre at the stop, one radius above the floor, and not the point
    // of contact.
    EXPECT_NEAR(Hit.Location.Z, 20.0, 0.15);

    // A line that starts inside a box.
    Scene.AddBody(BoxBody({1000, 0, 100}, {50, 50, 50}, "BlockAll"));
    ASSERT_TRUE(Scene.LineTrace(Hit, {1000, 0, 100}, {1200, 0, 100}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
    // A line has no thickness, yet a start inside a solid is reported like that of a sweep, at
    // time 0 and not at the far face.
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Time, 0.0);
}

TEST(CollisionScene, SweepsMeetARotatedBoxAtItsTurnedFaces)
{
    FCollisionScene Scene;
    // A 100 cm cube turned 45° about Z: its edge points at -X, 70.71 cm from the centre.
    Scene.AddBody(BoxBody({0, 0, 0}, {50, 50, 50}, "BlockAll", FRotator(0, 45, 0)));
    const double Edge = 50.0 * std::sqrt(2.0);
    const FCollisionQueryFilter Pawn = FCollisionQueryFilter::ByChannel(ECC_Pawn);

    FHitResult Hit;
    ASSERT_TRUE(Scene.LineTrace(Hit, {-300, 0, 0}, {0, 0, 0}, Pawn, {}));
    EXPECT_NEAR(Hit.ImpactPoint.X, -Edge, 0.05);

    ASSERT_TRUE(Scene.Sweep(Hit, {-300, 0, 0}, {300, 0, 0}, FQuat::Identity, FCollisionShape::MakeSphere(10), Pawn, {}));
    // A sweep stops about 0.1 cm short of contact, so the centre comes to rest near -70.71 - 10 -
    // 0.1 = -80.81.
    EXPECT_NEAR(Hit.Location.X, -Edge - 10.0 - 0.1, 0.1);
    // Time is the fraction of the whole 600 cm path, here about 219.19 / 600 = 0.365, and must
    // agree with Location.
    EXPECT_NEAR(Hit.Time, (Hit.Location.X + 300.0) / 600.0, 1e-9);

    // A box turned the same way meets the turned face flat: centres 100 cm apart along the diagonal.
    const FVector Diagonal = FVector(-1, -1, 0).GetSafeNormal();
    ASSERT_TRUE(Scene.Sweep(Hit, Diagonal * 400.0, FVector::ZeroVector, FQuat(FRotator(0, 45, 0)), FCollisionShape::MakeBox({50, 50, 50}), Pawn, {}));
    // Each box reaches 50 cm towards the other, and the 0.1 cm gap is added on top.
    EXPECT_NEAR(FVector::Dist(Hit.Location, FVector::ZeroVector), 100.1, 0.15);
    // The normal points from the body that was hit back towards the moving one, against the
    // direction of the sweep.
    EXPECT_NEAR(Hit.ImpactNormal.Dot(Diagonal), 1.0, 1e-3);

    // The same box unturned: its corner reaches the face first.
    ASSERT_TRUE(Scene.Sweep(Hit, Diagonal * 400.0, FVector::ZeroVector, FQuat::Identity, FCollisionShape::MakeBox({50, 50, 50}), Pawn, {}));
    // The corner reaches 70.71 cm ahead of its centre and the turned face lies 50 cm out, so the
    // centres stop about 120.8 cm apart. A sweep that ignored the moving box's rotation would give
    // the same distance in both cases.
    EXPECT_NEAR(FVector::Dist(Hit.Location, FVector::ZeroVector), 50.0 + Edge + 0.1, 0.15);
}

TEST(CollisionScene, PitchedRampRisesAtItsSlope)
{
    FCollisionScene Scene;
    // The rover's test ramp: 8 m long, 6 m wide, 1 m thick, pitched 12°.
    Scene.AddBody(BoxBody({1800, 0, 0}, {400, 300, 50}, "BlockAll", FRotator(12, 0, 0)));
    const double Tan = std::tan(12.0 * 3.14159265358979323846 / 180.0);
    // Measured straight up, the tilted top is further from the centre than the half thickness: 50
    // / cos 12° is about 51.1.
    const double TopAtCentre = 50.0 / std::cos(12.0 * 3.14159265358979323846 / 180.0);
    FHitResult Hit;
    // Positive pitch raises the +X end. The expected heights go from about 8.6 at 1600 to 93.6 at
    // 2000.
    for (double X : {1600.0, 1800.0, 2000.0})
    {
        ASSERT_TRUE(Scene.LineTrace(Hit, {X, 100, 500}, {X, 100, -500}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
        EXPECT_NEAR(Hit.ImpactPoint.Z, TopAtCentre + (X - 1800.0) * Tan, 0.05) << X;
        EXPECT_NEAR(Hit.ImpactNormal.Z, std::cos(12.0 * 3.14159265358979323846 / 180.0), 1e-3);
    }
}

TEST(CollisionScene, HeightfieldHitsFollowTheSamplesBetweenGridPoints)
{
    // 3 × 3 samples, 100 cm apart: a ridge along Y = 1 and a flat plateau corner.
    auto Field = std::make_shared<FHeightfield>();
    Field->SamplesX = 3;
    Field->SamplesY = 3;
    Field->CellSizeCm = 100;
    // X runs fastest: the sample at column x and row y is entry y * 3 + x, so the second line is
    // the row at Y = 100.
    Field->HeightsCm = {0, 10, 20,   //
                        40, 50, 60,  //
                        0, 10, 20};
    FCollisionScene Scene;
    FCollisionBody Body;
    Body.Shape = FCollisionBodyShape::MakeHeightfield(Field);
    // The body's location is where the first sample stands, not the middle of the field, and its Z
    // is added to every height.
    Body.Location = {500, 200, 10};
    ASSERT_NE(Scene.AddBody(Body), InvalidCollisionBodyId);

    struct FCase
    {
        const char* Why;
        double LocalX, LocalY;
    };
    // Each cell here is flat, rising 10 along X and 40 up or down along Y. Blending between
    // samples and splitting into triangles therefore agree, and GetHeightAt can serve as the
    // expected value.
    const FCase Cases[] = {
        {"a sample", 100, 100},
        {"between two samples along X", 150, 0},
        {"between two samples along Y", 100, 25},
        {"inside a planar cell", 130, 60},
        {"next to the far corner", 199, 199},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        const double X = 500 + Case.LocalX, Y = 200 + Case.LocalY;
        ASSERT_TRUE(Scene.LineTrace(Hit, {X, Y, 1000}, {X, Y, -1000}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {})) << Case.Why;
        EXPECT_NEAR(Hit.ImpactPoint.Z, 10.0 + Field->GetHeightAt(Case.LocalX, Case.LocalY), 0.05) << Case.Why;
        EXPECT_GT(Hit.ImpactNormal.Z, 0.5) << Case.Why;
    }
    EXPECT_DOUBLE_EQ(Field->GetHeightAt(150, 0), 15.0);
    // At x = 130 the two rows are at 13 and 53. Going 60% of the way from the first to the second
    // gives 37.
    EXPECT_NEAR(Field->GetHeightAt(130, 60), 0.4 * 13.0 + 0.6 * 53.0, 1e-9);

    // Outside the grid there is nothing to hit.
    FHitResult Miss;
    // The field begins at x = 500, so this line passes 20 cm outside it.
    EXPECT_FALSE(Scene.LineTrace(Miss, {480, 200, 1000}, {480, 200, -1000}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));

    // A sphere dropped on the ridge stops with its surface on the ridge.
    FHitResult Hit;
    ASSERT_TRUE(Scene.Sweep(Hit, {600, 300, 500}, {600, 300, -500}, FQuat::Identity, FCollisionShape::MakeSphere(5),
                            FCollisionQueryFilter::ByChannel(ECC_Pawn), {}));
    // World (600, 300) is local (100, 100), the ridge sample of 50, raised by the body's 10.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 60.0, 1.0);
    EXPECT_GT(Hit.Location.Z, 60.0);
}

// A heightfield without samples and a hull without points yield the invalid id and leave the
// scene's count at 0, so callers can test the id alone.
TEST(CollisionScene, BodiesThatCannotBeMadeAreRefused)
{
    FCollisionScene Scene;
    FCollisionBody Body;
    Body.Shape = FCollisionBodyShape::MakeHeightfield(std::make_shared<FHeightfield>());
    EXPECT_EQ(Scene.AddBody(Body), InvalidCollisionBodyId);
    Body.Shape = FCollisionBodyShape::MakeConvex({});
    EXPECT_EQ(Scene.AddBody(Body), InvalidCollisionBodyId);
    EXPECT_EQ(Scene.NumBodies(), 0);

    // A convex hull of a tetrahedron is hit on its slanted face.
    Body.Shape = FCollisionBodyShape::MakeConvex({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}});
    ASSERT_NE(Scene.AddBody(Body), InvalidCollisionBodyId);
    FHitResult Hit;
    ASSERT_TRUE(Scene.LineTrace(Hit, {20, 20, 500}, {20, 20, -500}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
    // The slanted face is the plane x + y + z = 100, which gives 100 - 20 - 20 = 60.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 60.0, 0.1);
}

TEST(CollisionProfile, NamedProfilesSayWhatABodyIsAndWhatItBlocks)
{
    struct FCase
    {
        const char* Name;
        ECollisionEnabled Enabled;
        ECollisionChannel ObjectType;
        ECollisionResponse Visibility;
        ECollisionResponse Pawn;
    };
    // The lower-case name shows that lookup ignores case. The Pawn row is what lets sight pass
    // through pawns while they still block each other.
    const FCase Cases[] = {
        {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECR_Ignore},
        {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECR_Block},
        {"blockalldynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECR_Block},
        {"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECR_Overlap},
        {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Ignore, ECR_Block},
    };
    for (const FCase& Case : Cases)
    {
        const FCollisionResponseTemplate* Profile = UCollisionProfile::FindProfile(Case.Name);
        // This stops the test before a null profile is read in the lines below.
        ASSERT_NE(Profile, nullptr) << Case.Name;
        EXPECT_EQ(Profile->CollisionEnabled, Case.Enabled) << Case.Name;
        EXPECT_EQ(Profile->ObjectType, Case.ObjectType) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Visibility), Case.Visibility) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Pawn), Case.Pawn) << Case.Name;
    }
    EXPECT_EQ(UCollisionProfile::FindProfile("Nada"), nullptr);
}

// The surface that queries hit and the triangles that are drawn must use the same diagonal, or
// things resting on the ground would seem to float or sink in uneven cells.
TEST(CollisionScene, TerrainPiecesSplitTheirCellsAlongTheGroundsOwnDiagonal)
{
    // A saddle cell: the two corners on one diagonal are high, the other two low. Bilinear gives 5
    // at the centre; the surface split along the high diagonal gives 10.
    auto Field = std::make_shared<FHeightfield>();
    Field->SamplesX = 2;
    Field->SamplesY = 2;
    Field->CellSizeCm = 100;
    Field->HeightsCm = {0, 10, 10, 0};
    FCollisionScene Scene;
    FCollisionBody Body;
    Body.Shape = FCollisionBodyShape::MakeHeightfield(Field);
    Scene.AddBody(Body);
    FHitResult Hit;
    ASSERT_TRUE(Scene.LineTrace(Hit, {50, 50, 100}, {50, 50, -100}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 10.0, 0.05);

    // The piece size is larger than the field's single cell, so the result is one piece that
    // covers what there is.
    const std::vector<FHeightfieldChunk> Single = VlHeightmap::BuildChunks(*Field, 8);
    ASSERT_EQ(Single.size(), 1u);
    // The render triangles share the high diagonal: vertices 1 (x + 1, y) and 2 (x, y + 1).
    EXPECT_EQ(Single[0].Indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
}

TEST(CollisionScene, TerrainPiecesCoverTheFieldWithSharedEdges)
{
    FHeightfield Field;
    Field.SamplesX = 5;
    Field.SamplesY = 4;
    Field.CellSizeCm = 50;
    for (int32_t Index = 0; Index < 20; ++Index)
    {
        // The height equals the sample's index, row * 5 + column, so a bound or a vertex can be
        // traced back to its sample.
        Field.HeightsCm.push_back(static_cast<float>(Index));
    }
    const std::vector<FHeightfieldChunk> Chunks = VlHeightmap::BuildChunks(Field, 2);
    ASSERT_EQ(Chunks.size(), 4u) << "4 × 3 cells in pieces of 2 × 2";
    EXPECT_EQ(Chunks[0].Positions.size(), 9u);
    // Four cells of two triangles with three indices each make 24, drawn from 3 × 3 shared
    // vertices.
    EXPECT_EQ(Chunks[0].Indices.size(), 24u);
    EXPECT_EQ(Chunks[3].Positions.size(), 6u) << "the last piece is 2 × 1 cells";
    // Pieces are ordered along X first. The second starts at column 2, which is X = 100, and its
    // lowest sample is number 2.
    EXPECT_TRUE(Chunks[1].BoundsMin.Equals({100, 0, 2}));
    EXPECT_TRUE(Chunks[3].BoundsMax.Equals({200, 150, 19}));
    // Pieces meet on shared vertices: the first piece's right column is the second's left.
    EXPECT_TRUE(Chunks[0].Positions[2].Equals(Chunks[1].Positions[0]));
    // A field rising 1 cm per sample along X and 5 per row along Y: every normal leans the same way.
    const FVector Expected = FVector(-1.0 / 50, -5.0 / 50, 1.0).GetSafeNormal();
    for (const FHeightfieldChunk& Chunk : Chunks)
    {
        for (const FVector& Normal : Chunk.Normals)
        {
            // This includes vertices on the field's border and on the seams between pieces, where
            // a different normal would show as a line in the shading.
            EXPECT_TRUE(Normal.Equals(Expected, 1e-9));
        }
    }
}

TEST(CollisionScene, AHullOfManyPointsKeepsItsOutline)
{
    // 400 points on a sphere of radius 100: the hull is reduced but still reaches out to the sphere.
    std::vector<FVector> Points;
    for (int32_t I = 0; I < 20; ++I)
    {
        for (int32_t J = 0; J < 20; ++J)
        {
            // The half step keeps points off the poles, so twenty copies of one point never arise.
            // The top ring sits 4.5° from the pole, at a height of about 99.7.
            const double Theta = 3.14159265358979323846 * (I + 0.5) / 20.0;
            const double Phi = 2.0 * 3.14159265358979323846 * J / 20.0;
            Points.push_back(FVector(std::sin(Theta) * std::cos(Phi), std::sin(Theta) * std::sin(Phi), std::cos(Theta)) * 100.0);
        }
    }
    FCollisionScene Scene;
    FCollisionBody Body;
    Body.Shape = FCollisionBodyShape::MakeConvex(Points);
    ASSERT_NE(Scene.AddBody(Body), InvalidCollisionBodyId);
    FHitResult Hit;
    ASSERT_TRUE(Scene.LineTrace(Hit, {0, 0, 500}, {0, 0, -500}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 100.0, 3.0);
    ASSERT_TRUE(Scene.LineTrace(Hit, {-500, 0, 0}, {500, 0, 0}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {}));
    // The tolerance is wider than the points alone would need, since the nearest lie within 0.3 cm
    // of the sphere; the rest is room for the reduction.
    EXPECT_NEAR(Hit.ImpactPoint.X, -100.0, 6.0) << "the reduced hull lies a little inside the points";
}
