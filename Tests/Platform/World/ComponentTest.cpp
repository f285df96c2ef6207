#include "ComponentTestActors.h"
#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/World/CameraComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class ComponentTest : public ::testing::Test
{
protected:
    FWorldFixtureState State;
    UWorld& World() { return *State.World; }

    ATestRigActor* SpawnRig(const std::string& Label, const FTransform& Where = FTransform::Identity)
    {
        FActorSpawnParameters Parameters;
        Parameters.Label = Label;
        return World().SpawnActor<ATestRigActor>(Where, Parameters);
    }
};

bool Has(const std::vector<std::string>& List, const std::string& Entry)
{
    return std::find(List.begin(), List.end(), Entry) != List.end();
}
} // namespace

TEST_F(ComponentTest, ComponentsRegisterAtSpawnAndBeginPlayBeforeTheirActor)
{
    ATestRigActor* Rig = SpawnRig("Rig");
    EXPECT_TRUE(Rig->Brain->IsRegistered());
    EXPECT_TRUE(Rig->Root->IsRegistered());
    EXPECT_EQ(Rig->Brain->GetOwner(), Rig);
    EXPECT_EQ(Rig->Brain->GetWorld(), &World());
    World().BeginPlay();
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"register:Brain", "begin:Brain", "begin:Rig"}));
}

TEST_F(ComponentTest, DestroyedActorEndsAndFreesItsComponents)
{
    World().BeginPlay();
    ATestRigActor* Rig = SpawnRig("Rig");
    TWeakObjectPtr<UActorComponent> Brain = Rig->Brain;
    TWeakObjectPtr<UActorComponent> Child = Rig->Child;
    const int32_t FreedBefore = UTestJournalComponent::Freed();
    WorldJournal().clear();

    Rig->Destroy();
    // Gone at once for everyone holding a handle, and out of the world's table.
    EXPECT_FALSE(Brain.IsValid());
    EXPECT_FALSE(Child.IsValid());
    EXPECT_EQ(World().NumRegisteredPrimitives(), 0);
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"end:Rig", "end:Brain", "unregister:Brain"}));

    // Freed with the actor after the frame (ASan checks that nothing touches them afterwards).
    State.Frame();
    EXPECT_EQ(UTestJournalComponent::Freed(), FreedBefore + 1);
    State.Frame();
}

TEST_F(ComponentTest, DestroyingOneComponentLeavesTheRestAndReparentsItsChildren)
{
    World().BeginPlay();
    ATestRigActor* Rig = SpawnRig("Rig", FTransform(FVector(0, 0, 10)));
    UStaticMeshComponent* Grandchild = Rig->NewComponent<UStaticMeshComponent>("Grandchild");
    Grandchild->SetupAttachment(Rig->Child);
    Grandchild->SetRelativeLocation(FVector(0, 5, 0));
    Grandchild->RegisterComponent();

    Rig->Child->DestroyComponent();
    EXPECT_EQ(Rig->FindComponentByName("Child"), nullptr);
    EXPECT_EQ(Grandchild->GetAttachParent(), Rig->Root);
    EXPECT_TRUE(Grandchild->GetComponentLocation().Equals(FVector(100, 5, 10)));
    State.Frame();
    EXPECT_EQ(Rig->GetComponents().size(), 3u);
}

TEST_F(ComponentTest, FindsComponentsByClassInCreationOrder)
{
    ATestRigActor* Rig = SpawnRig("Rig");
    EXPECT_EQ(Rig->FindComponentByClass<UStaticMeshComponent>(), Rig->Root);
    EXPECT_EQ(Rig->FindComponentByClass<UPrimitiveComponent>(), Rig->Root);
    EXPECT_EQ(Rig->FindComponentByClass<UTestJournalComponent>(), Rig->Brain);
    EXPECT_EQ(Rig->FindComponentByClass<UCameraComponent>(), nullptr);
    std::vector<USceneComponent*> Scene;
    Rig->GetComponents(Scene);
    EXPECT_EQ(Scene, (std::vector<USceneComponent*>{Rig->Root, Rig->Child}));
    EXPECT_EQ(Rig->GetComponents().size(), 3u);
    EXPECT_EQ(Rig->FindComponentByName("brain"), Rig->Brain);
}

