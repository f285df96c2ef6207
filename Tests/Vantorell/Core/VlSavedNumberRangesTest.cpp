// Numbers read back from saved sections: a NaN (saved as null) or a value far outside its field's
// range makes the whole section unreadable, so the service keeps its state and a load reports it.

#include <gtest/gtest.h>

#include <string>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Json/Json.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSaveable.h"

namespace
{
// Starts the services that the game itself lists, so the range checks tried here are those of the
// real sections. SetUp gives them enough content for the paths in the case table to exist: a
// scenario with stocks, crew and loads, a scheduled event and a queued message.
class VlSavedNumberRangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init(VlGameServices::GetServiceClasses());
        UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
        Clock->SetMissionSeconds(Clock->GetSolStartSeconds(18) + 3600.0);
        ASSERT_TRUE(GetResourceSubsystem(GameInstance.get())->LoadScenario(VlNames::Chapter::Cap24));
        // Provides entry 0 of the event times that a case damages. Being 600 seconds ahead, it is
        // still waiting when the section is written.
        Clock->ScheduleAt(Clock->GetMissionSeconds() + 600.0, "aviso");
        UVlCommsSubsystem* Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>();
        // Provides message 0, whose queueing time is damaged in another case.
        Comms->QueueMessage(EVlMessagePriority::Ciencia, "zara_vadev", "muestra", FText(), FText(), 8.0);
    }

    void TearDown() override
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    // Searches the gathered services by id and returns null when none matches, which the caller
    // asserts against. The service stays owned by the game instance.
    IVlSaveable* Service(const char* SectionId) const
    {
        for (IVlSaveable* Saveable : VlSaveable::GatherSaveables(GameInstance.get()))
        {
            if (Saveable->GetSaveId() == FName(SectionId))
            {
                return Saveable;
            }
        }
        return nullptr;
    }

    FLogCapture Quiet{false};
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> GameInstance;
};

// Each case damages one value in a section that the service has just written. The rest of the text
// is known to be readable, so a refusal can come only from that value.
TEST_F(VlSavedNumberRangesTest, ANumberOutOfItsRangeMakesTheSectionUnreadable)
{
    struct FCase
    {
        const char* Section;
        const char* Pointer; // the member changed in the service's own section
        const char* Value;   // JSON
        const char* Why;
    };
    // Values are parsed as JSON before they are put in, so a case can use null or a whole list as
    // well as a number. Parsing runs with exceptions off because 1e400 is beyond a double, whose
    // limit is about 1.8e308, and must not throw out of the test.
    const FCase Cases[] = {
        {"reloj", "/missionSeconds", "null", "a NaN time never moves again"},
        {"reloj", "/missionSeconds", "1e300", "a sol number beyond any integer"},
        {"reloj", "/timeScale", "null", "a NaN pace never moves the clock"},
        {"reloj", "/timeScale", "-60", "time running backwards"},
        {"reloj", "/launchJD", "null", "a NaN calendar"},
        {"reloj", "/launchJD", "1e300", "a launch beyond any calendar"},
        {"reloj", "/namedEventTimes/0", "null", "an event that never fires"},
        {"recursos", "/stocks/0/value", "null", "oxygen that never runs out"},
        {"recursos", "/stocks/0/value", "-5", "a negative stock"},
        {"recursos", "/stocks/2/capacity", "null", "a NaN capacity"},
        {"recursos", "/stocks/0/history", R"([{"sol":1,"valueAtEnd":null}])", "a NaN day in the history"},
        {"recursos", "/crew/0/dose_mSv", "null", "a dose that never reaches a threshold"},
        {"recursos", "/crew/0/morale", "250", "morale above a hundred"},
        {"recursos", "/loads/0/demand_kW", "null", "a NaN power demand"},
        {"recursos", "/alientoLoadFraction", "2", "the oxygen generator at twice its load"},
        {"recursos", "/rationFactor", "null", "a NaN ration"},
        {"recursos", "/reactorOutput_kW", "1e400", "an infinite reactor"},
        {"clima_espacial", "/anchorMissionSeconds", "null", "events never announced"},
        {"clima_espacial", "/anchorMissionSeconds", "-1e300", "a replay in the year 29228"},
        {"comunicaciones", "/messages/0/createdAt", "null", "a NaN queueing time"},
        {"comunicaciones", "/antennaElevationDeg", "null", "a NaN pointing"},
    };
    for (const FCase& Case : Cases)
    {
        // Names the case in any failure inside the loop, for example "reloj/timeScale = -60: time
        // running backwards".
        SCOPED_TRACE(std::string(Case.Section) + Case.Pointer + " = " + Case.Value + ": " + Case.Why);
        IVlSaveable* Saveable = Service(Case.Section);
        ASSERT_NE(Saveable, nullptr);
        const std::string Kept = Saveable->SaveSectionJson();
        std::optional<VlJson::FValue> Section = VlJson::ParseObject(Kept);
        ASSERT_TRUE(Section.has_value());
        const VlJson::FValue::json_pointer Pointer(Case.Pointer);
        // Catches a path that does not exist. Assigning through it would add a new member instead
        // of damaging a saved one, and the case would test nothing.
        ASSERT_TRUE(Section->contains(Pointer));
        (*Section)[Pointer] = VlJson::FValue::parse(Case.Value, nullptr, false);
        const std::string Damaged = Section->dump();

        // Both calls have to refuse by themselves: a load must not depend on someone having asked
        // CanLoadSectionJson first.
        EXPECT_FALSE(Saveable->CanLoadSectionJson(Damaged));
        EXPECT_FALSE(Saveable->LoadSectionJson(Damaged));
        // Comparing the whole text shows that the refused load changed no saved field, not even
        // those read before the damaged one.
        EXPECT_EQ(Saveable->SaveSectionJson(), Kept);
        // The undamaged text is still accepted, so the refusal was due to the changed value.
        EXPECT_TRUE(Saveable->CanLoadSectionJson(Kept));
    }
}

// Takes a damaged clock section through the save service, where the refusal has to stop the whole
// snapshot and be logged.
TEST_F(VlSavedNumberRangesTest, ASaveWithANaNClockFailsToLoadAndTheClockRunsOn)
{
    UVlSaveSubsystem* Save = GetSaveSubsystem(GameInstance.get());
    UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
    TUniqueObjectPtr<UVlSaveGame> Snapshot = Save->CaptureSnapshot();
    Snapshot->Sections[FName("reloj")] = R"({"missionSeconds":null,"timeScale":null})";
    const double Before = Clock->GetMissionSeconds();

    EXPECT_FALSE(Save->ApplySnapshot(Snapshot.get()));
    EXPECT_TRUE(Quiet.Contains("Guardado: la seccion 'reloj' no se pudo restaurar.", ELogVerbosity::Error));
    // A NaN clock would fail this check and the next, since NaN is neither greater than zero nor
    // equal to Before + 60.
    EXPECT_GT(Clock->AdvanceBy(60.0, FText()), 0.0);
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), Before + 60.0);
}
} // namespace
