// The habitat's stations: what the chapter's step lets each one offer, the highlight keys, the
// little screens, the radish sprout, the body, the close-up camera and finding a station by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/TextRenderComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/World/Habitat/VlHabitatStation.h"
#include "Vantorell/World/VlInteractableComponent.h"
#include "VlCap24TestGame.h"

namespace
{
namespace Load = VlNames::Load;
// One station update interval. Ticking the world by this amount gives stations their turn without
// waiting through shorter frames.
constexpr float Tick = AVlHabitatStation::TickIntervalSeconds;

// Tests of stations placed by hand in a bare world, with the chapter's game behind them. A test
// moves the story or the resources through Game, lets the stations notice with Ticks, then reads
// their components. The shipped map is not loaded, so a station exists here only if a test places
// it.
class HabitatStations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Game.Start());
        World = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
        World->BeginPlay();
    }
    void TearDown() override { World->EndWorld(EEndPlayReason::Quit); }

    // A station whose properties are set before it begins play, as a level file sets them.
    AVlHabitatStation* Place(const std::string& Id, float ScreenTextSize = 5.0f, const FVector& At = FVector(0, 0, 50))
    {
        FActorSpawnParameters Deferred;
        Deferred.bDeferConstruction = true;
        AVlHabitatStation* Station = World->SpawnActor<AVlHabitatStation>(At, FRotator::ZeroRotator, Deferred);
        Station->StationId = FName(Id);
        Station->ScreenTextSize = ScreenTextSize;
        World->FinishSpawning(Station);
        return Station;
    }

    // Runs separate world ticks of one interval each, not a single long one, so a count of 6 gives
    // a station six chances to update.
    void Ticks(int32_t Count = 1)
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            World->Tick(Tick);
        }
    }

    static std::string ScreenOf(const AVlHabitatStation& Station) { return Station.Screen->Text.ToString(); }
    // The screen's line by index; empty when it has fewer.
    static std::string LineOf(const AVlHabitatStation& Station, size_t Index)
    {
        // A short screen yields an empty string instead of a read past the end: index 4 of a
        // two-line screen fails its comparison and the test carries on.
        const std::vector<std::string> Lines = VlString::Split(ScreenOf(Station), "\n");
        return Index < Lines.size() ? Lines[Index] : std::string();
    }

    void PlayTo(const char* BeatId) { ASSERT_TRUE(Game.SkipTo(BeatId)) << "stopped at " << Game.Beat().ToString(); }

    UGameInstance* GI() const { return Game.Game(); }

    FVlCap24Game Game;
    TUniqueObjectPtr<UWorld> World;
};
} // namespace

TEST_F(HabitatStations, TheStepsPageEnablesTheInteractableAndGivesItsPrompt)
{
    std::vector<AVlHabitatStation*> Stations;
    for (const FName Id : VlCap24Play::GetStationIds())
    {
        Stations.push_back(Place(Id.ToString()));
    }
    // The rows share one running game and each PlayTo goes on from where the previous row left the
    // story, so a new row belongs at its beat's place in the chapter.
    struct FStage
    {
        const char* Beat;
        const char* Usable;
        const char* Prompt;
    };
    // At each beat: one station that must be usable with its prompt; every station's switch follows
    // its page and the hatches never open.
    const FStage Stages[] = {
        {"c24_01_tablero", "tablero_recursos", "Revisar el tablero del hábitat"},
        {"c24_03_caja", "caja_camara_control", "Abrir la caja"},
        {"c24_07_lavar", "estacion_lavado", "Elegir cuántos lavados"},
        {"c24_08_sembrar", "charola_papa", "Enterrar los tubérculos de papa"},
        {"c24_09_potencia", "cuadro_buses", "Repartir los 40 kW"},
    };
    for (const FStage& Stage : Stages)
    {
        PlayTo(Stage.Beat);
        // The stations take up the new step when they tick; before this they still hold the
        // previous beat's state.
        Ticks();
        for (const AVlHabitatStation* Station : Stations)
        {
            // The expected state comes from the play logic itself, which covers the idle stations
            // too: no page must mean a disabled interactable.
            const FName Page = VlCap24Play::GetStationPage(GI(), Station->StationId);
            EXPECT_EQ(Station->Interactable->bEnabled, !Page.IsNone()) << Stage.Beat << " " << Station->StationId.ToString();
            EXPECT_EQ(Station->Interactable->Prompt.ToString(), VlCap24Play::GetStationPrompt(GI(), Station->StationId).ToString())
                << Stage.Beat << " " << Station->StationId.ToString();
        }
        // The table's literal prompt is checked as well, because the comparison above would also
        // pass if the station and the play logic shared the same wrong text.
        const AVlHabitatStation* Usable = AVlHabitatStation::FindStation(World.get(), FName(Stage.Usable));
        ASSERT_NE(Usable, nullptr);
        EXPECT_TRUE(Usable->Interactable->bEnabled) << Stage.Beat;
        EXPECT_EQ(Usable->Interactable->Prompt.ToString(), Stage.Prompt) << Stage.Beat;
        for (const char* Hatch : {"escotilla_a", "escotilla_b"})
        {
            EXPECT_FALSE(AVlHabitatStation::FindStation(World.get(), FName(Hatch))->Interactable->bEnabled) << Stage.Beat;
        }
    }

    // Out of the step: the washing station goes idle again.
    EXPECT_FALSE(AVlHabitatStation::FindStation(World.get(), FName("estacion_lavado"))->Interactable->bEnabled);
}

