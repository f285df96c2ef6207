#include "Platform/Json/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace RecordTest
{
VL_ENUM(EVlTestMood, Atento, Curioso, Alerta);

struct FVlTestEntry
{
    int32_t Sol = 0;
    double Value = 0.0;
    VL_RECORD(FVlTestEntry, Sol, Value)
};

struct FVlTestState
{
    int32_t NextID = 1;
    bool bAntennaInstalled = false;
    float TimeScale = 1.0f;
    double MissionSeconds = 0.0;
    int64_t BigCount = 0;
    uint8_t SmallCount = 0;
    std::string Tag = "base";
    EVlTestMood Mood = EVlTestMood::Curioso;
    std::vector<double> Times;
    std::vector<FVlTestEntry> History;
    std::map<std::string, std::string> Variables;
    std::unordered_map<std::string, double> Bonds;
    std::map<EVlTestMood, int32_t> MoodCounts;
    FVlTestEntry Last{7, 1.5};
    FName ChapterId;
    std::vector<FName> Finished;
    std::map<FName, FName> Decisions;
    FText Description;
    FDateTime SavedAtUtc;
    std::map<FName, FText> Titles;
    VL_RECORD(FVlTestState, NextID, bAntennaInstalled, TimeScale, MissionSeconds, BigCount, SmallCount, Tag, Mood,
              Times, History, Variables, Bonds, MoodCounts, Last, ChapterId, Finished, Decisions, Description,
              SavedAtUtc, Titles)
};

FVlTestState MakeFullState()
{
    FVlTestState State;
    State.NextID = -42;
    State.bAntennaInstalled = true;
    State.TimeScale = 0.1f;
    State.MissionSeconds = 88775.244;
    State.BigCount = 9007199254740993LL;
    State.SmallCount = 255;
    State.Tag = "Señal \"ñ\"\n";
    State.Mood = EVlTestMood::Alerta;
    State.Times = {0.5, -1e-9, 3.0};
    State.History = {{1, 2.25}, {2, 0.0}};
    State.Variables = {{"c12_kit", "1"}, {"a", ""}};
    State.Bonds = {{"zeta", 1.0}, {"alfa", 2.0}, {"mu", 3.0}};
    State.MoodCounts = {{EVlTestMood::Atento, 2}};
    State.Last = {3, -4.5};
    State.ChapterId = FName("Cap24");
    State.Finished = {FName("cap12"), NAME_None};
    State.Decisions = {{FName("d_orden"), FName("Emergencia")}};
    State.Description = FText::FromString("Capítulo 24 · c24_inicio");
    State.SavedAtUtc = FDateTime(2044, 1, 9, 12, 30, 5, 250);
    State.Titles = {{FName("cap12"), FText::FromString("La antena")}};
    return State;
}
} // namespace RecordTest

