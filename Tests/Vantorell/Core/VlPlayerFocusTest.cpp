// What the player looks at and uses: focus by the view's centre or, failing that, by horizontal
// alignment; the outlines of the focused and the guided interactable; the hold of the interact
// key; and the rover's guided steps that the controller completes. Keys go through the scripted
// input driver.

#include "Vantorell/Core/VlPlayerTestWorld.h"

#include "Platform/Input/Key.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/SceneComponent.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Narrative/VlMissionStep.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Something usable at a place, counting its uses; with a body, the view trace can rest on it.
class AVlTestUsable : public AActor
{
    VL_OBJECT_BODY(AVlTestUsable, AActor)
public:
    // The root is a bare scene component with no body, so the view trace cannot hit this actor and
    // only the scan can find it.
    AVlTestUsable()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Raiz"));
        Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactuable");
        // Counts each use the component reports, so a test can tell one use from two. The lambda
        // holds this actor, which also owns the component.
        Interactable->OnInteractNative.AddLambda([this](UVlInteractableComponent*, AController*) { ++Uses; });
    }
    UVlInteractableComponent* Interactable = nullptr;
    int32_t Uses = 0;
};

// A box that blocks the view, 1 m on a side, with or without something usable.
class AVlTestBlock : public AActor
{
    VL_OBJECT_BODY(AVlTestBlock, AActor)
public:
    AVlTestBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        Box->SetBoxExtent({50, 50, 50});
        Box->SetCollisionProfileName("BlockAll");
        SetRootComponent(Box);
    }
    UBoxComponent* Box = nullptr;
};

class AVlTestUsableBlock : public AVlTestBlock
{
    VL_OBJECT_BODY(AVlTestUsableBlock, AVlTestBlock)
public:
    AVlTestUsableBlock() { Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactuable"); }
    UVlInteractableComponent* Interactable = nullptr;
};

class VlPlayerFocusTest : public VlPlayerTestWorld
{
protected:
    void SetUp() override
    {
        VlPlayerTestWorld::SetUp();
        // The view from a camera at the origin, 1 m up, looking along +X.
        View = World()->SpawnActor<ACameraActor>(FVector(0, 0, 100), FRotator(0, 0, 0));
        // The view target is a camera apart from the pawn, so the pawn's own movement does not
        // change what lies in front in these tests.
        Player->SetViewTarget(View);
        Frame();
    }

    // Distances are in centimetres. The reach is set after the spawn but before a frame runs, so
    // the first scan already sees it.
    AVlTestUsable* UsableAt(const FVector& Location, float MaxDistance = 900.0f)
    {
        auto* Usable = World()->SpawnActor<AVlTestUsable>(Location, FRotator());
        Usable->Interactable->MaxDistance = MaxDistance;
        return Usable;
    }
    const UVlInteractableComponent* Focused() const { return Player->FocusedInteractable.Get(); }
    UVlMissionSubsystem* Mission() const { return UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game.get()); }
    UVlNarrativeSubsystem* Story() const { return GetNarrativeSubsystem(Game.get()); }
    void StartStep(FName Id, FName Action, FName Highlight, FName Flag)
    {
        FVlMissionStep Step;
        Step.Id = Id;
        Step.ActionId = Action;
        Step.HighlightTag = Highlight;
        Step.CompletionFlag = Flag;
        Mission()->SetCurrentStep(Step);
    }

    ACameraActor* View = nullptr;
};
} // namespace

TEST_F(VlPlayerFocusTest, TheViewsCentreWinsOverABetterScoreInTheScan)
{
    AVlTestUsable* Beside = UsableAt({200, 40, 100});
    // Beside is 2 m away and about 11 degrees off, the better score of the two. With a reach of
    // 1200 the block 10 m ahead still wins through the trace; at 800 the hit is out of reach and
    // the scan picks Beside.
    auto* Ahead = World()->SpawnActor<AVlTestUsableBlock>(FVector(1000, 0, 100), FRotator());
    UVlInteractableComponent* AheadUse = Ahead->Interactable;
    AheadUse->MaxDistance = 1200.0f;
    Frames(2);
    EXPECT_EQ(Focused(), AheadUse) << "the trace rests on it within its reach";
    AheadUse->MaxDistance = 800.0f;
    Frame();
    EXPECT_EQ(Focused(), Beside->Interactable) << "hit beyond its reach: the scan decides";
}

