// Chapter 12 with the site's own actors: the antenna answers the aiming challenge by holding its
// lock and sends the first message; the waiting tasks pass their minutes while it travels.

#include "Platform/World/World.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlInteractableComponent.h"
#include "Vantorell/World/VlTaskSite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr float Frame = 1.0f / 30.0f;

TEST(VlChapter12Site, TheFirstMessageIsStillTravellingAfterTheWaitingTasks)
{
    FVlChapterGame Game;
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
    AVlBaseAntenna* Antenna = World->SpawnActor<AVlBaseAntenna>();
    std::vector<AVlTaskSite*> Sites;
    for (const char* Flag : {"c12_tarea_lente", "c12_tarea_carga", "c12_tarea_sacos"})
    {
        AVlTaskSite* Site = World->SpawnActor<AVlTaskSite>();
        Site->DoneFlag = FName(Flag);
        Site->GroupFlag = "c12_tareas_espera";
        Site->RequiredAction = "tarea_revu";
        Site->MissionMinutes = 2.0;
        Sites.push_back(Site);
    }
    World->BeginPlay();
    ASSERT_TRUE(Game.StartChapter(VlNames::Chapter::Cap12, EVlAcademicLevel::Cadete, 0.0));

    // The story up to the aiming: the kit, the ballast and the mast as the player would set them.
    FVlFlagDriver Driver(Game);
    ASSERT_GT(Driver.PlayToBeat("c12_07_apuntar", 400), 0);
    for (int32_t Step = 0; Step < 10 && !Antenna->IsAimAvailable(); ++Step)
    {
        Game.Frame();
    }
    ASSERT_TRUE(Antenna->IsAimAvailable());

    // The dish on the Earth until the lock has held: the antenna answers the challenge itself.
    for (int32_t Step = 0; Step < 120 && Antenna->GetStage() == EVlAntennaStage::Apuntar; ++Step)
    {
        const FVlSkyPosition Earth = Game.Clock()->GetEarthPosition();
        Antenna->SetAim(Earth.AzimuthDeg, Earth.ElevationDeg);
        World->Tick(Frame);
    }
    ASSERT_EQ(Antenna->GetStage(), EVlAntennaStage::Enviar);
    Antenna->Interactable->Interact(nullptr);
    Game.Frame();

    // Ordering the outbox and the rest of the story up to the waiting tasks.
    ASSERT_GT(Driver.PlayToBeat("c12_09_tareas", 400), 0);
    std::vector<FVlCommsMessage> ToEarth;
    for (const FVlCommsMessage& Message : Game.Comms()->GetInFlight())
    {
        if (Message.Direction == EVlMessageDirection::MarteATierra)
        {
            ToEarth.push_back(Message);
        }
    }
    ASSERT_FALSE(ToEarth.empty()) << "the first message is on its way";
    const FVlCommsMessage First =
        *std::min_element(ToEarth.begin(), ToEarth.end(), [](const auto& A, const auto& B) { return A.Id < B.Id; });

    World->Tick(AVlTaskSite::TickSeconds);
    for (AVlTaskSite* Site : Sites)
    {
        ASSERT_TRUE(Site->Perform(nullptr));
    }
    EXPECT_TRUE(Game.Narrative()->HasFlag("c12_tareas_espera"));
    const double Left = Game.Comms()->GetSecondsUntilArrival(First.Id);
    EXPECT_GT(Left, 1.0) << "six minutes of tasks are less than the light time";

    Game.Clock()->AdvanceBy(Left - 1.0, FText());
    EXPECT_GT(Game.Comms()->GetSecondsUntilArrival(First.Id), 0.0) << "one second before its arrival";
    Game.Clock()->AdvanceBy(1.01, FText());
    EXPECT_LT(Game.Comms()->GetSecondsUntilArrival(First.Id), 0.0) << "no longer in flight";
    World->EndWorld(EEndPlayReason::Quit);
}
} // namespace