namespace
{
using namespace RecordTest;

TEST(JsonRecord, KeysLowerTheFirstLetterAndWriteIdAsId)
{
    EXPECT_EQ(VlRecord::JsonKey("NextId"), "nextId");
    EXPECT_EQ(VlRecord::JsonKey("NextID"), "nextId");
    EXPECT_EQ(VlRecord::JsonKey("bAntennaInstalled"), "bAntennaInstalled");
    EXPECT_EQ(VlRecord::JsonKey("LaunchJD"), "launchJD");
    EXPECT_EQ(VlRecord::JsonKey("EventIDs"), "eventIds");
    EXPECT_EQ(VlRecord::JsonKey("Dose_mSv"), "dose_mSv");
}

TEST(JsonRecord, WritesOneMemberPerFieldInDeclarationOrder)
{
    EXPECT_EQ(VlRecord::ToJsonString(FVlTestState{}),
              R"({"nextId":1,"bAntennaInstalled":false,"timeScale":1.0,"missionSeconds":0.0,"bigCount":0,)"
              R"("smallCount":0,"tag":"base","mood":"Curioso","times":[],"history":[],"variables":{},"bonds":{},)"
              R"("moodCounts":{},"last":{"sol":7,"value":1.5},"chapterId":"","finished":[],"decisions":{},"description":"",)"
              R"("savedAtUtc":"0001-01-01T00:00:00.000Z","titles":{}})");
}

TEST(JsonRecord, EveryKindRoundTripsTextExactly)
{
    const std::string Text = VlRecord::ToJsonString(MakeFullState());
    FVlTestState Loaded;
    ASSERT_TRUE(VlRecord::FromJsonString(Text, Loaded));
    EXPECT_EQ(VlRecord::ToJsonString(Loaded), Text);

    EXPECT_EQ(Loaded.NextID, -42);
    EXPECT_EQ(Loaded.TimeScale, 0.1f);
    EXPECT_EQ(Loaded.BigCount, 9007199254740993LL);
    EXPECT_EQ(Loaded.Tag, "Señal \"ñ\"\n");
    EXPECT_EQ(Loaded.Mood, EVlTestMood::Alerta);
    ASSERT_EQ(Loaded.History.size(), 2u);
    EXPECT_DOUBLE_EQ(Loaded.History[0].Value, 2.25);
    EXPECT_EQ(Loaded.Bonds.at("zeta"), 1.0);
    EXPECT_EQ(Loaded.MoodCounts.at(EVlTestMood::Atento), 2);
    EXPECT_EQ(Loaded.Last.Sol, 3);
    EXPECT_EQ(Loaded.ChapterId, FName("cap24"));
    ASSERT_EQ(Loaded.Finished.size(), 2u);
    EXPECT_TRUE(Loaded.Finished[1].IsNone());
    EXPECT_EQ(Loaded.Decisions.at(FName("D_ORDEN")), FName("emergencia"));
    EXPECT_EQ(Loaded.Description.ToString(), "Capítulo 24 · c24_inicio");
    EXPECT_EQ(Loaded.SavedAtUtc, FDateTime(2044, 1, 9, 12, 30, 5, 250));
    EXPECT_EQ(Loaded.Titles.at(FName("cap12")).ToString(), "La antena");
    EXPECT_NE(Text.find(R"("savedAtUtc":"2044-01-09T12:30:05.250Z")"), std::string::npos);
    // Unordered maps are written sorted so equal content gives equal text.
    EXPECT_NE(Text.find(R"("bonds":{"alfa":2.0,"mu":3.0,"zeta":1.0})"), std::string::npos);
    EXPECT_NE(Text.find(R"("timeScale":0.1,)"), std::string::npos);
}

TEST(JsonRecord, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored)
{
    FVlTestState Loaded = MakeFullState();
    ASSERT_TRUE(VlRecord::FromJsonString(R"({"NEXTID":5,"somethingElse":[1,2],"last":{"value":9}})", Loaded));
    EXPECT_EQ(Loaded.NextID, 5);
    EXPECT_EQ(Loaded.Tag, "base");
    EXPECT_EQ(Loaded.Mood, EVlTestMood::Curioso);
    EXPECT_TRUE(Loaded.Variables.empty());
    EXPECT_EQ(Loaded.Last.Sol, 7) << "a nested record keeps the outer record's default for absent members";
    EXPECT_EQ(Loaded.Last.Value, 9.0);
}

TEST(JsonRecord, EnumeratorsReadFromShortFullOrIndexForm)
{
    struct FCase
    {
        const char* Text;
        EVlTestMood Expected;
    };
    const FCase Cases[] = {
        {R"({"mood":"Atento"})", EVlTestMood::Atento},
        {R"({"mood":"alerta"})", EVlTestMood::Alerta},
        {R"({"mood":"EVlTestMood::Atento"})", EVlTestMood::Atento},
        {R"({"mood":2})", EVlTestMood::Alerta},
    };
    for (const FCase& Case : Cases)
    {
        FVlTestState Loaded;
        ASSERT_TRUE(VlRecord::FromJsonString(Case.Text, Loaded)) << Case.Text;
        EXPECT_EQ(Loaded.Mood, Case.Expected) << Case.Text;
    }
}

TEST(JsonRecord, TextThatDoesNotConvertChangesNothing)
{
    struct FCase
    {
        std::string Text;
        const char* Why;
    };
    const std::vector<FCase> Cases = {
        {"not json", "not JSON"},
        {"", "empty"},
        {"[1,2]", "an array, not an object"},
        {"\"text\"", "a string root"},
        {R"({"nextId":"5"})", "a string where an integer belongs"},
        {R"({"nextId":1.5})", "a fraction where an integer belongs"},
        {R"({"nextId":3000000000})", "out of int32 range"},
        {R"({"smallCount":256})", "out of uint8 range"},
        {R"({"smallCount":-1})", "negative into unsigned"},
        {R"({"bAntennaInstalled":1})", "a number where a bool belongs"},
        {R"({"tag":5})", "a number where a string belongs"},
        {R"({"missionSeconds":"1"})", "a string where a double belongs"},
        {R"({"mood":"Dormido"})", "an unknown enumerator"},
        {R"({"mood":3})", "an enumerator index out of range"},
        {R"({"mood":-1})", "a negative enumerator index"},
        {R"({"times":{}})", "an object where an array belongs"},
        {R"({"times":[1,"x"]})", "one bad array element"},
        {R"({"history":[{"sol":"1"}]})", "a bad member of a nested record in an array"},
        {R"({"variables":[]})", "an array where a map belongs"},
        {R"({"moodCounts":{"Nadie":1}})", "a map key that is no enumerator"},
        {R"({"last":3})", "a number where a record belongs"},
        {R"({"chapterId":7})", "a number where a name belongs"},
        {R"({"savedAtUtc":"ayer"})", "a date-time that does not parse"},
        {R"({"description":null})", "null where a text belongs"},
        {"{\"times\":" + std::string(200, '[') + std::string(200, ']') + "}", "nested too deeply"},
    };
    for (const FCase& Case : Cases)
    {
        FVlTestState Loaded = MakeFullState();
        const std::string Before = VlRecord::ToJsonString(Loaded);
        const bool bConverted = VlRecord::FromJsonString(Case.Text, Loaded);
        EXPECT_FALSE(bConverted) << Case.Why;
        EXPECT_EQ(VlRecord::ToJsonString(Loaded), Before) << Case.Why;
    }
}

TEST(JsonRecord, NonFiniteNumbersSurviveAsNaN)
{
    FVlTestState State;
    State.MissionSeconds = std::numeric_limits<double>::infinity();
    State.TimeScale = std::numeric_limits<float>::quiet_NaN();
    const std::string Text = VlRecord::ToJsonString(State);
    EXPECT_NE(Text.find(R"("timeScale":null,"missionSeconds":null)"), std::string::npos);
    FVlTestState Loaded;
    ASSERT_TRUE(VlRecord::FromJsonString(Text, Loaded));
    EXPECT_TRUE(std::isnan(Loaded.MissionSeconds));
    EXPECT_TRUE(std::isnan(Loaded.TimeScale));
    EXPECT_EQ(VlRecord::ToJsonString(Loaded), Text);
}

TEST(JsonRecord, IntegralNumbersWrittenAsFloatsStillReadAsIntegers)
{
    FVlTestState Loaded;
    ASSERT_TRUE(VlRecord::FromJsonString(R"({"nextId":3.0,"smallCount":2e2})", Loaded));
    EXPECT_EQ(Loaded.NextID, 3);
    EXPECT_EQ(Loaded.SmallCount, 200);
}
} // namespace