TEST_F(VlPlayerFocusTest, TheScanWeighsHorizontalAlignmentAgainstDistance)
{
    struct FPlace
    {
        FVector Location;
        float MaxDistance = 900.0f;
    };
    struct FCase
    {
        std::vector<FPlace> Places;
        // Index into Places of the one that should take the focus, or -1 for none.
        int32_t Expected;
        const char* Why;
    };
    // In the first case (400, 250) is 32 degrees off at 4.7 m and (600, 50) under 5 degrees off at
    // 6 m, and alignment decides. In the height case the target is 8 m above the view: in 3D it
    // would be 69 degrees off and lose, but only the horizontal direction counts.
    const FCase Cases[] = {
        {{{{400, 250, 100}}, {{600, 50, 100}}}, 1, "better aligned wins though farther"},
        {{{{600, 0, 100}}, {{100, 30, 100}}}, 1, "0.95 at 1 m beats 1.0 at 6 m: nearness outweighs"},
        {{{{400, 60, 100}}, {{400, -60, 100}}}, 0, "a tie keeps the first actor found"},
        {{{{100, 80, 100}}}, -1, "about 38.7 degrees off: never, however near"},
        {{{{300, 0, 900}}, {{300, 20, 100}}}, 0, "height does not count"},
        {{{{950, 0, 100}}}, -1, "beyond its reach"},
        {{{{950, 0, 100}, 1000.0f}}, 0, "within a longer reach"},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<AVlTestUsable*> Placed;
        for (const FPlace& Place : Case.Places)
        {
            Placed.push_back(UsableAt(Place.Location, Place.MaxDistance));
        }
        Frame();
        const UVlInteractableComponent* Expected = Case.Expected < 0 ? nullptr : Placed[Case.Expected]->Interactable;
        EXPECT_EQ(Focused(), Expected) << Case.Why;
        // Each case must start with an empty scene, or earlier places would compete in its scan.
        // The frame lets the focus drop what was destroyed.
        for (AVlTestUsable* Usable : Placed)
        {
            Usable->Destroy();
        }
        Frame();
    }
}

TEST_F(VlPlayerFocusTest, AWallInTheWayDoesNotHideWhatIsInReach)
{
    // The wall offers nothing to use, so the trace gives no focus and the scan decides; the scan
    // does not ask whether something stands in between.
    World()->SpawnActor<AVlTestBlock>(FVector(200, 0, 100), FRotator());
    AVlTestUsable* Behind = UsableAt({500, 0, 100});
    Frames(2);
    EXPECT_EQ(Focused(), Behind->Interactable);
}

TEST_F(VlPlayerFocusTest, OutlinesMarkTheFocusedAndTheGuidedAndTheInterfaceDropsTheFocus)
{
    // Only Ahead lies in front of the view; the others are beside or behind it, so their outlines
    // can come only from the step. Its tag is matched against the actor's Tags or the component's
    // StepTag. The outline is 0 for none, 1 for focused, 2 for guided.
    AVlTestUsable* Ahead = UsableAt({300, 0, 100});
    AVlTestUsable* Tagged = UsableAt({-300, 0, 100});
    Tagged->Tags.push_back("Malacate");
    AVlTestUsable* ByStepTag = UsableAt({0, -300, 100});
    ByStepTag->Interactable->StepTag = "Malacate";
    AVlTestUsable* Other = UsableAt({0, 300, 100});
    StartStep("paso_malacate", "izar", "Malacate", "c12_izado");
    Frame();
    EXPECT_EQ(Ahead->Interactable->GetHighlight(), 1);
    EXPECT_EQ(Tagged->Interactable->GetHighlight(), 2);
    EXPECT_EQ(ByStepTag->Interactable->GetHighlight(), 2);
    EXPECT_EQ(Other->Interactable->GetHighlight(), 0);

    Ahead->Tags.push_back("Malacate");
    Frame();
    EXPECT_EQ(Ahead->Interactable->GetHighlight(), 1) << "focused shows as focused even when guided";
    Tap(EKeys::P);
    ASSERT_EQ(Player->GetControlMode(), EVlControlMode::Interfaz);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(Ahead->Interactable->GetHighlight(), 2) << "the focus outline goes, the guided one stays";
    Tap(EKeys::P);

    Tagged->Interactable->bEnabled = false;
    Frame();
    EXPECT_EQ(Tagged->Interactable->GetHighlight(), 0) << "a disabled interactable is not guided to";
}