// An id the chapter does not know gets no prompt, step tag or highlight tags, and its screen falls
// back to the id in capitals.
TEST_F(HabitatStations, AStationWithoutAKnownIdIsIdleAndShowsItsId)
{
    AVlHabitatStation* Unknown = Place("armario");
    Ticks(2);
    EXPECT_FALSE(Unknown->Interactable->bEnabled);
    EXPECT_TRUE(Unknown->Interactable->Prompt.IsEmpty());
    EXPECT_TRUE(Unknown->Interactable->StepTag.IsNone());
    EXPECT_TRUE(Unknown->Tags.empty());
    EXPECT_EQ(ScreenOf(*Unknown), "ARMARIO");
}

TEST_F(HabitatStations, HighlightKeysBecomeTagsOnceAndTheFirstIsTheStepTag)
{
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;
    // Spawned by hand instead of through Place, because Tags must also be filled before
    // construction finishes.
    AVlHabitatStation* Terminal = World->SpawnActor<AVlHabitatStation>(FVector(0, 0, 50), FRotator::ZeroRotator, Deferred);
    Terminal->StationId = FName("terminal_registro");
    Terminal->Tags = {FName("Consola")};
    World->FinishSpawning(Terminal);
    EXPECT_EQ(Terminal->Interactable->StepTag, FName("RegistroRevu"));
    // The level's own tag is kept and stays in front, yet the step tag is the first highlight key,
    // not the first tag. Comparing the whole list also catches a key added twice.
    EXPECT_EQ(Terminal->Tags, (std::vector<FName>{FName("Consola"), FName("RegistroRevu")}));
    EXPECT_EQ(Terminal->Interactable->MaxDistance, AVlHabitatStation::InteractDistanceCm);
}

TEST_F(HabitatStations, AScreenOfNoSizeIsHiddenAndNeverBuilt)
{
    AVlHabitatStation* Dark = Place("tablero_recursos", 0.0f);
    // Ten intervals give the station ample chance to write its text, so an empty screen means that
    // it is skipped, not merely late.
    Ticks(10);
    EXPECT_FALSE(Dark->Screen->IsVisible());
    EXPECT_TRUE(ScreenOf(*Dark).empty());

    // A second station with the same id, differing only in its text size. Both are reached by
    // pointer, since a search by id could return either.
    AVlHabitatStation* Lit = Place("tablero_recursos");
    Ticks();
    EXPECT_TRUE(Lit->Screen->IsVisible());
    EXPECT_EQ(LineOf(*Lit, 0), "TABLERO DEL HÁBITAT");
    EXPECT_TRUE(LineOf(*Lit, 1).starts_with("O2 ")) << ScreenOf(*Lit);
    EXPECT_TRUE(LineOf(*Lit, 4).starts_with("ENLACE ")) << ScreenOf(*Lit);
}

