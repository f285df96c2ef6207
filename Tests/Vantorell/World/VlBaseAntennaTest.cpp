// The base antenna: stages from the story flags, the ballast scoops through the rover's arm, the
// held hoist, the aim and its lock, the send, and the counters rebuilt from the flags of a save.

#include "Vantorell/World/VlBaseAntenna.h"

#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/World/VlInteractableComponent.h"
#include "Vantorell/World/VlMarsSky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float Frame = 1.0f / 30.0f;

// What the clock says after each advance.
class UVlAdvanceLog : public UObject
{
    VL_OBJECT_BODY(UVlAdvanceLog, UObject)
public:
    struct FEntry
    {
        double Seconds;
        std::string Reason;
    };
    std::vector<FEntry> Entries;
    void Heard(double From, double To, const FText& Reason)
    {
        if (!Reason.IsEmpty())
        {
            Entries.push_back({To - From, Reason.ToString()});
        }
    }
};

class ATestFloor : public AActor
{
    VL_OBJECT_BODY(ATestFloor, AActor)
public:
    ATestFloor()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Suelo");
        SetRootComponent(Box);
        Box->SetBoxExtent(FVector(5000, 5000, 50));
        Box->SetCollisionObjectType(ECC_WorldStatic);
    }
    UBoxComponent* Box = nullptr;
};

class VlBaseAntennaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log = NewObject<UVlAdvanceLog>(nullptr);
        Game.Clock()->OnTimeAdvanced.AddDynamic(Log.get(), &UVlAdvanceLog::Heard);
        World = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
        Antenna = World->SpawnActor<AVlBaseAntenna>(FTransform(FVector(0, 0, 150)));
    }

    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        World.reset();
    }

    void Begin()
    {
        World->BeginPlay();
        Tick(0.0f);
    }

    void Tick(float Seconds = Frame, int32_t Count = 1)
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            World->Tick(Seconds);
        }
    }

    void Flags(std::initializer_list<const char*> Names)
    {
        for (const char* Name : Names)
        {
            Game.Narrative()->SetFlag(FName(Name));
        }
    }

    std::string Prompt() const { return Antenna->Interactable->Prompt.ToString(); }
    double Now() const { return Game.Clock()->GetMissionSeconds(); }

    // A rover standing in front of the antenna, possessed by a player.
    APlayerController* DriveUpWithRover()
    {
        World->SpawnActor<ATestFloor>(FTransform(FVector(0, 0, -50)));
        Rover = World->SpawnActor<AVlRevuPawn>(FTransform(FVector(-400, 0, 100)));
        APlayerController* Player = World->SpawnActor<APlayerController>();
        Player->Possess(Rover);
        return Player;
    }

    FVlChapterGame Game;
    TUniqueObjectPtr<UVlAdvanceLog> Log;
    TUniqueObjectPtr<UWorld> World;
    AVlBaseAntenna* Antenna = nullptr;
    AVlRevuPawn* Rover = nullptr;
};

TEST_F(VlBaseAntennaTest, BeforeTheKitOnlyTheSiteMarkerShows)
{
    Begin();
    EXPECT_EQ(Antenna->GetStage(), EVlAntennaStage::EsperandoKit);
    EXPECT_EQ(Prompt(), "Sitio de la antena");
    EXPECT_FALSE(Antenna->Interactable->bEnabled);
    EXPECT_TRUE(Antenna->SiteMarker->IsVisible());
    std::vector<UStaticMeshComponent*> Meshes;
    Antenna->GetComponents(Meshes);
    int32_t ShownParts = 0;
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        ShownParts += Mesh != Antenna->SiteMarker && Mesh->IsVisible() ? 1 : 0;
    }
    EXPECT_EQ(ShownParts, 0) << "the rig waits for the kit";
    EXPECT_EQ(Antenna->ActorHasTag("SitioAntena"), true);
}

TEST_F(VlBaseAntennaTest, StagesFollowTheFlagsInOrder)
{
    Begin();
    const struct
    {
        const char* Flag;
        EVlAntennaStage Stage;
    } Steps[] = {
        {"c12_kit_entregado", EVlAntennaStage::Lastre},
        {"c12_lastre_listo", EVlAntennaStage::Izar},
        {"c12_mastil_izado", EVlAntennaStage::Apuntar},
        {"reto_apuntar_y_esperar_resuelto", EVlAntennaStage::Enviar},
        {"c12_mensaje_enviado", EVlAntennaStage::Lista},
    };
    for (const auto& Step : Steps)
    {
        Flags({Step.Flag});
        EXPECT_EQ(Antenna->GetStage(), Step.Stage) << Step.Flag;
    }
}