TEST_F(ComponentTest, RunTimeComponentRegistersWhenAskedAndBeginsPlayThen)
{
    World().BeginPlay();
    ATestRigActor* Rig = SpawnRig("Rig");
    WorldJournal().clear();
    UTestJournalComponent* Late = Rig->NewComponent<UTestJournalComponent>("Late");
    EXPECT_FALSE(Late->IsRegistered());
    Late->RegisterComponent();
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"register:Late", "begin:Late"}));
}

TEST_F(ComponentTest, ActorTransformIsItsRoots)
{
    ATestRigActor* Rig = World().SpawnActor<ATestRigActor>(FVector(10, 20, 30), FRotator(0, 90, 0));
    EXPECT_EQ(Rig->GetActorLocation(), FVector(10, 20, 30));
    EXPECT_EQ(Rig->GetActorRotation(), FRotator(0, 90, 0));
    EXPECT_EQ(Rig->Root->GetRelativeLocation(), FVector(10, 20, 30));
    EXPECT_TRUE(Rig->Child->GetComponentLocation().Equals(FVector(10, 120, 30)));

    Rig->SetActorLocation(FVector(0, 0, 0));
    EXPECT_TRUE(Rig->Child->GetComponentLocation().Equals(FVector(0, 100, 0)));
    EXPECT_TRUE(Rig->GetActorForwardVector().Equals(FVector(0, 1, 0)));
    EXPECT_TRUE(Rig->GetActorRightVector().Equals(FVector(-1, 0, 0)));

    // An actor without components keeps its own transform, its rotation exactly as given.
    ATestProbeActor* Plain = World().SpawnActor<ATestProbeActor>(FVector(1, 2, 3), FRotator(0, 33.3, 0));
    EXPECT_EQ(Plain->GetActorRotation(), FRotator(0, 33.3, 0));
    Plain->SetActorLocation(FVector(4, 5, 6));
    EXPECT_EQ(Plain->GetActorLocation(), FVector(4, 5, 6));
}

TEST_F(ComponentTest, AttachmentComposesRelativeTransformsDownTheTree)
{
    ATestRigActor* Rig = SpawnRig("Rig");
    USceneComponent* Arm = Rig->NewComponent<USceneComponent>("Arm");
    Arm->SetupAttachment(Rig->Child);
    Arm->SetRelativeRotation(FRotator(90, 0, 0));
    USceneComponent* Tip = Rig->NewComponent<USceneComponent>("Tip");
    Tip->SetupAttachment(Arm);
    Tip->SetRelativeLocation(FVector(50, 0, 0));

    // Root at (0, 0, 100) turned 90 and doubled: Child 200 cm along +Y; the arm points up; the tip
    // is 50 cm up the arm, doubled.
    Rig->SetActorTransform(FTransform(FRotator(0, 90, 0), FVector(0, 0, 100), FVector(2, 2, 2)));
    EXPECT_TRUE(Rig->Child->GetComponentLocation().Equals(FVector(0, 200, 100)));
    EXPECT_TRUE(Tip->GetComponentLocation().Equals(FVector(0, 200, 200)));
    EXPECT_TRUE(Tip->GetForwardVector().Equals(FVector(0, 0, 1)));
    EXPECT_TRUE(Tip->GetComponentScale().Equals(FVector(2, 2, 2)));

    // Moving a parent moves what hangs below it, and only the world part changes.
    Rig->Child->SetRelativeLocation(FVector(0, 0, 0));
    EXPECT_TRUE(Tip->GetComponentLocation().Equals(FVector(0, 0, 200)));
    EXPECT_EQ(Tip->GetRelativeLocation(), FVector(50, 0, 0));

    // World setters go through the parent.
    Tip->SetWorldLocation(FVector(0, 0, 300));
    EXPECT_TRUE(Tip->GetRelativeLocation().Equals(FVector(100, 0, 0)));
    Tip->SetWorldRotation(FRotator(0, 0, 0));
    EXPECT_TRUE(Tip->GetForwardVector().Equals(FVector(1, 0, 0)));
}