TEST_F(HabitatStations, TheSproutShowsWithItsFlagAndGoesWithASolRestart)
{
    AVlHabitatStation* Tray = Place("charola_rabano");
    AVlHabitatStation* Potatoes = Place("charola_papa");
    Ticks();
    EXPECT_FALSE(Tray->Sprout->IsVisible());
    // Box extents are half sizes, so the top of the tray is one extent above its centre. With a
    // half height of 10 the sprout would sit at 10.3.
    EXPECT_NEAR(Tray->Sprout->GetRelativeLocation().Z, Tray->Box->GetUnscaledBoxExtent().Z + 0.3, 1e-6) << "on the tray";

    // The sol's starting state must be captured before the flag is set. Captured afterwards, it
    // would contain the flag and the restart would bring the sprout back.
    Game.Save()->CaptureSolStart();
    Game.Narrative()->SetFlag(AVlHabitatStation::SproutFlag);
    Ticks();
    EXPECT_TRUE(Tray->Sprout->IsVisible()) << "on the first tick after the flag";
    EXPECT_FALSE(Potatoes->Sprout->IsVisible()) << "only the radishes sprout";

    // A restart takes two steps: the request leaves it pending, and ProcessPendingSolReset carries
    // it out.
    Game.Save()->RequestSolRestart(FText::FromString("frío"));
    ASSERT_TRUE(Game.Save()->ProcessPendingSolReset());
    // Checked before the station is, so a failure tells whether the save kept the flag or the
    // station kept showing its sprout.
    ASSERT_FALSE(Game.Narrative()->HasFlag(AVlHabitatStation::SproutFlag));
    Ticks();
    EXPECT_FALSE(Tray->Sprout->IsVisible());
}

TEST_F(HabitatStations, TheBusPanelShowsTheHeaterOffAtNightOnBusC)
{
    PlayTo("c24_09_potencia");
    AVlHabitatStation* Panel = Place("cuadro_buses");
    // Buses count from zero, so 2 is bus C.
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 2);
    // Moves the clock on a minute at a time until night falls. The limit of 2000 minutes, over 33
    // hours, is longer than a Martian sol and keeps the loop from running forever.
    for (int32_t Minute = 0; Minute < 2000 && !VlCap24Play::IsNight(GI()); ++Minute)
    {
        Game.Clock()->SetMissionSeconds(Game.Now() + 60.0);
    }
    ASSERT_TRUE(VlCap24Play::IsNight(GI()));
    // Applied once it is night, so that the plan is worked out with bus C disconnected.
    VlCap24Play::ApplyBusPlan(GI());
    Ticks(6);
    const std::vector<std::string> Lines = VlString::Split(ScreenOf(*Panel), "\n");
    ASSERT_EQ(Lines.size(), 8u) << ScreenOf(*Panel);
    double HeaterDemand_kW = -1.0;
    for (const FVlPowerLoad& L : Game.Resources()->GetPowerLoads())
    {
        // Keeps the earlier value unless this load is the heater. If the heater were missing, -1.0
        // would remain and the expected line would not match.
        HeaterDemand_kW = L.Id == Load::Calentador ? L.Demand_kW : HeaterDemand_kW;
    }
    EXPECT_EQ(Lines[6], VlString::Printf("Calentador de semillas  BUS C  %.1f kW  OFF", HeaterDemand_kW));
    EXPECT_EQ(Lines[7], "NOCHE: BUS C DESCONECTADO");
}

TEST_F(HabitatStations, TheTerminalCountsDownTheMessageInMinutesAndSeconds)
{
    AVlHabitatStation* Terminal = Place("terminal_registro");
    Ticks();
    int32_t FaultyIndex = 0;
    EXPECT_EQ(LineOf(*Terminal, 1), VlCap24Play::GetRevuLogLines(FaultyIndex).back()) << "the log's last line";

    PlayTo("c24_11_llega");
    const double Left = VlCap24Play::GetSecondsUntilReply(GI());
    ASSERT_GT(Left, 125.7);
    // Leaves 125.7 s on the countdown, which is 2 minutes and 5.7 seconds. The screen must read
    // 2:05, so the fraction is dropped; rounding would give 2:06. The assertion before it makes
    // sure that the clock moves forward.
    Game.Clock()->AdvanceBy(Left - 125.7, FText());
    ASSERT_NEAR(VlCap24Play::GetSecondsUntilReply(GI()), 125.7, 1e-3);
    Ticks(6);
    EXPECT_EQ(LineOf(*Terminal, 1), "«Marte sí da de comer.» llega en 2:05");
}

TEST_F(HabitatStations, TheWashingStationAndTheTraysShowTheirState)
{
    AVlHabitatStation* Washing = Place("estacion_lavado");
    AVlHabitatStation* Tray = Place("charola_rabano");
    Ticks();
    // The two figures are the same amount: 0.60 % of a gram is 6 mg.
    EXPECT_EQ(LineOf(*Washing, 1), "PERCLORATO 0.60 %  (6 mg/g)");
    EXPECT_EQ(LineOf(*Tray, 1), "VACÍA");

    PlayTo("c24_09_potencia");
    ASSERT_TRUE(VlCap24Play::ConfirmPower(GI()));
    // A tick of zero seconds lets the story react to the confirmed power plan without any time
    // passing.
    Game.Narrative()->Tick(0.0f);
    ASSERT_TRUE(VlCap24Play::IsThreeSolsBeat(GI()));
    Ticks(6);
    // Nothing here sows the tray directly: skipping to the power beat has already passed the
    // sowing step. The count of sols starts at 0.
    EXPECT_EQ(LineOf(*Tray, 1), "SEMBRADA  ·  SOL 0 DE 3");
}