TEST_F(VlBaseAntennaTest, ThreeScoopsFillTheBallastAndTakeTheirMinutes)
{
    Flags({"c12_kit_entregado"});
    Begin();
    EXPECT_NEAR(Antenna->GetBallastTarget_Kg(), 180.0, 1e-9);
    EXPECT_EQ(Prompt(), "Palear regolito a la caja de lastre  (0/3)");
    for (int32_t Scoop = 1; Scoop <= 3; ++Scoop)
    {
        EXPECT_FALSE(Game.Narrative()->HasFlag("c12_lastre_listo"));
        ASSERT_TRUE(Antenna->RequestScoop(nullptr)) << Scoop;
    }
    EXPECT_NEAR(Antenna->GetBallastMass_Kg(), 180.0, 0.01);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c12_lastre_listo"));
    ASSERT_EQ(Log->Entries.size(), 3u);
    for (const auto& Entry : Log->Entries)
    {
        EXPECT_NEAR(Entry.Seconds, 180.0, 1e-6);
        EXPECT_EQ(Entry.Reason, "Palear regolito");
    }
    Game.Narrative()->ClearFlag("c12_lastre_listo");
    EXPECT_FALSE(Antenna->RequestScoop(nullptr)) << "a fourth scoop is refused";
}

TEST_F(VlBaseAntennaTest, TheRoversArmCarriesEachScoopAndOneAtATime)
{
    Flags({"c12_kit_entregado"});
    APlayerController* Player = DriveUpWithRover();
    Begin();
    Antenna->DeliverScoop();
    Antenna->DeliverScoop();
    ASSERT_TRUE(Antenna->RequestScoop(Player));
    EXPECT_EQ(Antenna->GetPendingScoops(), 1);
    EXPECT_TRUE(Rover->IsArmBusy());
    Tick();
    EXPECT_FALSE(Antenna->Interactable->bEnabled) << "no second scoop while one is in the air";
    EXPECT_FALSE(Antenna->RequestScoop(Player)) << "two done and one pending fill the box";
    EXPECT_EQ(Antenna->GetScoopsDone(), 2);
    // The arm lets go a few seconds later: the scoop counts then.
    Tick(Frame, 5 * 30);
    EXPECT_EQ(Antenna->GetScoopsDone(), 3);
    EXPECT_EQ(Antenna->GetPendingScoops(), 0);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c12_lastre_listo"));
    EXPECT_TRUE(Rover->IsAcknowledging());
}

TEST_F(VlBaseAntennaTest, HoldingTheKeyRaisesTheMastBeforeTheHoistCompletes)
{
    Flags({"c12_kit_entregado", "c12_lastre_listo"});
    Begin();
    ASSERT_EQ(Antenna->GetStage(), EVlAntennaStage::Izar);
    EXPECT_FLOAT_EQ(Antenna->Interactable->HoldSeconds, 5.0f);
    EXPECT_EQ(Prompt(), "Mantén: izar el mástil con el malacate");
    bool bPastHalf = false;
    for (int32_t Step = 1; Step < 150; ++Step)
    {
        Antenna->Interactable->HoldProgress = Step / 150.0f;
        Tick();
        bPastHalf |= Antenna->GetHoistFraction() > 0.5f;
    }
    EXPECT_TRUE(bPastHalf);
    Antenna->Interactable->Interact(nullptr);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c12_mastil_izado"));
    EXPECT_NEAR(Antenna->GetMastTiltDeg(), 0.0f, 1e-4);
    ASSERT_FALSE(Log->Entries.empty());
    EXPECT_NEAR(Log->Entries.back().Seconds, 720.0, 1e-6);
    EXPECT_EQ(Log->Entries.back().Reason, "Izar el mástil y tensar los vientos");
}

