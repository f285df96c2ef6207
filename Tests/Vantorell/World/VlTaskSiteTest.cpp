// Task sites: a held job that takes mission time, sets its flag once, only during its own step, and
// sets the group's flag when the last sister is done.

#include "Vantorell/World/VlTaskSite.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <gtest/gtest.h>

namespace
{
const FName WaitingAction("tarea_revu");
// The default group of PlaceSite, so sites placed without further arguments are sisters and close
// this flag together.
const FName GroupFlag("c12_tareas_espera");

class VlTaskSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
        // The start value itself does not matter; the tests measure differences from it, in
        // seconds.
        Game.Clock()->SetMissionSeconds(100000.0);
    }

    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        World.reset();
    }

    // An empty Group leaves the site on its own, and an empty Action lets it answer whatever the
    // current step is. The site is only filled in here: its interactable and its body take these
    // values when play begins.
    AVlTaskSite* PlaceSite(const char* DoneFlag, FName Group = GroupFlag, FName Action = WaitingAction,
                           double Minutes = 2.0)
    {
        AVlTaskSite* Site = World->SpawnActor<AVlTaskSite>();
        Site->Prompt = FText::FromString(std::string("Tarea ") + DoneFlag);
        Site->DoneFlag = FName(DoneFlag);
        Site->GroupFlag = Group;
        Site->RequiredAction = Action;
        Site->MissionMinutes = Minutes;
        return Site;
    }

    void SetStep(FName Action)
    {
        FVlMissionStep Step;
        Step.Id = FName(std::string("paso_") + Action.ToString());
        Step.ChapterId = "cap12";
        // This is the side a site compares with its RequiredAction; the step's Id is merely built
        // from the same name, as in "paso_tarea_revu".
        Step.ActionId = Action;
        Game.Mission()->SetCurrentStep(Step);
    }

    // Play begins after the sites are placed, as a level's sites have their properties first.
    void Begin() { World->BeginPlay(); }

    double Now() const { return Game.Clock()->GetMissionSeconds(); }
    bool Flag(const char* Name) const { return Game.Narrative()->HasFlag(FName(Name)); }

    // Owns the clock, the mission and the narrative that the sites work on. The world is created
    // on it, so TearDown releases the world first.
    FVlChapterGame Game;
    TUniqueObjectPtr<UWorld> World;
};

TEST_F(VlTaskSiteTest, TheWaitingTasksTakeTheirMinutesAndTheLastOneClosesTheGroup)
{
    AVlTaskSite* Sites[] = {PlaceSite("c12_tarea_lente"), PlaceSite("c12_tarea_carga"), PlaceSite("c12_tarea_sacos")};
    Begin();
    SetStep(WaitingAction);
    for (int32_t Index = 0; Index < 3; ++Index)
    {
        const double Before = Now();
        // Checked at the start of each pass, so it also covers the moments after the first and the
        // second task, when one sister is still open.
        EXPECT_FALSE(Flag("c12_tareas_espera")) << "not before the last task";
        ASSERT_TRUE(Sites[Index]->Perform(nullptr)) << Index;
        // The default of 2 mission minutes is 120 seconds, and the clock has moved by the time
        // Perform returns.
        EXPECT_NEAR(Now() - Before, 120.0, 1e-6) << Index;
        EXPECT_TRUE(Sites[Index]->IsDone()) << Index;
    }
    EXPECT_TRUE(Flag("c12_tareas_espera"));
}

TEST_F(VlTaskSiteTest, ADoneTaskOrAnotherStepIsRefusedWithoutTakingTime)
{
    AVlTaskSite* Lens = PlaceSite("c12_tarea_lente");
    AVlTaskSite* Anytime = PlaceSite("c12_tarea_libre", FName(), FName());
    Begin();
    SetStep("entregar_kit");
    const double Start = Now();
    // Refused on the action alone: the task is not done yet, and its flag must stay unset.
    EXPECT_FALSE(Lens->Perform(nullptr)) << "another step is current";
    EXPECT_FALSE(Flag("c12_tarea_lente"));
    EXPECT_TRUE(Anytime->Perform(nullptr)) << "a site without an action answers at any time";
    Game.Mission()->ClearStep();
    EXPECT_FALSE(Lens->Perform(nullptr)) << "no step at all";

    SetStep(WaitingAction);
    ASSERT_TRUE(Lens->Perform(nullptr));
    const double Done = Now();
    EXPECT_FALSE(Lens->Perform(nullptr)) << "a task is done once";
    // Compared exactly, because a refusal must not move the clock at all.
    EXPECT_EQ(Now(), Done);
    // Two tasks were performed, Anytime and then Lens, at 120 seconds each. The three refused
    // calls add nothing, so the total is 240.
    EXPECT_NEAR(Done - Start, 2 * 120.0, 1e-6);
}

TEST_F(VlTaskSiteTest, AGroupWithASiteThatHasNoFlagNeverCloses)
{
    AVlTaskSite* Flagged = PlaceSite("c12_tarea_lente");
    AVlTaskSite* Unflagged = PlaceSite("");
    Begin();
    SetStep(WaitingAction);
    // The site without a flag goes first, so the flagged one is the last of the group and its
    // completion is the moment when the group could close. It stays open, since the other has
    // nothing to show that it is done.
    EXPECT_TRUE(Unflagged->Perform(nullptr));
    EXPECT_TRUE(Flagged->Perform(nullptr));
    EXPECT_FALSE(Flag("c12_tareas_espera"));
}

