/*
 * Runs the comms subsystem inside a small game instance and checks link choice, outbox, delivery
 * times and saved sections. The mission clock is the shared input: moving it changes the sky, from
 * which the link mode follows, and lets messages in flight fall due. A probe object bound to the
 * subsystem's events records ids and link changes, so tests compare what was announced with what
 * the getters report. Tests that transmit need a link first, which the fixture builds by waiting
 * for the Earth to rise, resetting comms and aiming the dish.
 */
#include "Vantorell/Core/VlCommsSubsystem.h"

#include <gtest/gtest.h>

#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlCommsSaveState.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Sim/VlComms.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double DaySeconds = 86400.0;
// A Martian solar day, about 39.6 minutes longer than the Earth day above. Mission dates here are
// given in Earth days, while waits for the Earth to rise or set are bounded by one sol.
constexpr double SolSeconds = 88775.244;

// Keeps ids instead of whole messages, so an expected order can be written as a plain list of
// numbers. Each list grows in broadcast order and is not cleared during a test.
class UVlCommsProbe : public UObject
{
    VL_OBJECT_BODY(UVlCommsProbe, UObject)
public:
    void HandleQueued(const FVlCommsMessage& Message) { Queued.push_back(Message.Id); }
    void HandleSent(const FVlCommsMessage& Message) { Sent.push_back(Message.Id); }
    void HandleArrived(const FVlCommsMessage& Message)
    {
        Arrived.push_back(Message.Id);
        // The flag can only fall: one message announced in another state leaves it false for the
        // rest of the test. It shows that the state changes before the event goes out.
        bArrivedAsDelivered = bArrivedAsDelivered && Message.State == EVlMessageState::Entregado;
    }
    void HandleLinkChanged(EVlLinkMode OldMode, EVlLinkMode NewMode) { LinkChanges.push_back({OldMode, NewMode}); }

    std::vector<int32_t> Queued;
    std::vector<int32_t> Sent;
    std::vector<int32_t> Arrived;
    bool bArrivedAsDelivered = true;
    std::vector<std::pair<EVlLinkMode, EVlLinkMode>> LinkChanges;
};

class VlCommsSubsystemTest : public ::testing::Test
{
protected:
    void SetUp() override { StartGame({UVlMissionClock::StaticClass(), UVlCommsSubsystem::StaticClass()}); }

    // The game instance goes while Probe still exists. Left to member destruction, which runs in
    // reverse order of declaration, Probe would go first and the subsystem would outlive its
    // listener.
    void TearDown() override
    {
        GameInstance.reset();
        // The core ticker is shared by the whole process, so whatever this game registered there
        // is cleared before the next test.
        FTSTicker::GetCoreTicker().Reset();
    }

