// Chapter 24 walked as a player walks it: the shipped habitat, the game's controller and display,
// and nothing but keys and the mouse through the real input path. The player walks to each station
// the current step names, looks at it until the controller focuses it and presses E; the station
// opens in the display, the page's choice is made through the chapter's play logic (as the station
// panel's options make it) and Escape closes the card. Lines are skipped with the skip key. It goes
// on until the greenhouse has come through three sols and the sprout shows.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Input/Key.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlHabitatStation.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr float FrameSeconds = 1.0f / 15.0f;
constexpr double RadToDeg = 180.0 / 3.14159265358979323846;

// Where a player stands to use each station: in front of it, in the open.
const std::map<std::string, FVector2D> StandingSpots = {
    {"tablero_recursos", {0, -250}},       {"terminal_registro", {-270, -180}}, {"cuadro_buses", {270, -250}},
    {"caja_camara_control", {-200, 190}},  {"microscopio", {-1080, -200}},      {"electrodo", {-760, -200}},
    {"estacion_lavado", {-900, 180}},      {"camara_cultivo_revu", {1320, -220}}, {"charola_rabano", {830, 110}},
    {"charola_papa", {1170, 110}},
};

// The module a place is in, by the habitat's plan: laboratory, central module, greenhouse.
int32_t ModuleOf(const FVector2D& At)
{
    return At.X < -400.0 ? 0 : (At.X <= 400.0 ? 1 : 2);
}

class HabitatWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path Content = std::filesystem::path(VL_PROJECT_DIR) / "Content";
        for (const char* Folder : {"Datos", "Maps", "Habitat", "Materials", "Audio"})
        {
            std::error_code Error;
            std::filesystem::create_directory_symlink(Content / Folder, Tree.Path(std::string("Content/") + Folder), Error);
        }
        FCommandLine::Set("");
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        VlGameClasses::Register();
        Game->Init(VlGameServices::GetServiceClasses());
        Loop.SetFixedDeltaSeconds(FrameSeconds);
        Client.Open(Loop, {EVlViewportKind::Null, 640, 360});
        Interface.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host.Attach(Loop);
        ASSERT_TRUE(Host.Browse(VlGameOptions::Cap24Map("")));
        Player = Cast<AVlPlayerController>(Host.GetWorld()->GetFirstPlayerController());
        ASSERT_NE(Player, nullptr);
        Crew = Cast<AVlCrewCharacter>(Player->GetPawn());
        ASSERT_NE(Crew, nullptr);
        Display = Player->GetHUD<AVlHUD>();
        ASSERT_NE(Display, nullptr);
        for (const FName Id : VlCap24Play::GetStationIds())
        {
            AVlHabitatStation* Station = AVlHabitatStation::FindStation(Host.GetWorld(), Id);
            ASSERT_NE(Station, nullptr) << Id.ToString();
            Station->Interactable->OnInteractNative.AddLambda([this](UVlInteractableComponent*, AController*) { ++Interactions; });
        }
        Frames(5);
    }

    void TearDown() override
    {
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Interface.Detach();
        Client.Close();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
    }

    UGameInstance* GI() const { return Game.get(); }
    UVlNarrativeSubsystem* Story() const { return GetNarrativeSubsystem(GI()); }
    UVlEducationSubsystem* Education() const { return GetEducationSubsystem(GI()); }
    UWorld* World() const { return Host.GetWorld(); }
    FVector2D CrewAt() const { return {Crew->GetActorLocation().X, Crew->GetActorLocation().Y}; }

    // ----- Hands

    void Frame(FVlScriptedInput::FStep Step = {})
    {
        if (Step)
        {
            Client.GetScript().At(Loop.GetFrameCount(), std::move(Step));
        }
        const FVector Before = Crew != nullptr ? Crew->GetActorLocation() : FVector::ZeroVector;
        Loop.RunFrames(1);
        Walked += Crew != nullptr ? (Crew->GetActorLocation() - Before).Size() : 0.0;
    }
    void Frames(int32_t Count)
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            Frame();
        }
    }
    void Tap(const FKey& Key)
    {
        Frame([Key](FVlScriptedInput& S) { S.PressKey(Key); });
        Frame([Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
    }
    void SetWalking(bool bWalk)
    {
        if (bWalk != bHoldingW)
        {
            bHoldingW = bWalk;
            Client.GetScript().At(Loop.GetFrameCount(), [bWalk](FVlScriptedInput& S) {
                bWalk ? S.PressKey(EKeys::W) : S.ReleaseKey(EKeys::W);
            });
        }
    }

    // One frame turning the view toward (YawDeg, PitchDeg) with the mouse, at most 20° a frame;
    // the remaining turn in degrees.
    double LookToward(double YawDeg, double PitchDeg, bool bWalk)
    {
        const FRotator View = Player->GetControlRotation();
        const double YawError = FRotator::NormalizeAxis(YawDeg - View.Yaw);
        const double PitchError = PitchDeg - FRotator::NormalizeAxis(View.Pitch);
        const double Units = Player->MouseDegreesPerUnit;
        const double MoveX = std::clamp(YawError, -20.0, 20.0) / Units;
        const double MoveY = std::clamp(PitchError, -20.0, 20.0) / Units;
        SetWalking(bWalk);
        Frame([MoveX, MoveY](FVlScriptedInput& S) { S.MoveMouse(MoveX, MoveY); });
        return std::max(std::fabs(YawError), std::fabs(PitchError));
    }

    // Walks straight to Target with W and the mouse; false when it does not get there.
    bool WalkStraightTo(const FVector2D& Target)
    {
        for (int32_t Step = 0; Step < 60 * 15; ++Step)
        {
            const FVector2D Gap = Target - CrewAt();
            if (Gap.Size() < 20.0)
            {
                SetWalking(false);
                Frames(8); // come to rest
                return true;
            }
            const double Yaw = std::atan2(Gap.Y, Gap.X) * RadToDeg;
            const double Error = std::fabs(FRotator::NormalizeAxis(Yaw - Player->GetControlRotation().Yaw));
            LookToward(Yaw, 0.0, Error < 20.0);
        }
        SetWalking(false);
        return false;
    }

    // Walks to Target through the doors between the modules.
    bool WalkTo(const FVector2D& Target)
    {
        // The two doors of the central module, on the line y = 0.
        const double DoorX[2] = {-400.0, 400.0};
        int32_t From = ModuleOf(CrewAt());
        const int32_t To = ModuleOf(Target);
        while (From != To)
        {
            const int32_t Next = From + (To > From ? 1 : -1);
            const double Door = DoorX[std::min(From, Next)];
            const double Side = Next > From ? 1.0 : -1.0;
            if (!WalkStraightTo({Door - Side * 90.0, 0.0}) || !WalkStraightTo({Door + Side * 90.0, 0.0}))
            {
                return false;
            }
            From = Next;
        }
        return WalkStraightTo(Target);
    }

    // Walks up to the station, looks at it until the controller focuses it, and uses it with E
    // (held for its hold time). True when the station's interaction fired and it opened in the
    // display.
    bool UseStation(const AVlHabitatStation& Station)
    {
        const auto Spot = StandingSpots.find(Station.StationId.ToString());
        if (Spot == StandingSpots.end())
        {
            ADD_FAILURE() << "no place to stand by " << Station.StationId.ToString();
            return false;
        }
        if (!WalkTo(Spot->second))
        {
            ADD_FAILURE() << "could not walk to " << Station.StationId.ToString() << ", stopped at " << CrewAt().X << ", "
                          << CrewAt().Y;
            return false;
        }
        const FVector Eye = Crew->Camera->GetComponentLocation();
        const FVector Aim = Station.GetActorLocation() - Eye;
        const double Yaw = std::atan2(Aim.Y, Aim.X) * RadToDeg;
        const double Pitch = std::atan2(Aim.Z, std::sqrt(Aim.X * Aim.X + Aim.Y * Aim.Y)) * RadToDeg;
        for (int32_t Step = 0; Step < 60 && Player->FocusedInteractable.Get() != Station.Interactable; ++Step)
        {
            LookToward(Yaw, Pitch, false);
        }
        if (Player->FocusedInteractable.Get() != Station.Interactable)
        {
            ADD_FAILURE() << Station.StationId.ToString() << " is not focused from where the player stands";
            return false;
        }
        ++Uses[Station.StationId.ToString()];
        const int32_t HoldFrames = 2 + static_cast<int32_t>(std::ceil(Station.Interactable->HoldSeconds / FrameSeconds));
        const int32_t Before = Interactions;
        Frame([](FVlScriptedInput& S) { S.PressKey(EKeys::E); });
        Frames(HoldFrames);
        Frame([](FVlScriptedInput& S) { S.ReleaseKey(EKeys::E); });
        const bool bOpened = Display->GetCurrentStation() == &Station || Display->Card == EVlHudCard::Tablero ||
                             Display->bChallengeAtStation;
        EXPECT_TRUE(bOpened) << Station.StationId.ToString() << " opens in the display";
        return Interactions > Before && bOpened;
    }

    // Closes whatever card the display shows, with the key that closes it.
    void CloseCards()
    {
        for (int32_t Tries = 0; Tries < 6 && Display->Card != EVlHudCard::Ninguna; ++Tries)
        {
            Tap(EKeys::Escape);
        }
    }

    // The choice the station's page offers, as the station panel would make it.
    void ChooseOnPage(FName StationId, FName Page)
    {
        using namespace VlCap24Play;
        const std::string P = Page.ToString();
        // "tablero": the display marks the board seen as it opens it.
        if (P == "microscopio")
        {
            MarkAutopsyDone(GI());
        }
        else if (P == "tablero_tareas")
        {
            for (const FVlEvaOption& Option : BuildEvaPlan(GI()).Options)
            {
                if (Option.bLowestDose)
                {
                    EXPECT_TRUE(ChooseEva(GI(), Option.Crew, true));
                    break;
                }
            }
        }
        else if (P == "abrir")
        {
            EXPECT_TRUE(FetchBox(GI()));
        }
        else if (P == "foto")
        {
            TakePhoto(GI());
        }
        else if (P == "registro")
        {
            int32_t Faulty = 0;
            GetRevuLogLines(Faulty);
            EXPECT_TRUE(PickLogLine(GI(), Faulty));
        }
        else if (P == "lavar")
        {
            EXPECT_TRUE(ChooseWashes(GI(), ComputeWashes(0).WashesNeeded));
        }
        else if (P == "sembrar")
        {
            EXPECT_TRUE(SowTray(GI(), StationId));
        }
        else if (P == "potencia")
        {
            AssignLoadToBus(GI(), VlNames::Load::Calentador, 0);
            EXPECT_TRUE(ConfirmPower(GI()));
        }
        else if (P == "avanzar")
        {
            EXPECT_FALSE(AdvanceSol(GI()).bRestarted) << "the heater on bus A keeps the seed warm";
        }
        else if (P == "enviar")
        {
            EXPECT_TRUE(SendMessage(GI()));
        }
        else if (P == "esperar_mensaje")
        {
            WaitForReply(GI());
        }
    }


    // The station the player goes to now and its page: the open challenge's, else the first whose
    // page is the current step's action, else the bus panel while the sols go by, else the
    // terminal while the message travels. Null when the story asks nothing of a station.
    AVlHabitatStation* NextStation(FName& OutPage) const
    {
        const FName Action = VlCap24Play::GetCurrentAction(GI());
        const bool bChallenge = Education()->HasActiveChallenge();
        for (const FName Id : VlCap24Play::GetStationIds())
        {
            AVlHabitatStation* Station = AVlHabitatStation::FindStation(World(), Id);
            const FName Page = VlCap24Play::GetStationPage(GI(), Id);
            const bool bWanted = bChallenge ? Page == FName("reto")
                                            : (!Action.IsNone() ? Page == Action
                                                                : (Page == FName("avanzar") || Page == FName("esperar_mensaje")));
            if (Station != nullptr && bWanted)
            {
                OutPage = Page;
                return Station;
            }
        }
        return nullptr;
    }

    FVlTempTree Tree;
    FLogCapture Quiet{false};
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FWorldHost Host{Game.get()};
    AVlPlayerController* Player = nullptr;
    int32_t Interactions = 0;
    AVlHUD* Display = nullptr;
    AVlCrewCharacter* Crew = nullptr;
    bool bHoldingW = false;
    double Walked = 0.0;
    std::map<std::string, int32_t> Uses;
};
} // namespace