TEST_F(VlBaseAntennaTest, LettingGoEarlyLowersTheMastAgain)
{
    Flags({"c12_kit_entregado", "c12_lastre_listo"});
    Begin();
    Antenna->Interactable->HoldProgress = 0.6f;
    Tick(Frame, 30);
    const float Raised = Antenna->GetHoistFraction();
    EXPECT_GT(Raised, 0.5f);
    Antenna->Interactable->HoldProgress = 0.0f;
    Tick(Frame, 60);
    EXPECT_LT(Antenna->GetHoistFraction(), 0.01f);
}

TEST_F(VlBaseAntennaTest, AimIsWrappedAndHeldToTheSky)
{
    Begin();
    const struct
    {
        double Azimuth, Elevation, WantAzimuth, WantElevation;
    } Cases[] = {
        {-30, 120, 330, 90},
        {400, -20, 40, -5},
        {359.5, 45, 359.5, 45},
        {-1000, 10, 80, 10},
    };
    for (const auto& Case : Cases)
    {
        Antenna->SetAim(Case.Azimuth, Case.Elevation);
        EXPECT_NEAR(Antenna->GetAimAzimuthDeg(), Case.WantAzimuth, 1e-9) << Case.Azimuth;
        EXPECT_NEAR(Antenna->GetAimElevationDeg(), Case.WantElevation, 1e-9) << Case.Elevation;
    }
}

TEST_F(VlBaseAntennaTest, TheDishStartsFacingTheAntennasForward)
{
    Antenna->SetActorRotation(FRotator(0, 90, 0)); // facing +Y: south
    Begin();
    EXPECT_NEAR(Antenna->GetAimAzimuthDeg(), 180.0, 1e-3);
    EXPECT_NEAR(Antenna->GetAimElevationDeg(), 10.0, 1e-9);
}

// The Earth well up in the sky of the chapter's season, and the antenna installed.
class VlBaseAntennaAimTest : public VlBaseAntennaTest
{
protected:
    void RaiseTheEarth()
    {
        Game.Clock()->SetMissionSeconds(1.9008e7);
        for (int32_t Step = 0; Step < 400 && Game.Clock()->GetEarthPosition().ElevationDeg <= 20.0; ++Step)
        {
            Game.Clock()->AdvanceBy(300.0, FText());
        }
        ASSERT_GT(Game.Clock()->GetEarthPosition().ElevationDeg, 20.0);
        Game.Comms()->SetAntennaInstalled(true);
    }

    void OpenAimChallenge() { ASSERT_TRUE(Game.Education()->StartChallenge("apuntar_y_esperar", 7)); }
};

TEST_F(VlBaseAntennaAimTest, TheLockHoldsOnlyWithinTheBeam)
{
    RaiseTheEarth();
    Begin();
    const FVlSkyPosition Earth = Game.Clock()->GetEarthPosition();
    const double AzimuthArc = 1.5 / std::cos(Earth.ElevationDeg * M_PI / 180.0);
    const struct
    {
        double dAzimuth, dElevation;
        bool bLocked;
        const char* Why;
    } Cases[] = {
        {0, 0, true, "straight at the Earth"},
        {0, 0.8, true, "within half the beam"},
        {0, 1.5, false, "1.5 degrees high"},
        {0, -1.5, false, "1.5 degrees low"},
        {AzimuthArc, 0, false, "1.5 degrees of arc aside"},
    };
    EXPECT_NEAR(Game.Comms()->GetBeamWidthDeg(), 2.5, 0.1);
    for (const auto& Case : Cases)
    {
        Antenna->SetAim(Earth.AzimuthDeg + Case.dAzimuth, Earth.ElevationDeg + Case.dElevation);
        EXPECT_EQ(Antenna->IsLocked(), Case.bLocked) << Case.Why;
        if (Case.dAzimuth == 0 && Case.dElevation == 0)
        {
            EXPECT_GT(Game.Comms()->GetSignalQuality(), 0.9) << Case.Why;
        }
        if (!Case.bLocked)
        {
            EXPECT_LT(Game.Comms()->GetSignalQuality(), 0.05) << Case.Why;
        }
    }
}