    // Can be called again within a test to swap the game for one with other services. The old
    // instance is dropped first, and the pointers and the probe are then renewed to match the new
    // one.
    void StartGame(const std::vector<const UClass*>& Services)
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init(Services);
        // Gives null when Services has no clock, which one test relies on; that is why only Comms
        // is asserted below.
        Clock = GetMissionClock(GameInstance.get());
        Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>();
        // A fatal assertion leaves only this function. From SetUp that still stops the test body
        // from running, but a test that calls StartGame itself carries on after it.
        ASSERT_NE(Comms, nullptr);
        Probe = NewObject<UVlCommsProbe>(nullptr);
        Comms->OnMessageQueued.AddDynamic(Probe.get(), &UVlCommsProbe::HandleQueued);
        Comms->OnMessageSent.AddDynamic(Probe.get(), &UVlCommsProbe::HandleSent);
        Comms->OnMessageArrived.AddDynamic(Probe.get(), &UVlCommsProbe::HandleArrived);
        Comms->OnLinkChanged.AddDynamic(Probe.get(), &UVlCommsProbe::HandleLinkChanged);
    }

    // Day 220 after launch, then on in ten-minute steps until the Earth stands above 20 degrees,
    // with the antenna installed, the relay off and the dish aimed at the Earth.
    void SetUpDirectLink()
    {
        Clock->SetMissionSeconds(220.0 * DaySeconds);
        // The bound on Waited keeps the loop finite: the steps reach 88800 s after 148 advances,
        // past one sol of 88775.244 s, and the assertion ends the wait.
        for (double Waited = 0.0; Clock->GetEarthPosition().ElevationDeg <= 20.0; Waited += 600.0)
        {
            ASSERT_LT(Waited, SolSeconds);
            Clock->AdvanceBy(600.0, FText::GetEmpty());
        }
        // The reset has to come before the three settings below, since it also forgets that the
        // antenna is installed.
        Comms->ResetComms();
        Comms->SetRelayAvailable(false);
        Comms->SetAntennaInstalled(true);
        AimAtEarth();
    }

    // Aims once, at where the Earth is now. As the clock moves on the Earth drifts away from this
    // direction, so a test that needs the dish on target later must call it again.
    void AimAtEarth()
    {
        const FVlSkyPosition Earth = Clock->GetEarthPosition();
        Comms->SetAntennaPointing(Earth.AzimuthDeg, Earth.ElevationDeg);
    }

    // Returns the id given by the subsystem, which tests keep for later lookups. The small default
    // size suits tests where transmission time does not matter.
    int32_t Queue(EVlMessagePriority Priority, const char* Tag, double SizeKbit = 8.0)
    {
        return Comms->QueueMessage(Priority, FName("zara_vadev"), FName(Tag), FText::FromString("Asunto"),
                                   FText::FromString("Cuerpo"), SizeKbit);
    }

    // Returns a copy as of this moment, so it has to be called again after the clock moves to see
    // a new state. An unknown id fails the test but still returns a default message.
    FVlCommsMessage Message(int32_t Id) const
    {
        FVlCommsMessage Found;
        EXPECT_TRUE(Comms->GetMessage(Id, Found)) << Id;
        return Found;
    }

    static std::vector<int32_t> Ids(const std::vector<FVlCommsMessage>& Messages)
    {
        std::vector<int32_t> Result;
        for (const FVlCommsMessage& Each : Messages)
        {
            Result.push_back(Each.Id);
        }
        return Result;
    }

    TUniqueObjectPtr<UGameInstance> GameInstance;
    // Both pointers are borrowed from GameInstance and go stale when it is reset; StartGame
    // fetches them again.
    UVlMissionClock* Clock = nullptr;
    UVlCommsSubsystem* Comms = nullptr;
    TUniqueObjectPtr<UVlCommsProbe> Probe;
};

TEST_F(VlCommsSubsystemTest, AntennaAimedAtTheRisenEarthGivesADirectLink)
{
    SetUpDirectLink();
    EXPECT_EQ(Comms->GetLinkMode(), EVlLinkMode::Directo);
    EXPECT_TRUE(Comms->IsPointingLocked());
    EXPECT_NEAR(Comms->GetPointingErrorDeg(), 0.0, 1e-6);
    EXPECT_NEAR(Comms->GetSignalQuality(), 1.0, 1e-9);
    EXPECT_GT(Comms->GetDataRateKbps(), 0.0);
    // The bounds are 3 and 22 minutes, about the shortest and longest light time between Mars and
    // the Earth.
    EXPECT_GE(Comms->GetOneWayDelaySeconds(), 180.0);
    EXPECT_LE(Comms->GetOneWayDelaySeconds(), 1320.0);
    // Has to be fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(Probe->LinkChanges.empty());
    EXPECT_EQ(Probe->LinkChanges.back().second, EVlLinkMode::Directo);

    // The advance listener follows the Earth down: once it sets, the direct link is gone.
    for (double Waited = 0.0; Clock->GetEarthPosition().ElevationDeg > 5.0; Waited += 600.0)
    {
        ASSERT_LT(Waited, SolSeconds);
        Clock->AdvanceBy(600.0, FText::GetEmpty());
    }
    // The relay is off, so there is nothing to fall back on. The loop ends at 5 degrees or lower
    // and nothing re-aims the dish, which was set above 20, so the pointing is also more than 15
    // degrees out by now.
    EXPECT_EQ(Comms->GetLinkMode(), EVlLinkMode::SinEnlace);
}