TEST_F(HabitatStations, ABodyWithoutItsMeshIsThePlaceholderBoxOfItsSize)
{
    // Capturing starts before the station is spawned, since the attempt to load the missing mesh
    // would be logged during construction.
    FLogCapture Log(false);
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;
    AVlHabitatStation* Station = World->SpawnActor<AVlHabitatStation>(FVector(0, 0, 50), FRotator::ZeroRotator, Deferred);
    Station->StationId = FName("microscopio");
    Station->MeshPath = "/Game/Habitat/NoExiste/SM_Nada.SM_Nada";
    Station->PlaceholderShape = "Cylinder";
    Station->PlaceholderSizeM = FVector(0.3, 0.4, 0.5);
    World->FinishSpawning(Station);
    // The size is given in metres and the box takes half of it in centimetres: 0.3 m is 30 cm, so
    // the extent is 15. The mesh scale below uses the metres as they are.
    EXPECT_TRUE(Station->Box->GetUnscaledBoxExtent().Equals(FVector(15, 20, 25), 1e-9));
    EXPECT_TRUE(Station->Mesh->GetRelativeScale3D().Equals(FVector(0.3, 0.4, 0.5), 1e-9));
    ASSERT_NE(Station->Mesh->GetStaticMesh(), nullptr);
    EXPECT_EQ(Station->Mesh->GetStaticMesh()->GetPathName(), "/Engine/BasicShapes/Cylinder.Cylinder");
    EXPECT_FALSE(Log.Contains("SM_Nada", ELogVerbosity::Warning)) << "a missing mesh is quiet";
}

TEST_F(HabitatStations, FindsStationsByIdAndLendsOneCloseUpCamera)
{
    AVlHabitatStation* Tray = Place("charola_rabano", 5.0f, FVector(300, 200, 80));
    EXPECT_EQ(AVlHabitatStation::FindStation(World.get(), FName("charola_rabano")), Tray);
    EXPECT_EQ(AVlHabitatStation::FindStation(World.get(), FName("charola_papa")), nullptr);
    EXPECT_EQ(AVlHabitatStation::FindStation(nullptr, FName("charola_rabano")), nullptr);

    ACameraActor* Camera = Tray->GetMacroCamera();
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Tray->GetMacroCamera(), Camera) << "one camera per station";
    // The camera sits 14 in front of the station along X and 14 above it: 300 becomes 314 and 80
    // becomes 94. A yaw of 180 turns it back toward the tray, and the negative pitch tilts it
    // down.
    EXPECT_TRUE(Camera->GetActorLocation().Equals(FVector(314, 200, 94), 1e-6));
    EXPECT_NEAR(Camera->GetActorRotation().Pitch, -38.0, 1e-6);
    // Normalized first, because the same heading can also be stored as -180.
    EXPECT_NEAR(FRotator::NormalizeAxis(Camera->GetActorRotation().Yaw), 180.0, 1e-6);
    EXPECT_FLOAT_EQ(Camera->GetCameraComponent()->FieldOfView, 30.0f);
    EXPECT_FALSE(Camera->GetCameraComponent()->bConstrainAspectRatio);
    // The display knows a station only through this interface, so the camera and the search by id
    // must lead to the same objects from that side too.
    const IVlHudStation& DisplaySide = *Tray;
    EXPECT_EQ(DisplaySide.GetMacroCamera(), Camera);
    EXPECT_EQ(VlHudStation::FindStation(World.get(), FName("charola_rabano")), Tray);
}

TEST_F(HabitatStations, UsedWithoutTheGamesDisplayItOnlySaysSo)
{
    FLogCapture Log(false);
    AVlHabitatStation* Board = Place("tablero_recursos");
    Ticks();
    APlayerController* Player = World->SpawnActor<APlayerController>();
    // The first use goes through the interactable with a plain player controller; the second calls
    // the station directly with no player at all. Both must end in the log line.
    Board->Interactable->Interact(Player);
    EXPECT_TRUE(Log.Contains("Estacion tablero_recursos usada sin visor", ELogVerbosity::Log));
    // Cleared so that the line from the first use cannot satisfy the second check.
    Log.Clear();
    Board->Use(nullptr);
    EXPECT_TRUE(Log.Contains("Estacion tablero_recursos usada sin visor", ELogVerbosity::Log));
}