TEST_F(VlPlayerFocusTest, HoldingEForTheHoldTimeInteractsOnce)
{
    AVlTestUsable* Ahead = UsableAt({300, 0, 100});
    Ahead->Interactable->HoldSeconds = 5.0f;
    Frame();
    ASSERT_EQ(Focused(), Ahead->Interactable);

    // Frames of 0.25 s: released at 4 s, it starts over and nothing happens.
    Frame(Press(EKeys::E));
    // The frame of the press counts too: 16 frames are 4 s, and 4 / 5 = 0.8.
    Frames(15);
    EXPECT_NEAR(Ahead->Interactable->HoldProgress, 0.8f, 1e-5);
    Frame(Release(EKeys::E));
    EXPECT_EQ(Ahead->Interactable->HoldProgress, 0.0f);
    EXPECT_EQ(Ahead->Uses, 0);

    Frame(Press(EKeys::E));
    // The press was frame 1, so Step is the number of frames held, each adding 0.25 / 5 = 0.05.
    // The loop ends at 19 frames, 0.95; the next frame is the twentieth and completes the 5 s.
    for (int32_t Step = 2; Step < 20; ++Step)
    {
        Frame();
        EXPECT_NEAR(Ahead->Interactable->HoldProgress, Step * 0.05f, 1e-5) << "rises linearly";
    }
    EXPECT_EQ(Ahead->Uses, 0);
    Frame();
    EXPECT_EQ(Ahead->Uses, 1) << "at 5 s";
    EXPECT_EQ(Ahead->Interactable->HoldProgress, 0.0f);
    Frames(8);
    Frame(Release(EKeys::E));
    EXPECT_EQ(Ahead->Uses, 1) << "once per hold";
}

TEST_F(VlPlayerFocusTest, AHoldEndsWhenTheFocusMovesAway)
{
    AVlTestUsable* Ahead = UsableAt({300, 0, 100});
    // The hold needs four frames and has had two when the view turns round. The eight that follow,
    // with E still down, would complete it if it were not dropped.
    Ahead->Interactable->HoldSeconds = 1.0f;
    Frame();
    Frame(Press(EKeys::E));
    Frame();
    View->SetActorRotation(FRotator(0, 180, 0));
    Frames(8);
    EXPECT_EQ(Ahead->Uses, 0);
    EXPECT_EQ(Ahead->Interactable->HoldProgress, 0.0f);
}

TEST_F(VlPlayerFocusTest, APressUsesWhatNeedsNoHoldAndTheGamepadDoesTheSame)
{
    AVlTestUsable* Ahead = UsableAt({300, 0, 100});
    Frame();
    Tap(EKeys::E);
    EXPECT_EQ(Ahead->Uses, 1);
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Ahead->Uses, 2);
    Ahead->Interactable->bEnabled = false;
    Frame();
    Tap(EKeys::E);
    EXPECT_EQ(Ahead->Uses, 2) << "nothing enabled in view";
}

TEST_F(VlPlayerFocusTest, TheInteractKeyOnAnAntennaWaitingToBeAimedStartsAiming)
{
    AVlBaseAntenna* Antenna = SpawnAimableAntenna({400, 0, 0});
    Frames(2);
    ASSERT_NE(Focused(), nullptr);
    ASSERT_EQ(Focused()->GetOwner(), Antenna);
    // The same key also ends aiming, so a single tap must start it and leave it on.
    Tap(EKeys::E);
    EXPECT_TRUE(Player->IsAiming());
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Apuntar);
    EXPECT_EQ(Focused(), nullptr) << "nothing is focused while aiming";
}

TEST_F(VlPlayerFocusTest, TheVisorStepIsDoneWithTheInteractKeyWithNothingInView)
{
    // There is no highlight tag and nothing usable in the scene: with no focus to act on, the
    // press goes to the step itself.
    StartStep("c12_visor", "visor", FName(), "c12_visor_listo");
    Tap(EKeys::E);
    EXPECT_TRUE(Story()->HasFlag("c12_visor_listo"));
}

namespace
{
// The rover at the origin of a world without ground, with a camera of its own.
class VlRoverStepTest : public VlPlayerFocusTest
{
protected:
    // Set in the constructor because the base SetUp, which creates the pawn, runs after it.
    VlRoverStepTest() { PawnClass = AVlRevuPawn::StaticClass(); }
    AVlRevuPawn* Rover() const { return Cast<AVlRevuPawn>(Player->GetPawn()); }
};
} // namespace