TEST_F(VlCommsSubsystemTest, MessageArrivesWhenMissionTimeReachesItsArrival)
{
    SetUpDirectLink();
    const int32_t Id = Queue(EVlMessagePriority::Telemetria, "telemetria_1");
    EXPECT_EQ(Message(Id).State, EVlMessageState::EnCola);
    ASSERT_TRUE(Comms->SendNext());

    const FVlCommsMessage Sent = Message(Id);
    EXPECT_EQ(Sent.State, EVlMessageState::EnVuelo);
    EXPECT_NEAR(Sent.ArrivesAt - Sent.SentAt, Sent.OneWayDelaySeconds, 1e-6);
    EXPECT_NEAR(Sent.OneWayDelaySeconds, Clock->GetOneWayLightDelaySeconds(), 1e-9);
    // Counted from the present to the arrival, so it covers the time spent transmitting as well as
    // the light time.
    EXPECT_NEAR(Comms->GetSecondsUntilArrival(Id), Sent.ArrivesAt - Clock->GetMissionSeconds(), 1e-9);
    EXPECT_EQ(Comms->GetInFlight().size(), 1u);

    // Stops half a second short to show that delivery is not early; the next advance covers
    // exactly the rest.
    Clock->AdvanceTo(Sent.ArrivesAt - 0.5, FText::GetEmpty());
    EXPECT_FALSE(Comms->HasArrived(FName("telemetria_1")));
    Clock->AdvanceBy(0.5, FText::GetEmpty());
    EXPECT_TRUE(Comms->HasArrived(FName("telemetria_1")));
    EXPECT_NEAR(Clock->GetMissionSeconds(), Sent.ArrivesAt, 1e-4);
    // Comparing the whole list also proves that the arrival was announced just once.
    EXPECT_EQ(Probe->Arrived, std::vector<int32_t>{Id});
    EXPECT_TRUE(Probe->bArrivedAsDelivered);
    // Once delivered, a message has no time left to count, and -1 says so; 0 would read as
    // arriving now.
    EXPECT_EQ(Comms->GetSecondsUntilArrival(Id), -1.0);
    EXPECT_TRUE(Comms->GetInFlight().empty());
}

TEST_F(VlCommsSubsystemTest, OutboxSendsMostUrgentFirstThenOldest)
{
    SetUpDirectLink();
    std::vector<int32_t> Queued;
    for (const EVlMessagePriority Priority :
         {EVlMessagePriority::Personal, EVlMessagePriority::Ciencia, EVlMessagePriority::Emergencia,
          EVlMessagePriority::Telemetria, EVlMessagePriority::Ciencia})
    {
        Queued.push_back(Queue(Priority, "lote"));
        // Spaces the messages in time, so that the two of equal priority have a clear older and
        // newer one.
        Clock->AdvanceBy(10.0, FText::GetEmpty());
    }
    // Emergency, telemetry, the two science messages in the order they were queued, then personal.
    // Index 1 comes before 4 only because it is older.
    const std::vector<int32_t> Expected = {Queued[2], Queued[3], Queued[1], Queued[4], Queued[0]};
    EXPECT_EQ(Ids(Comms->GetOutbox()), Expected);
    EXPECT_EQ(Probe->Queued, Queued);

    // Each call sends one message, and the false that ends the loop means the outbox is empty, as
    // the link holds throughout.
    while (Comms->SendNext())
    {
    }
    EXPECT_EQ(Probe->Sent, Expected);
    EXPECT_TRUE(Comms->GetOutbox().empty());
    EXPECT_FALSE(Comms->SendNext());
    EXPECT_EQ(Comms->SendAll(), 0);
}