TEST_F(ComponentTest, AttachRulesKeepWhatTheyNameAndRefuseCycles)
{
    ATestRigActor* Rig = SpawnRig("Rig", FTransform(FVector(0, 0, 100), FRotator(0, 90, 0)));
    ATestRigActor* Other = SpawnRig("Other", FTransform(FVector(500, 0, 0)));
    UStaticMeshComponent* Moved = Rig->Child;
    const FVector WorldBefore = Moved->GetComponentLocation();

    struct FCase
    {
        FAttachmentTransformRules Rules;
        FVector ExpectedWorld;
        FVector ExpectedRelative;
        const char* Why;
    };
    const FCase Cases[] = {
        {FAttachmentTransformRules::KeepWorldTransform, WorldBefore, FVector(-500, 100, 100), "stays where it was"},
        {FAttachmentTransformRules::KeepRelativeTransform, FVector(600, 0, 0), FVector(100, 0, 0), "keeps its offset"},
        {FAttachmentTransformRules::SnapToTargetNotIncludingScale, FVector(500, 0, 0), FVector::ZeroVector, "sits on the parent"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Moved->AttachToComponent(Other->Root, Case.Rules);
        EXPECT_EQ(Moved->GetAttachParent(), Other->Root);
        const FVector World = Moved->GetComponentLocation();
        const FVector Relative = Moved->GetRelativeLocation();
        EXPECT_TRUE(World.Equals(Case.ExpectedWorld)) << World.X << " " << World.Y << " " << World.Z;
        EXPECT_TRUE(Relative.Equals(Case.ExpectedRelative)) << Relative.X << " " << Relative.Y << " " << Relative.Z;
        Moved->AttachToComponent(Rig->Root, FAttachmentTransformRules::KeepRelativeTransform);
        Moved->SetRelativeLocation(FVector(100, 0, 0));
        Moved->SetRelativeRotation(FRotator::ZeroRotator);
    }

    // Keep-world also keeps the world rotation under a turned parent.
    Moved->SetWorldRotation(FRotator(0, 10, 0));
    Moved->AttachToComponent(Other->Root, FAttachmentTransformRules::KeepWorldTransform);
    EXPECT_TRUE(Moved->GetComponentRotation().Equals(FRotator(0, 10, 0), 1e-6));

    FLogCapture Capture(false);
    EXPECT_FALSE(Other->Root->AttachToComponent(Moved, FAttachmentTransformRules::KeepWorldTransform));
    EXPECT_FALSE(Moved->AttachToComponent(Moved, FAttachmentTransformRules::KeepWorldTransform));
    EXPECT_EQ(Other->Root->GetAttachParent(), nullptr);

    Moved->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    EXPECT_EQ(Moved->GetAttachParent(), nullptr);
    EXPECT_TRUE(Moved->GetComponentRotation().Equals(FRotator(0, 10, 0), 1e-6));
}

TEST_F(ComponentTest, ChildAtAMeshSocketFollowsTheSocket)
{
    TUniqueObjectPtr<UStaticMesh> Mesh = NewObject<UStaticMesh>(nullptr);
    Mesh->Sockets.push_back({"SOCKET_Mastil", FVector(0, 0, 80), FRotator(0, 90, 0)});
    Mesh->Build();
    ATestRigActor* Rig = SpawnRig("Rig", FTransform(FVector(10, 0, 0)));
    Rig->Root->SetStaticMesh(Mesh.get());
    EXPECT_TRUE(Rig->Root->DoesSocketExist("socket_mastil"));
    EXPECT_FALSE(Rig->Root->DoesSocketExist("SOCKET_Otro"));

    Rig->Child->AttachToComponent(Rig->Root, FAttachmentTransformRules::KeepRelativeTransform, "SOCKET_Mastil");
    EXPECT_TRUE(Rig->Child->GetComponentLocation().Equals(FVector(10, 100, 80)));
    EXPECT_TRUE(Rig->Root->GetSocketLocation("SOCKET_Mastil").Equals(FVector(10, 0, 80)));
    // An unknown socket is the component itself.
    EXPECT_TRUE(Rig->Root->GetSocketLocation("Nada").Equals(FVector(10, 0, 0)));
    Rig->Root->SetStaticMesh(nullptr);
}

TEST_F(ComponentTest, VisibilityPropagatesOnlyWhenAsked)
{
    ATestRigActor* Rig = SpawnRig("Rig");
    Rig->Root->SetVisibility(false);
    EXPECT_FALSE(Rig->Root->IsVisible());
    EXPECT_TRUE(Rig->Child->IsVisible());
    Rig->Root->SetVisibility(true);
    Rig->Root->SetHiddenInGame(true, true);
    EXPECT_TRUE(Rig->Child->IsHiddenInGame());
    EXPECT_FALSE(Rig->Child->ShouldRender());
    Rig->Root->SetHiddenInGame(false, true);
    EXPECT_TRUE(Rig->Child->ShouldRender());
    Rig->SetActorHiddenInGame(true);
    EXPECT_FALSE(Rig->Child->ShouldRender());
    EXPECT_TRUE(Rig->Child->IsVisible());
}

TEST_F(ComponentTest, OwnerSeeRulesFollowTheOwnerChain)
{
    ATestRigActor* Pawn = SpawnRig("Pawn");
    ATestProbeActor* Controller = World().SpawnActor<ATestProbeActor>();
    ATestProbeActor* Stranger = World().SpawnActor<ATestProbeActor>();
    Pawn->SetOwner(Controller);
    UPrimitiveComponent* Body = Pawn->Root;
    UPrimitiveComponent* Visor = Pawn->Child;
    Body->SetOwnerNoSee(true);
    Visor->SetOnlyOwnerSee(true);
    struct FCase
    {
        const AActor* Viewer;
        bool bBodySeen;
        bool bVisorSeen;
    };
    const FCase Cases[] = {{Pawn, false, true}, {Controller, false, true}, {Stranger, true, false}, {nullptr, true, false}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Body->IsVisibleToViewer(Case.Viewer), Case.bBodySeen);
        EXPECT_EQ(Visor->IsVisibleToViewer(Case.Viewer), Case.bVisorSeen);
    }
    Visor->SetVisibility(false);
    EXPECT_FALSE(Visor->IsVisibleToViewer(Pawn));
}