TEST_F(VlTaskSiteTest, TheInteractableIsOfferedOnlyDuringItsStepAndUntilDone)
{
    AVlTaskSite* Site = PlaceSite("c12_tarea_carga");
    Site->Tags = {FName("TareaCarga")};
    Site->HoldSeconds = 3.0f;
    Begin();
    UVlInteractableComponent* Interactable = Site->Interactable;
    // The site's first tag becomes the StepTag of its interactable when play begins, next to the
    // hold time and the prompt.
    EXPECT_EQ(Interactable->StepTag, FName("TareaCarga"));
    EXPECT_FLOAT_EQ(Interactable->HoldSeconds, 3.0f);
    EXPECT_EQ(Interactable->Prompt.ToString(), "Tarea c12_tarea_carga");

    const struct
    {
        FName Action;
        bool bDoneBefore;
        bool bOffered;
        const char* Why;
    } Cases[] = {
        {"entregar_kit", false, false, "another step"},
        {WaitingAction, false, true, "its step"},
        {WaitingAction, true, false, "its step, done already"},
    };
    // The rows share one site and run in order. The done row has to be last, because the flag it
    // sets is not taken back.
    for (const auto& Case : Cases)
    {
        SetStep(Case.Action);
        if (Case.bDoneBefore)
        {
            // The flag is set directly, without Perform. The site must take its done state from
            // the narrative, as it would when the flag was already there.
            Game.Narrative()->SetFlag("c12_tarea_carga");
        }
        // The offer is refreshed in the site's own tick, so a new step shows only after one such
        // interval.
        World->Tick(AVlTaskSite::TickSeconds);
        EXPECT_EQ(Interactable->bEnabled, Case.bOffered) << Case.Why;
    }
}

TEST_F(VlTaskSiteTest, InteractingPerformsAndTheRoverAcknowledges)
{
    AVlTaskSite* Site = PlaceSite("c12_tarea_sacos", FName());
    Begin();
    SetStep(WaitingAction);
    AVlRevuPawn* Rover = World->SpawnActor<AVlRevuPawn>(FTransform(FVector(0, 0, 500)));
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->Possess(Rover);
    // Goes in through the component and not through Perform, which proves that the site listens to
    // its own interactable. The controller leads it to the pawn that should acknowledge.
    Site->Interactable->Interact(Player);
    EXPECT_TRUE(Flag("c12_tarea_sacos"));
    EXPECT_TRUE(Rover->IsAcknowledging());

    // Any other pawn just gets the task done.
    AVlTaskSite* Other = PlaceSite("c12_tarea_otra", FName());
    APawn* Walker = World->SpawnActor<APawn>();
    // The controller changes to a pawn that cannot acknowledge, and the task must not depend on
    // that.
    Player->Possess(Walker);
    EXPECT_TRUE(Other->Perform(Player));
}

TEST_F(VlTaskSiteTest, TheBodyIsThePlaceholderUnlessTheMeshLoads)
{
    AVlTaskSite* Drum = PlaceSite("c12_tarea_bidon");
    Drum->PlaceholderShape = "Cylinder";
    // Metres, while the box extent is half the size in centimetres: 0.8 m gives 40 and 1.5 m gives
    // 75. The same numbers serve as the mesh scale.
    Drum->PlaceholderSizeM = FVector(0.8, 0.8, 1.5);
    Drum->PlaceholderColor = FLinearColor(0.9f, 0.4f, 0.1f, 1.0f);
    Drum->MeshPath = "/Game/NoExiste/SM_Nada.SM_Nada";
    AVlTaskSite* Crate = PlaceSite("c12_tarea_caja");
    Crate->MeshPath = "/Engine/BasicShapes/Cube.Cube";
    // Deliberately unlike the cube's own size, so using it by mistake would show in both the box
    // and the scale.
    Crate->PlaceholderSizeM = FVector(3, 3, 3);
    // Opened before play begins, because that is when the meshes are loaded and a warning could
    // come.
    FLogCapture Log(false);
    Begin();

    EXPECT_EQ(Drum->Mesh->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cylinder.Cylinder"));
    EXPECT_EQ(Drum->Mesh->GetRelativeScale3D(), FVector(0.8, 0.8, 1.5));
    EXPECT_EQ(Drum->Box->GetUnscaledBoxExtent(), FVector(40, 40, 75));
    FLinearColor Tint;
    ASSERT_NE(Drum->Mesh->GetMaterial(0), nullptr);
    EXPECT_TRUE(Drum->Mesh->GetMaterial(0)->GetVectorParameterValue("Color", Tint));
    EXPECT_EQ(Tint, Drum->PlaceholderColor);
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 0) << "a missing mesh falls back quietly";

    // With a real mesh the box follows the mesh: half of its bounding box on each axis.
    const FBox Bounds = Crate->Mesh->GetStaticMesh()->GetBoundingBox();
    EXPECT_EQ(Crate->Box->GetUnscaledBoxExtent(), (Bounds.Max - Bounds.Min) * 0.5);
    EXPECT_EQ(Crate->Mesh->GetRelativeScale3D(), FVector(1, 1, 1)) << "a real mesh keeps its own size";
}
} // namespace