TEST_F(VlCommsSubsystemTest, TransmissionsFollowOneAnother)
{
    SetUpDirectLink();
    // All three share one priority, so the large one goes first and the others have to wait for
    // it.
    const int32_t First = Queue(EVlMessagePriority::Ciencia, "grande", 800.0);
    const int32_t Empty = Queue(EVlMessagePriority::Ciencia, "vacio", 0.0);
    const int32_t Negative = Queue(EVlMessagePriority::Ciencia, "negativo", -50.0);
    EXPECT_EQ(Message(Negative).SizeKbit, 0.0);
    EXPECT_EQ(Comms->SendAll(), 3);

    const double Now = Clock->GetMissionSeconds();
    // SentAt is the end of the transmission, not its start: now plus size divided by rate.
    EXPECT_NEAR(Message(First).SentAt, Now + 800.0 / Comms->GetDataRateKbps(), 1e-9);
    // A message of no size adds 0 seconds to the end of the one before, so the times match
    // exactly. A negative size is stored as 0; kept as it was, it would put SentAt before the
    // previous message's end.
    EXPECT_EQ(Message(Empty).SentAt, Message(First).SentAt);
    EXPECT_EQ(Message(Negative).SentAt, Message(First).SentAt);
}

TEST_F(VlCommsSubsystemTest, PointingWrapsAzimuthAndClampsElevation)
{
    struct FCase
    {
        double Azimuth, Elevation, ExpectedAzimuth, ExpectedElevation;
        const char* Why;
    };
    // Azimuth wraps into 0 up to but not including 360, and elevation is clamped to -10 through
    // 90. For example, -725 plus three turns of 360 gives 355. In the last row, adding 360 to
    // -1e-18 rounds to exactly 360.0 in a double, so a wrap that stops there leaves the range.
    const FCase Cases[] = {
        {-30.0, 120.0, 330.0, 90.0, "one turn back, elevation above the zenith"},
        {370.0, -20.0, 10.0, -10.0, "one turn on, elevation below the stop"},
        {-725.0, 45.0, 355.0, 45.0, "two turns back still lands in range"},
        {720.0, 0.0, 0.0, 0.0, "whole turns give north"},
        {-1e-18, 5.0, 0.0, 5.0, "a hair below north is north, never 360"},
    };
    for (const FCase& Case : Cases)
    {
        Comms->SetAntennaPointing(Case.Azimuth, Case.Elevation);
        const FVlSkyPosition Pointing = Comms->GetAntennaPointing();
        EXPECT_NEAR(Pointing.AzimuthDeg, Case.ExpectedAzimuth, 1e-9) << Case.Why;
        EXPECT_GE(Pointing.AzimuthDeg, 0.0) << Case.Why;
        EXPECT_LT(Pointing.AzimuthDeg, 360.0) << Case.Why;
        EXPECT_EQ(Pointing.ElevationDeg, Case.ExpectedElevation) << Case.Why;
    }
}

TEST_F(VlCommsSubsystemTest, HighGainLockLinksWhateverThePointing)
{
    SetUpDirectLink();
    // Points away from the Earth and down to the stop. With the Earth above 20 degrees, that is at
    // least 100 degrees off target.
    Comms->SetAntennaPointing(Clock->GetEarthPosition().AzimuthDeg + 180.0, -10.0);
    EXPECT_NE(Comms->GetLinkMode(), EVlLinkMode::Directo);
    EXPECT_FALSE(Comms->IsPointingLocked());
    EXPECT_EQ(Comms->GetSignalQuality(), 0.0);

    Comms->SetHighGainLocked(true);
    // The lock makes the error count as zero although the dish has not been turned.
    EXPECT_EQ(Comms->GetPointingErrorDeg(), 0.0);
    EXPECT_EQ(Comms->GetLinkMode(), EVlLinkMode::Directo);

    // The lock stands in for aiming only; without an antenna there is still no direct link.
    Comms->SetAntennaInstalled(false);
    EXPECT_NE(Comms->GetLinkMode(), EVlLinkMode::Directo);
}