TEST_F(ComponentTest, ScenesHearRegistrationsMovesAndChangesAndKeepNothingPastUnregister)
{
    FRecordingSceneListener Listener;
    ATestRigActor* Early = SpawnRig("Early");
    World().AddSceneListener(&Listener);
    // What was there already is told at once.
    EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"+Root", "+Child", "+other:Brain"}));
    const int32_t RootSlot = Early->Root->GetSceneSlot();
    EXPECT_EQ(World().GetPrimitiveSlots()[static_cast<size_t>(RootSlot)], Early->Root);

    // A scene reads what it registers; from then on it hears of every move.
    Early->Child->GetComponentTransform();
    Listener.Heard.clear();
    Early->SetActorLocation(FVector(1, 0, 0));
    // A second move before anyone reads is the same news.
    Early->SetActorLocation(FVector(2, 0, 0));
    EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"move:Root", "move:Child"}));
    Early->Child->GetComponentTransform();
    Listener.Heard.clear();
    Early->SetActorLocation(FVector(3, 0, 0));
    EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"move:Root", "move:Child"}));

    Listener.Heard.clear();
    Early->Child->SetCustomDepthStencilValue(300);
    EXPECT_EQ(Early->Child->CustomDepthStencilValue, 255);
    Early->Child->SetCustomDepthStencilValue(-4);
    EXPECT_EQ(Early->Child->CustomDepthStencilValue, 0);
    Early->Child->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Early->SetActorEnableCollision(false);
    EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"look:Child", "look:Child", "collide:Child", "collide:Root", "collide:Child"}));
    EXPECT_FALSE(Early->Root->IsCollisionEnabled());

    Listener.Heard.clear();
    Early->Destroy();
    EXPECT_TRUE(Has(Listener.Heard, "-Root"));
    EXPECT_TRUE(Has(Listener.Heard, "-Child"));
    EXPECT_TRUE(Has(Listener.Heard, "-other:Brain"));
    EXPECT_EQ(World().NumRegisteredPrimitives(), 0);

    // A freed slot is taken again.
    ATestRigActor* Late = SpawnRig("Late");
    EXPECT_TRUE(Late->Root->GetSceneSlot() == RootSlot || Late->Child->GetSceneSlot() == RootSlot);
    World().RemoveSceneListener(&Listener);
    Listener.Heard.clear();
    Late->Destroy();
    EXPECT_TRUE(Listener.Heard.empty());
}