TEST_F(VlBaseAntennaAimTest, AimingWithTheControllerUntilTheLockHoldsAnswersTheChallenge)
{
    RaiseTheEarth();
    Flags({"c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado"});
    OpenAimChallenge();
    Begin();
    ASSERT_EQ(Antenna->GetStage(), EVlAntennaStage::Apuntar);
    EXPECT_TRUE(Antenna->IsAimAvailable());
    EXPECT_EQ(Prompt(), "Apuntar el plato a la Tierra");

    // The player steers: coarse while far off, fine within 2 degrees.
    int32_t Frames = 0;
    while (Antenna->GetStage() == EVlAntennaStage::Apuntar && Frames < 30 * 120)
    {
        const FVlSkyPosition Earth = Game.Clock()->GetEarthPosition();
        double dAz = std::remainder(Earth.AzimuthDeg - Antenna->GetAimAzimuthDeg(), 360.0);
        const double dEl = Earth.ElevationDeg - Antenna->GetAimElevationDeg();
        const bool bFine = std::hypot(dAz, dEl) < 2.0;
        const double Rate = bFine ? Antenna->FineAimRateDegPerSecond : Antenna->AimRateDegPerSecond;
        const auto Input = [Rate](double Error) { return static_cast<float>(std::clamp(Error / (Rate * Frame), -1.0, 1.0)); };
        Antenna->AimStep(Input(dAz), Input(dEl), bFine, Frame);
        Tick();
        ++Frames;
    }
    EXPECT_EQ(Antenna->GetStage(), EVlAntennaStage::Enviar);
    EXPECT_TRUE(Game.Narrative()->HasFlag("reto_apuntar_y_esperar_resuelto"));
    Tick();
    EXPECT_TRUE(Antenna->IsTracking());

    // The dish follows the Earth by itself and no longer takes input.
    Game.Clock()->AdvanceBy(1800.0, FText());
    Tick();
    const FVlSkyPosition Later = Game.Clock()->GetEarthPosition();
    EXPECT_NEAR(Antenna->GetAimElevationDeg(), Later.ElevationDeg, 1e-6);
    Antenna->AimStep(1.0f, 1.0f, false, 1.0f);
    EXPECT_NEAR(Antenna->GetAimElevationDeg(), Later.ElevationDeg, 1e-6);
}

TEST_F(VlBaseAntennaAimTest, TheLockMustHoldItsSecondAndAHalf)
{
    RaiseTheEarth();
    Flags({"c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado"});
    OpenAimChallenge();
    Begin();
    const FVlSkyPosition Earth = Game.Clock()->GetEarthPosition();
    Antenna->SetAim(Earth.AzimuthDeg, Earth.ElevationDeg);
    Tick(Frame, 30);
    Antenna->SetAim(Earth.AzimuthDeg, Earth.ElevationDeg + 3.0); // drifts off: the count starts again
    Tick();
    EXPECT_FLOAT_EQ(Antenna->GetLockHeldSeconds(), 0.0f);
    Antenna->SetAim(Earth.AzimuthDeg, Earth.ElevationDeg);
    Tick(Frame, 40);
    EXPECT_EQ(Antenna->GetStage(), EVlAntennaStage::Apuntar) << "1.33 s is not enough";
    Tick(Frame, 10);
    EXPECT_EQ(Antenna->GetStage(), EVlAntennaStage::Enviar);
}

TEST_F(VlBaseAntennaTest, SendingSetsItsFlagAndTheLinkStands)
{
    Flags({"c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado", "reto_apuntar_y_esperar_resuelto"});
    Begin();
    EXPECT_EQ(Prompt(), "Enviar «Aquí base Redaved.»");
    EXPECT_TRUE(Antenna->Interactable->bEnabled);
    Antenna->Interactable->Interact(nullptr);
    EXPECT_EQ(Antenna->GetStage(), EVlAntennaStage::Lista);
    Tick();
    EXPECT_EQ(Prompt(), "Enlace con la Tierra");
    EXPECT_FALSE(Antenna->Interactable->bEnabled);
}

TEST_F(VlBaseAntennaTest, ALoadedGameShowsTheFullBoxAndTheRaisedMastAtOnce)
{
    Flags({"c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado"});
    Begin();
    EXPECT_EQ(Antenna->GetScoopsDone(), 3);
    EXPECT_NEAR(Antenna->GetBallastMass_Kg(), 180.0, 0.01);
    EXPECT_FLOAT_EQ(Antenna->GetHoistFraction(), 1.0f);
    EXPECT_FALSE(Antenna->SiteMarker->IsVisible());
    EXPECT_EQ(Prompt(), "Mástil izado") << "no aiming challenge open yet";
    EXPECT_FALSE(Antenna->Interactable->bEnabled);
}

} // namespace