TEST_F(VlCommsSubsystemTest, LinkModeFollowsConjunctionRelayAndAntenna)
{
    // A moment of some sol with the relay at apoapsis over the base.
    const double RelayUp = std::floor(300.0 * DaySeconds / SolSeconds) * SolSeconds + 44278.0;
    struct FCase
    {
        double Seconds;
        bool bRelay;
        EVlLinkMode Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {RelayUp, true, EVlLinkMode::Rele, "no antenna, relay overhead"},
        {RelayUp, false, EVlLinkMode::SinEnlace, "no antenna, relay off"},
        {479.0 * DaySeconds, true, EVlLinkMode::Conjuncion, "the Sun between the planets"},
    };
    for (const FCase& Case : Cases)
    {
        Clock->SetMissionSeconds(Case.Seconds);
        Comms->SetRelayAvailable(Case.bRelay);
        EXPECT_EQ(Comms->GetLinkMode(), Case.Expected) << Case.Why;
    }

    Clock->SetMissionSeconds(RelayUp);
    Comms->SetRelayAvailable(true);
    EXPECT_TRUE(Comms->IsRelayVisible());
    EXPECT_EQ(Comms->GetDataRateKbps(), 1024.0);
    // Subtracting the plain light time leaves the detour through the relay. Light covers about
    // 35400 km in 0.118 s.
    const double RelayLegSeconds = Comms->GetOneWayDelaySeconds() - Clock->GetOneWayLightDelaySeconds();
    EXPECT_NEAR(RelayLegSeconds, 0.118, 0.02);

    // A message through the relay carries the relay leg too.
    const int32_t Id = Queue(EVlMessagePriority::Emergencia, "por_rele");
    ASSERT_TRUE(Comms->SendNext());
    EXPECT_NEAR(Message(Id).OneWayDelaySeconds, Comms->GetOneWayDelaySeconds(), 1e-9);

    // Four changes and no more: setting a time or a relay flag that leaves the mode as it was
    // announces nothing. The last entry comes from the return to RelayUp after the table.
    const std::vector<std::pair<EVlLinkMode, EVlLinkMode>> Expected = {
        {EVlLinkMode::SinEnlace, EVlLinkMode::Rele},  {EVlLinkMode::Rele, EVlLinkMode::SinEnlace},
        {EVlLinkMode::SinEnlace, EVlLinkMode::Conjuncion}, {EVlLinkMode::Conjuncion, EVlLinkMode::Rele}};
    EXPECT_EQ(Probe->LinkChanges, Expected);
}

TEST_F(VlCommsSubsystemTest, HelpFromEarthArrivesAfterTheTeamAndTheLightTime)
{
    Clock->SetMissionSeconds(230.0 * DaySeconds);
    const double Now = Clock->GetMissionSeconds();
    // Mail from the Earth skips the outbox and is in flight at once, though its SentAt lies 600 s
    // ahead, when the team has its answer. The sent event goes out during this call.
    const int32_t Id = Comms->SendFromEarth(EVlMessagePriority::Ciencia, FName("dazire_di_rizur"), FName("ayuda"),
                                            FText::FromString("Ayuda"), FText::FromString("Pista"), 600.0);
    const FVlCommsMessage Sent = Message(Id);
    EXPECT_EQ(Sent.Direction, EVlMessageDirection::TierraAMarte);
    EXPECT_EQ(Sent.State, EVlMessageState::EnVuelo);
    EXPECT_EQ(Sent.SentAt, Now + 600.0);
    EXPECT_NEAR(Sent.ArrivesAt, Now + 600.0 + Clock->GetOneWayLightDelaySeconds(), 1e-9);
    EXPECT_EQ(Probe->Sent, std::vector<int32_t>{Id});
    EXPECT_TRUE(Comms->GetOutbox().empty());

    Clock->AdvanceBy(Sent.ArrivesAt - Now, FText::GetEmpty());
    EXPECT_TRUE(Comms->HasArrived(FName("ayuda")));
    EXPECT_EQ(Message(Id).State, EVlMessageState::Entregado);

    // An answer that takes no time still travels the light time.
    const int32_t Quick = Comms->SendFromEarth(EVlMessagePriority::Ciencia, FName(), FName("rapida"), FText(), FText(), -90.0);
    // The negative preparation time counts as 0, so the message does not leave 90 s in the past.
    EXPECT_EQ(Message(Quick).SentAt, Clock->GetMissionSeconds());
}