TEST_F(ComponentTest, ListenerHearsEveryUnregisterWhenTheWorldEnds)
{
    FRecordingSceneListener Listener;
    World().AddSceneListener(&Listener);
    SpawnRig("Rig");
    World().BeginPlay();
    Listener.Heard.clear();
    World().EndWorld(EEndPlayReason::Quit);
    EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"-other:Brain", "-Child", "-Root"}));
}

TEST_F(ComponentTest, DynamicMaterialKeepsOverridesOverItsParent)
{
    World().BeginPlay();
    ATestRigActor* Rig = SpawnRig("Rig");
    Rig->Root->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    UMaterialInterface* Base = Rig->Root->GetMaterial(0);
    ASSERT_NE(Base, nullptr);
    EXPECT_EQ(Base->GetName(), "BasicShapeMaterial");

    UMaterialInstanceDynamic* Tint = Rig->Root->CreateDynamicMaterialInstance(0);
    ASSERT_NE(Tint, nullptr);
    EXPECT_EQ(Rig->Root->GetMaterial(0), Tint);
    EXPECT_EQ(Tint->GetParent(), Base);
    // The slot's instance is reused.
    EXPECT_EQ(Rig->Root->CreateDynamicMaterialInstance(0), Tint);

    EXPECT_EQ(Tint->K2_GetVectorParameterValue("Color"), FLinearColor::White);
    Tint->SetVectorParameterValue("Color", FLinearColor(0.75f, 0.42f, 0.10f));
    Tint->SetScalarParameterValue("IntensidadCdM2", 60.0f);
    EXPECT_EQ(Tint->K2_GetVectorParameterValue("color"), FLinearColor(0.75f, 0.42f, 0.10f));
    EXPECT_EQ(Tint->K2_GetScalarParameterValue("IntensidadCdM2"), 60.0f);
    float Value = -1.0f;
    EXPECT_FALSE(Tint->GetScalarParameterValue("ParpadeoHz", Value));
    EXPECT_EQ(Tint->K2_GetScalarParameterValue("ParpadeoHz"), 0.0f);
    // The shared definition is untouched.
    FLinearColor BaseColor;
    ASSERT_TRUE(Base->GetVectorParameterValue("Color", BaseColor));
    EXPECT_EQ(BaseColor, FLinearColor::White);

    // The instance goes with its component; the slot then shows the mesh's material again.
    TWeakObjectPtr<UMaterialInstanceDynamic> Weak = Tint;
    Rig->Root->DestroyComponent();
    EXPECT_FALSE(Weak.IsValid());
    State.Frame();
    FLogCapture Capture(false);
    EXPECT_EQ(UMaterialInstanceDynamic::Create(Base, nullptr), nullptr);
}