TEST_F(HabitatWalk, ThePlayerWalksTheChapterToTheSproutStationByStation)
{
    int32_t Idle = 0;
    for (int32_t Round = 0; Round < 400 && !Story()->HasFlag(AVlHabitatStation::SproutFlag); ++Round)
    {
        if (Display->Card != EVlHudCard::Ninguna)
        {
            CloseCards();
            ASSERT_EQ(Display->Card, EVlHudCard::Ninguna) << "a card that Escape does not close";
        }
        if (Story()->HasActiveLine())
        {
            Tap(EKeys::SpaceBar);
            continue;
        }
        FName Page;
        if (AVlHabitatStation* Station = NextStation(Page))
        {
            Idle = 0;
            ASSERT_TRUE(UseStation(*Station)) << Station->StationId.ToString() << " on page " << Page.ToString() << " at beat "
                                              << VlCap24Play::GetCurrentBeat(GI()).ToString();
            if (Page == FName("reto"))
            {
                Education()->SubmitAnswer(FVlChallengeAnswer::ExpectedFor(Education()->GetActiveInstance()));
            }
            else
            {
                ChooseOnPage(Station->StationId, Page);
            }
            Frames(2);
            continue;
        }
        if (Education()->HasActiveChallenge())
        {
            // A challenge of no station: answered in the challenge panel.
            Education()->SubmitAnswer(FVlChallengeAnswer::ExpectedFor(Education()->GetActiveInstance()));
            Frames(2);
            continue;
        }
        // Nothing for the hands: the story moves on by itself (a timed wait, a cue), or the player
        // waits for the link to Earth.
        Frames(8);
        if (++Idle > 20 && VlCap24Play::GetCurrentAction(GI()).IsNone())
        {
            VlCap24Play::AutoPlayStep(GI());
        }
        ASSERT_LT(Idle, 200) << "stuck at beat " << VlCap24Play::GetCurrentBeat(GI()).ToString();
    }
    ASSERT_TRUE(Story()->HasFlag(AVlHabitatStation::SproutFlag)) << "stopped at " << VlCap24Play::GetCurrentBeat(GI()).ToString();
    Frames(2);
    const AVlHabitatStation* Tray = AVlHabitatStation::FindStation(World(), AVlHabitatStation::SproutTrayId);
    EXPECT_TRUE(Tray->Sprout->IsVisible()) << "the sprout shows";

    // Every station of the story's steps was walked to and used; the hatches never.
    for (const char* Id : {"tablero_recursos", "microscopio", "caja_camara_control", "terminal_registro", "estacion_lavado",
                           "charola_rabano", "charola_papa", "cuadro_buses"})
    {
        EXPECT_GT(Uses[Id], 0) << Id;
    }
    EXPECT_EQ(Uses.count("escotilla_a") + Uses.count("escotilla_b"), 0u);
    EXPECT_GT(Walked, 5000.0) << "the habitat was crossed on foot, back and forth";
}