TEST_F(VlCommsSubsystemTest, EqualArrivalsComeOutInIdOrder)
{
    FVlCommsSaveState State;
    State.NextId = 10;
    // The ids are stored out of order on purpose, so neither the file order nor the arrival time
    // alone can give the expected result.
    for (const int32_t Id : {7, 3, 5})
    {
        FVlCommsMessage InFlight;
        InFlight.Id = Id;
        InFlight.Direction = EVlMessageDirection::TierraAMarte;
        InFlight.State = EVlMessageState::EnVuelo;
        InFlight.SentAt = 100.0;
        InFlight.ArrivesAt = 900.0;
        State.Messages.push_back(InFlight);
    }
    ASSERT_TRUE(Comms->LoadSectionJson(VlRecord::ToJsonString(State)));
    EXPECT_EQ(Ids(Comms->GetInFlight()), (std::vector<int32_t>{3, 5, 7}));
    // One advance passes all three arrivals together, which leaves the id to settle the order.
    Clock->AdvanceTo(1000.0, FText::GetEmpty());
    EXPECT_EQ(Probe->Arrived, (std::vector<int32_t>{3, 5, 7}));
}

TEST_F(VlCommsSubsystemTest, RestoredMessageAlreadyDueArrivesAtTheNextAdvance)
{
    Clock->SetMissionSeconds(5000.0);
    FVlCommsSaveState State;
    State.NextId = 3;
    FVlCommsMessage Due;
    Due.Id = 1;
    Due.Tag = FName("atrasado");
    Due.State = EVlMessageState::EnVuelo;
    Due.SentAt = 1000.0;
    Due.ArrivesAt = 2000.0;
    FVlCommsMessage Delivered = Due;
    Delivered.Id = 2;
    Delivered.Tag = FName("leido");
    Delivered.State = EVlMessageState::Entregado;
    State.Messages = {Due, Delivered};
    ASSERT_TRUE(Comms->LoadSectionJson(VlRecord::ToJsonString(State)));
    // Loading alone delivers nothing, though the message fell due 3000 s ago. Delivery waits for
    // the clock to move, so listeners hear of it by the usual path.
    EXPECT_FALSE(Comms->HasArrived(FName("atrasado")));
    EXPECT_TRUE(Probe->Arrived.empty());

    Clock->AdvanceBy(1.0, FText::GetEmpty());
    EXPECT_TRUE(Comms->HasArrived(FName("atrasado")));
    EXPECT_EQ(Probe->Arrived, std::vector<int32_t>{1}); // the delivered one is not announced again
}

TEST_F(VlCommsSubsystemTest, ResetKeepsTheTransmitterPowerAndForgetsTheRest)
{
    SetUpDirectLink();
    Queue(EVlMessagePriority::Personal, "pendiente");
    ASSERT_TRUE(Comms->SendNext());
    FVlCommsSaveState Saved;
    ASSERT_TRUE(VlRecord::FromJsonString(Comms->SaveSectionJson(), Saved));
    // Goes through a saved section to change the power. The value must differ from the starting
    // 100, or a reset that restored the default would pass as well.
    Saved.TxPower_W = 40.0;
    ASSERT_TRUE(Comms->LoadSectionJson(VlRecord::ToJsonString(Saved)));

    Comms->ResetComms();
    EXPECT_EQ(Comms->GetTxPowerW(), 40.0);
    EXPECT_TRUE(Comms->GetLog().empty());
    EXPECT_FALSE(Comms->IsAntennaInstalled());
    // Numbering starts again at 1, which is possible because the log was emptied along with the
    // counter.
    EXPECT_EQ(Queue(EVlMessagePriority::Personal, "nuevo"), 1);

    // The delivery of the message sent before the reset is gone with it.
    Clock->AdvanceBy(2.0 * DaySeconds, FText::GetEmpty());
    EXPECT_TRUE(Probe->Arrived.empty());
}