TEST_F(VlRoverStepTest, TheRoverCarriesTheKitUntilItsDeliveryIsKnown)
{
    ASSERT_NE(Rover(), nullptr);
    EXPECT_TRUE(Rover()->IsCarryingKit());
    // The flag alone must be enough: the controller's tick brings the rover's kit into line with
    // the story.
    Story()->SetFlag(AVlPlayerController::KitDeliveredFlag);
    Frame();
    EXPECT_FALSE(Rover()->IsCarryingKit());
}

TEST_F(VlRoverStepTest, DriveAndLookNeedsBothTheDistanceAndTheTurn)
{
    StartStep("c12_conducir", "conducir_revu", "REVU", "c12_conducido");
    Frame();
    // Mouse: 0.12 degrees per unit, so 400 units turn the mast 48 degrees.
    Frame([](FVlScriptedInput& S) { S.MoveMouse(400, 0); });
    Frames(2);
    EXPECT_FALSE(Story()->HasFlag("c12_conducido")) << "looked around, not driven";

    Frame(Press(EKeys::W));
    // Drives until the odometer reads 3 m, with a limit of 100 frames so that a rover that does
    // not move fails the test instead of hanging it. The extra frame after the loop lets the
    // controller see the final reading.
    for (int32_t Index = 0; Index < 100 && Rover()->GetOdometerM() < 3.0; ++Index)
    {
        Frame();
    }
    Frame();
    EXPECT_TRUE(Story()->HasFlag("c12_conducido"));
    EXPECT_TRUE(Rover()->IsAcknowledging());
}

TEST_F(VlRoverStepTest, DrivingAloneDoesNotCompleteDriveAndLook)
{
    StartStep("c12_conducir", "conducir_revu", "REVU", "c12_conducido");
    Frame(Press(EKeys::W));
    Frames(30);
    // The distance is met, so the missing turn is what keeps the step open.
    ASSERT_GE(Rover()->GetOdometerM(), 3.0);
    EXPECT_FALSE(Story()->HasFlag("c12_conducido"));
}

TEST_F(VlRoverStepTest, TheKitIsDeliveredWithinTheRadiusOfTheSite)
{
    struct FCase
    {
        double DistanceCm;
        bool bDelivered;
    };
    // 500 cm is the last distance that counts. The site is also 300 cm up: in 3D, 500 across and
    // 300 up would be 583 and miss, so delivery goes by horizontal distance.
    for (const FCase& Case : {FCase{501.0, false}, FCase{500.0, true}})
    {
        Story()->ClearFlag("c12_kit_entregado");
        Rover()->SetCarryingKit(true);
        auto* Site = World()->SpawnActor<AVlTestUsable>(
            Rover()->GetActorLocation() + FVector(0, Case.DistanceCm, 300), FRotator());
        Site->Tags.push_back("SitioAntena");
        // The action is the same as in the drive-and-look step; here the highlight tag names the
        // site the rover must reach.
        StartStep("c12_kit", "conducir_revu", "SitioAntena", "c12_kit_entregado");
        Frame();
        EXPECT_EQ(Story()->HasFlag("c12_kit_entregado"), Case.bDelivered) << Case.DistanceCm;
        EXPECT_EQ(Rover()->IsCarryingKit(), !Case.bDelivered) << Case.DistanceCm;
        // The old site bears the same tag, so it must be gone before the next case places its own.
        Site->Destroy();
        Mission()->ClearStep();
        Frame();
    }
}

TEST_F(VlRoverStepTest, DrivingToTheSiteDeliversTheKitWithoutADisplay)
{
    auto* Site = World()->SpawnActor<AVlTestUsable>(Rover()->GetActorLocation() + FVector(900, 0, 0), FRotator());
    Site->Tags.push_back("SitioAntena");
    StartStep("c12_kit", "conducir_revu", "SitioAntena", "c12_kit_entregado");
    Frame(Press(EKeys::W));
    // From 900 cm the rover has about 400 to drive before it is within reach. The loop ends as
    // soon as the flag is set, so the last check reads the distance at which the kit was
    // delivered.
    for (int32_t Index = 0; Index < 60 && !Story()->HasFlag("c12_kit_entregado"); ++Index)
    {
        Frame();
    }
    EXPECT_TRUE(Story()->HasFlag("c12_kit_entregado"));
    EXPECT_FALSE(Rover()->IsCarryingKit());
    EXPECT_LE(std::abs(Site->GetActorLocation().X - Rover()->GetActorLocation().X), 500.0);
}