TEST_F(ComponentTest, BasicShapesAreOneMetreAcross)
{
    struct FCase
    {
        const char* Path;
        FVector Min;
        FVector Max;
    };
    const FCase Cases[] = {
        {"/Engine/BasicShapes/Cube.Cube", {-50, -50, -50}, {50, 50, 50}},
        {"/Engine/BasicShapes/Sphere.Sphere", {-50, -50, -50}, {50, 50, 50}},
        {"/Engine/BasicShapes/Cylinder.Cylinder", {-50, -50, -50}, {50, 50, 50}},
        {"/Engine/BasicShapes/Cone.Cone", {-50, -50, -50}, {50, 50, 50}},
        {"/Engine/BasicShapes/Plane.Plane", {-50, -50, 0}, {50, 50, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Case.Path);
        ASSERT_NE(Mesh, nullptr);
        EXPECT_TRUE(Mesh->GetBoundingBox().Min.Equals(Case.Min, 1e-3));
        EXPECT_TRUE(Mesh->GetBoundingBox().Max.Equals(Case.Max, 1e-3));
        EXPECT_EQ(Mesh->GetNumSections(), 1);
        // Every triangle faces the way its vertices' normals say.
        for (size_t Index = 0; Index + 2 < Mesh->Indices.size(); Index += 3)
        {
            const auto Position = [&](size_t Corner)
            {
                const FStaticMeshVertex& V = Mesh->Vertices[Mesh->Indices[Index + Corner]];
                return FVector(V.Position[0], V.Position[1], V.Position[2]);
            };
            const FStaticMeshVertex& First = Mesh->Vertices[Mesh->Indices[Index]];
            const FVector Face = (Position(1) - Position(0)).Cross(Position(2) - Position(0));
            ASSERT_GT(Face.Dot(FVector(First.Normal[0], First.Normal[1], First.Normal[2])), 0.0) << "triangle " << Index / 3;
        }
    }
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"), LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/cube.cube"));

    // Bounds of a component follow its world transform.
    ATestRigActor* Rig = SpawnRig("Rig", FTransform(FRotator(0, 45, 0), FVector(0, 0, 100), FVector(1, 2, 1)));
    Rig->Root->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    const FBoxSphereBounds Bounds = Rig->Root->GetBounds();
    EXPECT_TRUE(Bounds.Origin.Equals(FVector(0, 0, 100), 1e-3));
    const double HalfDiagonal = 50.0 * std::sqrt(0.5) + 100.0 * std::sqrt(0.5);
    EXPECT_TRUE(Bounds.BoxExtent.Equals(FVector(HalfDiagonal, HalfDiagonal, 50), 1e-3));
}

TEST_F(ComponentTest, MissingAssetIsLoggedOnceUnlessQuiet)
{
    FLogCapture Capture(false);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Game/Nada/SM_Nada.SM_Nada"), nullptr);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Game/Nada/SM_Nada.SM_Nada"), nullptr);
    EXPECT_EQ(Capture.Count(ELogVerbosity::Warning), 1);
    Capture.Clear();
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, "/Game/Nada/M_Nada.M_Nada", nullptr, LOAD_Quiet), nullptr);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Game/../../etc/passwd", nullptr, LOAD_Quiet), nullptr);
    EXPECT_EQ(Capture.Count(), 0);
    // A mesh asked for as a material is not one.
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, "/Engine/BasicShapes/Cube.Cube", nullptr, LOAD_Quiet), nullptr);
}

TEST_F(ComponentTest, TickGroupsRunInOrderEachActorBeforeItsComponents)
{
    class ATestGroupActor : public AActor
    {
        VL_OBJECT_BODY(ATestGroupActor, AActor)
    public:
        ATestGroupActor() { PrimaryActorTick.bCanEverTick = true; }
        void Tick(float) override { WorldJournal().push_back("tick:" + GetActorLabel()); }
    };
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    // Spawned display first: spawn order must not put it before the pawn it reads.
    const struct
    {
        const char* Label;
        ETickingGroup Group;
    } Actors[] = {{"Display", TG_PostUpdateWork}, {"Camera", TG_PostPhysics}, {"Pawn", TG_PrePhysics}, {"Mover", TG_DuringPhysics}};
    for (const auto& Entry : Actors)
    {
        Parameters.Label = Entry.Label;
        ATestGroupActor* Actor = World().SpawnActor<ATestGroupActor>(FTransform::Identity, Parameters);
        Actor->PrimaryActorTick.TickGroup = Entry.Group;
        World().FinishSpawning(Actor);
    }
    ATestRigActor* Rig = SpawnRig("Rig");
    Rig->Brain->SetTickGroup(TG_PostPhysics);
    World().BeginPlay();
    WorldJournal().clear();
    State.Frame();
    EXPECT_EQ(WorldJournal(), (std::vector<std::string>{"tick:Pawn", "tick:Mover", "tick:Camera", "tick:Brain", "tick:Display"}));
}