TEST_F(VlCommsSubsystemTest, SectionKeepsItsKeysAndRefusesUnreadableText)
{
    EXPECT_EQ(Comms->GetSaveId(), FName("comunicaciones"));
    EXPECT_EQ(Comms->GetRestoreOrder(), 30);
    Queue(EVlMessagePriority::Ciencia, "muestra");
    const std::string Section = Comms->SaveSectionJson();
    // Finding the text at position 0 fixes the start of the section: the key names, their order,
    // and the priority written by name and not as a number.
    EXPECT_EQ(Section.find("{\"messages\":[{\"id\":1,\"priority\":\"Ciencia\""), 0u) << Section;
    for (const char* Key : {"\"nextId\":2", "\"bAntennaInstalled\":false", "\"txPower_W\":100"})
    {
        EXPECT_NE(Section.find(Key), std::string::npos) << Key;
    }

    // The first text is an array where an object is expected, the second has a state name that
    // does not exist. Both are refused whole, and the queued message stays as it was.
    EXPECT_FALSE(Comms->LoadSectionJson("[]"));
    EXPECT_FALSE(Comms->LoadSectionJson("{\"messages\":[{\"state\":\"Perdido\"}]}"));
    EXPECT_EQ(Comms->SaveSectionJson(), Section);

    ASSERT_TRUE(Comms->LoadSectionJson(Section));
    EXPECT_EQ(Comms->SaveSectionJson(), Section);
}

// A refusal must leave the current state untouched, which comparing the saved text before and
// after shows. The check without loading has to give the same answer as the load itself.
TEST_F(VlCommsSubsystemTest, SectionWithRepeatedIdsOrNumbersOutOfRangeIsRefused)
{
    Queue(EVlMessagePriority::Ciencia, "muestra");
    const std::string Kept = Comms->SaveSectionJson();
    const std::string Queued = R"({"id":4,"state":"EnCola","tag":"a"})";
    const struct
    {
        const char* Why;
        std::string Section;
    } Cases[] = {
        {"two messages with one id", "{\"messages\":[" + Queued + "," + Queued + "],\"nextId\":9}"},
        {"the largest id", R"({"messages":[{"id":2147483647}]})"},
        {"a NaN arrival", R"({"messages":[{"id":1,"state":"EnVuelo","arrivesAt":null}]})"},
        {"a negative size", R"({"messages":[{"id":1,"sizeKbit":-8}]})"},
        {"an arrival millions of years away", R"({"messages":[{"id":1,"arrivesAt":1e300}]})"},
        {"a NaN delay", R"({"messages":[{"id":1,"oneWayDelaySeconds":null}]})"},
        {"a NaN pointing", R"({"antennaAzimuthDeg":null})"},
        {"an azimuth of a full turn", R"({"antennaAzimuthDeg":360})"},
        {"an elevation below the dish's travel", R"({"antennaElevationDeg":-45})"},
        {"a NaN transmitter power", R"({"txPower_W":null})"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        EXPECT_FALSE(Comms->CanLoadSectionJson(Case.Section));
        EXPECT_FALSE(Comms->LoadSectionJson(Case.Section));
        EXPECT_EQ(Comms->SaveSectionJson(), Kept);
    }
}

TEST_F(VlCommsSubsystemTest, NextIdBehindTheLoadedIdsIsRaisedPastThem)
{
    SetUpDirectLink();
    // The section carries the lock, so the link holds without a pointing in the text. Its nextId
    // of 1 lies behind both loaded ids and is raised to one past the largest, 7 + 1 = 8; counting
    // on from 1 would in time give out 3 again.
    ASSERT_TRUE(Comms->LoadSectionJson(
        R"({"messages":[{"id":7,"state":"EnCola","tag":"a"},{"id":3,"state":"EnCola","tag":"b"}],"nextId":1,)"
        R"("bAntennaInstalled":true,"bHighGainLocked":true})"));
    const int32_t Added = Queue(EVlMessagePriority::Ciencia, "c");
    EXPECT_EQ(Added, 8);
    EXPECT_EQ(Comms->SendAll(), 3);
    EXPECT_TRUE(Comms->GetOutbox().empty());
    for (const int32_t Id : {3, 7, 8})
    {
        EXPECT_EQ(Message(Id).State, EVlMessageState::EnVuelo) << Id;
    }
}

// Queues another message whenever one is sent, as a listener of the outbox might.
class UVlQueueOnSend : public UObject
{
    VL_OBJECT_BODY(UVlQueueOnSend, UObject)
public:
    // Borrowed, and must be set before the first message is sent, since HandleSent uses it
    // unchecked.
    UVlCommsSubsystem* Comms = nullptr;
    void HandleSent(const FVlCommsMessage& Message)
    {
        // The highest priority puts the new message ahead of those still waiting, the hardest case
        // for a loop that empties the outbox.
        Comms->QueueMessage(EVlMessagePriority::Emergencia, FName("zara_vadev"), FName("otra"), FText(), FText(), 1.0);
    }
};

TEST_F(VlCommsSubsystemTest, SendAllEndsEvenWhenSendingQueuesMore)
{
    SetUpDirectLink();
    Queue(EVlMessagePriority::Ciencia, "a");
    Queue(EVlMessagePriority::Ciencia, "b");
    TUniqueObjectPtr<UVlQueueOnSend> Listener = NewObject<UVlQueueOnSend>(nullptr);
    Listener->Comms = Comms;
    Comms->OnMessageSent.AddDynamic(Listener.get(), &UVlQueueOnSend::HandleSent);
    // The number to send is settled by the 2 messages waiting at the start. Each send takes one
    // out and the listener puts one in, so 2 remain; looping until the outbox was empty would not
    // end.
    EXPECT_EQ(Comms->SendAll(), 2);
    EXPECT_EQ(Comms->GetOutbox().size(), 2u);
}

TEST_F(VlCommsSubsystemTest, WithoutAClockNothingIsSentAndEarthMailIsNotDelayed)
{
    // Replaces the game from SetUp with one that has no clock.
    StartGame({UVlCommsSubsystem::StaticClass()});
    ASSERT_EQ(Clock, nullptr);
    Comms->SetAntennaInstalled(true);
    // A lock would report a pointing error of 0 and hide the answer checked below: 180 degrees,
    // the largest error there is.
    Comms->SetHighGainLocked(false);
    EXPECT_EQ(Comms->GetLinkMode(), EVlLinkMode::SinEnlace);
    EXPECT_EQ(Comms->GetPointingErrorDeg(), 180.0);
    EXPECT_FALSE(Comms->IsEarthAboveHorizon());
    EXPECT_FALSE(Comms->IsRelayVisible());
    EXPECT_EQ(Comms->GetOneWayDelaySeconds(), 0.0);

    Queue(EVlMessagePriority::Emergencia, "socorro");
    EXPECT_FALSE(Comms->SendNext());
    // A failed send leaves the message in the outbox, so it can go once there is a link.
    EXPECT_EQ(Comms->GetOutbox().size(), 1u);

    const int32_t Id = Comms->SendFromEarth(EVlMessagePriority::Ciencia, FName(), FName("eco"), FText(), FText(), 30.0);
    // With no clock the present counts as 0 and the light time as 0, so only the 30 s of
    // preparation remain.
    EXPECT_EQ(Message(Id).ArrivesAt, 30.0);
    EXPECT_EQ(Message(Id).OneWayDelaySeconds, 0.0);
    EXPECT_FALSE(Comms->HasArrived(FName("eco")));
}

TEST_F(VlCommsSubsystemTest, UnknownIdsAreReportedAsMissing)
{
    FVlCommsMessage Out;
    Out.Id = 42;
    EXPECT_FALSE(Comms->GetMessage(99, Out));
    // A failed lookup leaves the caller's message as it was, so the return value has to be checked
    // before Out is used.
    EXPECT_EQ(Out.Id, 42);
    EXPECT_EQ(Comms->GetSecondsUntilArrival(99), -1.0);
    const int32_t Queued = Queue(EVlMessagePriority::Ciencia, "en_cola");
    // The same -1 serves for an unknown id and for a message still in the outbox, so it cannot
    // tell the two apart.
    EXPECT_EQ(Comms->GetSecondsUntilArrival(Queued), -1.0);
    EXPECT_NEAR(Comms->GetBeamWidthDeg(), 2.4983, 1e-4);
}
} // namespace
