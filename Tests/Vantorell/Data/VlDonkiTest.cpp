/*
 * Feeds JSON answers of NASA's DONKI service to VlDonki and checks the FVlSpaceWeatherEvent
 * records that come out. The helpers for times, flare classes and text cuts are tested directly;
 * the rest goes through ParseResponse, which picks the reader by type name and appends to the
 * caller's list. Later tests cover answers that must add nothing, and the record's own trip to
 * JSON and back. Many rows mix in values of the wrong JSON type, which must be skipped or read as
 * missing without losing the rest of the record.
 */
#include "Vantorell/Data/VlDonki.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using FEvents = std::vector<FVlSpaceWeatherEvent>;

// Starts from an empty list and drops the returned count, so tests that check the count or records
// already held call ParseResponse themselves.
FEvents Parse(std::string_view Type, std::string_view Json)
{
    FEvents Events;
    VlDonki::ParseResponse(Type, Json, Events);
    return Events;
}

TEST(VlDonkiTime, ReadsTheServiceTimeForms)
{
    struct FCase
    {
        const char* Text;
        bool bValid;
        FDateTime Expected;
    };
    // The calendar is checked for real: month 13, 29 February 2017, hour 24 and minute 60 are
    // refused. Seconds are cut, not rounded, so 16:06:59.9 stays at 16:06:59 and does not become
    // 16:07:00.
    const FCase Cases[] = {
        {"2017-09-06T12:02Z", true, FDateTime(2017, 9, 6, 12, 2, 0)},
        {"2017-09-10T16:06:00.000Z", true, FDateTime(2017, 9, 10, 16, 6, 0)},
        {"2017-09-10T16:06:59.9Z", true, FDateTime(2017, 9, 10, 16, 6, 59)},   // seconds truncated
        {"  2017-09-06T08:57z  ", true, FDateTime(2017, 9, 6, 8, 57, 0)},     // blanks, lower-case zone
        {"2017-09-06", true, FDateTime(2017, 9, 6)},                          // a day alone is midnight
        {"2017-09-06T14", true, FDateTime(2017, 9, 6, 14, 0, 0)},             // missing minute is 0
        {"2017-09", false, {}},                                               // two date parts
        {"2017-13-01T00:00Z", false, {}},                                     // month 13
        {"2017-02-29T00:00Z", false, {}},                                     // not a leap year
        {"2017-09-06T24:00Z", false, {}},
        {"2017-09-06T23:60Z", false, {}},
        {"2017-09-06T23:59:1e999Z", false, {}},                               // huge seconds
        {"2017-09-06T23:59:-1Z", false, {}},
        {"99999999999-01-01", false, {}},                                     // year beyond 9999
        {"", false, {}},
        {"Z", false, {}},
        {"T", false, {}},
        {"<html>", false, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        // An arbitrary start value that no row expects: it shows that a failed ParseTime leaves
        // its output as it was.
        const FDateTime Untouched(12345);
        FDateTime Utc = Untouched;
        EXPECT_EQ(VlDonki::ParseTime(Case.Text, Utc), Case.bValid);
        EXPECT_EQ(Utc, Case.bValid ? Case.Expected : Untouched);
    }
}

TEST(VlDonkiFlux, ClassLetterGivesTheDecadeAndTheNumberTheFactor)
{
    struct FCase
    {
        const char* ClassType;
        double Flux_WPerM2;
    };
    // The letter sets the decade, from A at 1e-8 to X at 1e-4, and the number multiplies it: X9.3
    // is 9.3 × 1e-4. A missing, zero, negative or overflowing number counts as 1, so "X0" gives
    // 1e-4 and "M-2" gives 1e-5. An unknown letter or no text gives 0, and text after the number
    // is ignored.
    const FCase Cases[] = {
        {"X9.3", 9.3e-4}, {"M2.5", 2.5e-5}, {"C", 1e-6},    {"X0", 1e-4},  {"x2.2", 2.2e-4},
        {"B1.0", 1e-7},   {"A5", 5e-8},     {"", 0.0},      {"Q3", 0.0},   {"M-2", 1e-5},
        {"X1e999", 1e-4}, // an overflowing factor counts as unreadable
        {"C3.4junk", 3.4e-6},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.ClassType);
        EXPECT_NEAR(VlDonki::FlareFluxFromClass(Case.ClassType), Case.Flux_WPerM2, 1e-12);
    }
}

TEST(VlDonkiFlare, ReadsTimesClassFluxAndLinks)
{
    const FEvents Events = Parse("FLR", R"([{
        "flrID": "2017-09-06T11:53:00-FLR-001",
        "instruments": [{"displayName": "GOES15: SEM/XRS 1.0-8.0"}, {"displayName": "other"}],
        "beginTime": "2017-09-06T11:53Z", "peakTime": "2017-09-06T12:02Z", "endTime": "2017-09-06T12:10Z",
        "classType": "X9.3", "sourceLocation": "S09W34", "activeRegionNum": 12673,
        "linkedEvents": [{"activityID": "2017-09-06T12:24:00-CME-001"}, 7, {"other": 1}],
        "link": "https://example.test/FLR/1"}])");
    // ASSERT rather than EXPECT, here and in the tests below: it ends the test before an index
    // reaches past a list that came out too short.
    ASSERT_EQ(Events.size(), 1u);
    const FVlSpaceWeatherEvent& Flare = Events[0];
    EXPECT_EQ(Flare.Kind, EVlSpaceWeatherKind::Fulguracion);
    EXPECT_EQ(Flare.Id, "2017-09-06T11:53:00-FLR-001");
    EXPECT_EQ(Flare.StartUtc, FDateTime(2017, 9, 6, 11, 53, 0));
    EXPECT_EQ(Flare.PeakUtc, FDateTime(2017, 9, 6, 12, 2, 0));
    EXPECT_EQ(Flare.EndUtc, FDateTime(2017, 9, 6, 12, 10, 0));
    EXPECT_EQ(Flare.ClassType, "X9.3");
    EXPECT_NEAR(Flare.FlareFlux_WPerM2, 9.3e-4, 1e-9);
    EXPECT_EQ(Flare.Location, "S09W34");
    // Of several instruments, the first one's displayName is taken.
    EXPECT_EQ(Flare.Instrument, "GOES15: SEM/XRS 1.0-8.0");
    // The bare 7 is dropped, but an object without an activityID still adds an empty id, so the
    // list can hold empty strings.
    EXPECT_EQ(Flare.LinkedIds, (std::vector<std::string>{"2017-09-06T12:24:00-CME-001", ""}));
    EXPECT_EQ(Flare.Link, "https://example.test/FLR/1");
    // Parsing does not place the event in mission time; the field stays at -1.
    EXPECT_EQ(Flare.MissionSeconds, -1.0);
}

TEST(VlDonkiFlare, PeakAndEndNeverPrecedeTheStart)
{
    // Each record breaks the order start ≤ peak ≤ end in its own way. A missing or unreadable peak
    // becomes the start, and a missing end becomes the peak. An end before the peak becomes the
    // peak too, and so does one that lies two days after the start: 9 September 14:20 turns into 7
    // September 14:36.
    const FEvents Events = Parse("FLR", R"([
        {"flrID": "no peak or end", "beginTime": "2017-09-07T14:20Z"},
        {"flrID": "ends two days later", "beginTime": "2017-09-07T14:20Z", "peakTime": "2017-09-07T14:36Z",
         "endTime": "2017-09-09T14:20Z"},
        {"flrID": "ends before its peak", "beginTime": "2017-09-07T14:20Z", "peakTime": "2017-09-07T14:36Z",
         "endTime": "2017-09-07T14:30Z"},
        {"flrID": "unreadable peak", "beginTime": "2017-09-07T14:20Z", "peakTime": "soon",
         "endTime": "2017-09-07T14:55Z"}])");
    ASSERT_EQ(Events.size(), 4u);
    const FDateTime Start(2017, 9, 7, 14, 20, 0);
    const FDateTime Peak(2017, 9, 7, 14, 36, 0);
    EXPECT_EQ(Events[0].PeakUtc, Start);
    EXPECT_EQ(Events[0].EndUtc, Start);
    EXPECT_EQ(Events[1].EndUtc, Peak);
    EXPECT_EQ(Events[2].EndUtc, Peak);
    EXPECT_EQ(Events[3].PeakUtc, Start);
    // A readable end survives an unreadable peak, as 14:55 is not before the start that stands in
    // for the peak.
    EXPECT_EQ(Events[3].EndUtc, FDateTime(2017, 9, 7, 14, 55, 0));
}

TEST(VlDonkiFlare, PeakBeforeTheStartIsTakenAsTheStart)
{
    // A flare of a stored answer whose peak reads earlier than its begin time.
    std::ifstream File(std::string(VL_TEST_DIR) + "/Vantorell/Data/Fixtures/donki_flr_peak_before_start.json");
    const std::string Json((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    const FEvents Events = Parse("FLR", Json);
    // A fixture that can't be opened reads as empty text, which parses to no events, so a missing
    // file also stops here.
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].StartUtc, FDateTime(2026, 10, 24, 6, 30, 0));
    EXPECT_EQ(Events[0].PeakUtc, Events[0].StartUtc);
    // Only the peak is corrected; the end at 06:52 lies after the start and is kept.
    EXPECT_EQ(Events[0].EndUtc, FDateTime(2026, 10, 24, 6, 52, 0));
}

TEST(VlDonkiCme, SpeedIsTheMostAccurateAnalysisElseTheFirstNonZero)
{
    struct FCase
    {
        const char* Rule;
        const char* Analyses;
        double Speed_KmPerS;
    };
    // The walk holds the first non-zero speed until an analysis with a boolean true isMostAccurate
    // replaces it and ends the walk. In the first row 800 is held and then gives way to 1200; in
    // the third, 500 is marked, so the 900 after it is never looked at.
    const FCase Cases[] = {
        {"most accurate wins", R"([{"type": "S"}, {"speed": 800}, {"speed": 1200, "isMostAccurate": true}])", 1200.0},
        {"first non-zero without a most accurate", R"([{"type": "S"}, {"speed": 800}, {"speed": 1200}])", 800.0},
        {"walk stops at the first most accurate",
         R"([{"speed": 500, "isMostAccurate": true}, {"speed": 900, "isMostAccurate": true}])", 500.0},
        {"a text true is not the boolean", R"([{"speed": 800}, {"speed": 1200, "isMostAccurate": "true"}])", 800.0},
        {"non-objects and text speeds skipped", R"([3, "fast", {"speed": "2000"}, {"speed": 650}])", 650.0},
        {"not an array", R"({"speed": 900})", 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        // Analyses is pasted in as raw JSON, so a row may also hold something other than an array.
        // The CME is still recorded then, with speed 0.
        const FEvents Events = Parse(
            "CME", std::string(R"([{"activityID": "c", "startTime": "2017-09-10T16:00Z", "cmeAnalyses": )") +
                       Case.Analyses + "}]");
        ASSERT_EQ(Events.size(), 1u);
        EXPECT_EQ(Events[0].Speed_KmPerS, Case.Speed_KmPerS);
    }
}

TEST(VlDonkiCme, ReadsPlaceLinksAndNote)
{
    const FEvents Events = Parse("cme", R"([{"activityID": "2017-09-10T16:00:00-CME-001",
        "startTime": "2017-09-10T16:00Z", "sourceLocation": "S08W88", "note": "Limb event.",
        "linkedEvents": [{"activityID": "2017-09-10T15:35:00-FLR-001"}], "link": "l"}])");
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Kind, EVlSpaceWeatherKind::Eyeccion);
    EXPECT_EQ(Events[0].Location, "S08W88");
    EXPECT_EQ(Events[0].Note, "Limb event.");
    EXPECT_EQ(Events[0].LinkedIds, std::vector<std::string>{"2017-09-10T15:35:00-FLR-001"});
    EXPECT_EQ(Events[0].Link, "l");
}

TEST(VlDonkiNote, CutCountsCharactersAndNeverSplitsOne)
{
    // 599 ASCII letters then "ñ" (2 bytes) then more: the cut keeps the whole "ñ" as character 600.
    const std::string Body = std::string(599, 'a') + "\xC3\xB1" + "tail";
    const FEvents Events = Parse("notifications", R"([{"messageID": "m", "messageIssueTime": "2017-09-06T12:00Z",
        "messageType": "FLR", "messageBody": ")" + Body + R"(", "messageURL": "u"}])");
    ASSERT_EQ(Events.size(), 1u);
    // The 600 characters take 601 bytes. A cut at 600 bytes would leave a lone 0xC3, which is not
    // valid UTF-8.
    EXPECT_EQ(Events[0].Note, std::string(599, 'a') + "\xC3\xB1");
    // Notifications have no class or link of their own: messageType fills ClassType and messageURL
    // fills Link.
    EXPECT_EQ(Events[0].ClassType, "FLR");
    EXPECT_EQ(Events[0].Link, "u");

    struct FCase
    {
        const char* Rule;
        std::string Text;
        int32_t Max;
        std::string Expected;
    };
    // Max counts characters, not bytes: the four-byte one comes back whole for a Max of 1. Bytes
    // that form no full character count one each, so "ab" plus two bytes of a broken sequence, cut
    // to 3, keeps just the first of them. The literal before "b" is split because a hex escape
    // would otherwise take in the b as a digit.
    const FCase Cases[] = {
        {"short text kept", "hola", 600, "hola"},
        {"three-byte character kept whole", "a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},
        {"four-byte character kept whole", "\xF0\x9F\x9A\x80xyz", 1, "\xF0\x9F\x9A\x80"},
        {"stray continuation byte counts as one", "\x80\x80z", 2, "\x80\x80"},
        {"truncated sequence at the end counts per byte", "ab\xE2\x82", 3, "ab\xE2"},
        {"zero keeps nothing", "abc", 0, ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        EXPECT_EQ(VlDonki::CutToCodePoints(Case.Text, Case.Max), Case.Expected);
    }
}

TEST(VlDonkiCmeAnalysis, IdJoinsTheCmeAndItsTimeAndFallsBackToTheCmeStart)
{
    const FEvents Events = Parse("CMEAnalysis", R"([
        {"associatedCMEID": "2017-09-10T16:00:00-CME-001", "time21_5": "2017-09-10T16:55Z", "speed": 2650,
         "type": "ER", "link": "l"},
        {"associatedCMEID": "2017-09-04T20:12:00-CME-001", "time21_5": null,
         "associatedCMEstartTime": "2017-09-04T20:12Z"},
        {"associatedCMEID": "no time at all"}])");
    // The third analysis has neither time21_5 nor a CME start time, so it is dropped.
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Kind, EVlSpaceWeatherKind::AnalisisEyeccion);
    // The id is the CME's id, "@" and the time text as received, which keeps several analyses of
    // one CME apart.
    EXPECT_EQ(Events[0].Id, "2017-09-10T16:00:00-CME-001@2017-09-10T16:55Z");
    EXPECT_EQ(Events[0].StartUtc, FDateTime(2017, 9, 10, 16, 55, 0));
    EXPECT_EQ(Events[0].Speed_KmPerS, 2650.0);
    EXPECT_EQ(Events[0].ClassType, "ER");
    EXPECT_EQ(Events[0].LinkedIds, std::vector<std::string>{"2017-09-10T16:00:00-CME-001"});
    // A null time21_5 leaves nothing after the "@". The CME's start time fills StartUtc but does
    // not enter the id.
    EXPECT_EQ(Events[1].Id, "2017-09-04T20:12:00-CME-001@");
    EXPECT_EQ(Events[1].StartUtc, FDateTime(2017, 9, 4, 20, 12, 0));
    // An analysis without a speed reads as 0.
    EXPECT_EQ(Events[1].Speed_KmPerS, 0.0);
}

TEST(VlDonkiOtherTypes, SepShockAndStormReadTheirFields)
{
    const FEvents Seps = Parse("sep", R"([{"sepID": "2017-09-10T16:45:00-SEP-001", "eventTime": "2017-09-10T16:45Z",
        "instruments": [{"displayName": "GOES13: SEM/EPS >10 MeV"}], "linkedEvents": [{"activityID": "f"}]}])");
    ASSERT_EQ(Seps.size(), 1u);
    EXPECT_EQ(Seps[0].Kind, EVlSpaceWeatherKind::Protones);
    EXPECT_EQ(Seps[0].Instrument, "GOES13: SEM/EPS >10 MeV");
    EXPECT_EQ(Seps[0].LinkedIds, std::vector<std::string>{"f"});

    const FEvents Shocks = Parse("IPS", R"([{"activityID": "s", "location": "Earth", "eventTime": "2017-09-06T23:08Z",
        "instruments": ["DSCOVR"]}])");
    ASSERT_EQ(Shocks.size(), 1u);
    EXPECT_EQ(Shocks[0].Kind, EVlSpaceWeatherKind::Choque);
    EXPECT_EQ(Shocks[0].Location, "Earth");
    EXPECT_EQ(Shocks[0].Instrument, ""); // the first instrument is not an object

    const FEvents Storms = Parse("GST", R"([{"gstID": "g", "startTime": "2017-09-07T23:00Z",
        "allKpIndex": [{"kpIndex": 7.33}, {"kpIndex": 8}, {"kpIndex": "9"}, 5, {"kpIndex": 6.67}]}])");
    ASSERT_EQ(Storms.size(), 1u);
    EXPECT_EQ(Storms[0].Kind, EVlSpaceWeatherKind::TormentaGeomag);
    // The storm takes the largest numeric index: 8 beats 7.33 and the later 6.67, while the text
    // "9" and the bare 5 are skipped.
    EXPECT_EQ(Storms[0].KpIndex, 8.0);
    // The record names no place; storms are given Earth.
    EXPECT_EQ(Storms[0].Location, "Earth");
}

TEST(VlDonkiEnlil, OneRecordPerDistinctArrivalAtMars)
{
    // Arrivals are compared by time across simulations, and the first one found stays. Simulation
    // 1 gives 13 September 22:00; simulation 2 repeats that time, which is dropped, and adds 14
    // September 10:00. The arrival "later" can't be read, and simulation 3 has no list, so two
    // records remain.
    const FEvents Events = Parse("WSAEnlilSimulations", R"([
        {"simulationID": "WSA-ENLIL/1", "link": "first",
         "cmeInputs": [{"speed": 1800}, {"speed": 2650}, "x"],
         "impactList": [{"location": "Earth", "arrivalTime": "2017-09-12T19:00Z"},
                        {"location": "mars", "arrivalTime": "2017-09-13T22:00Z", "isGlancingBlow": true,
                         "isMinorImpact": "yes"}]},
        {"simulationID": "WSA-ENLIL/2", "link": "second",
         "impactList": [{"location": "Mars", "arrivalTime": "2017-09-13T22:00Z"},
                        {"location": "Mars", "arrivalTime": "2017-09-14T10:00Z", "isMinorImpact": true},
                        {"location": "Mars", "arrivalTime": "later"}]},
        {"simulationID": "WSA-ENLIL/3", "impactList": null}])");
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Kind, EVlSpaceWeatherKind::ImpactoMarte);
    EXPECT_EQ(Events[0].Id, "WSA-ENLIL/1->Mars");
    EXPECT_EQ(Events[0].StartUtc, FDateTime(2017, 9, 13, 22, 0, 0));
    // An arrival is a single moment, so peak and end equal the start.
    EXPECT_EQ(Events[0].PeakUtc, Events[0].StartUtc);
    EXPECT_EQ(Events[0].EndUtc, Events[0].StartUtc);
    // "mars" in the answer matches regardless of case and is stored as "Mars"; the impact on Earth
    // gives no record.
    EXPECT_EQ(Events[0].Location, "Mars");
    // The larger of the speeds 1800 and 2650 in cmeInputs; the text among them is skipped. A
    // simulation without cmeInputs gives 0, as the second record shows.
    EXPECT_EQ(Events[0].Speed_KmPerS, 2650.0);
    EXPECT_TRUE(Events[0].bGlancingBlow);
    // The text "yes" is not a boolean, so the flag stays false.
    EXPECT_FALSE(Events[0].bMinorImpact);
    EXPECT_EQ(Events[0].Link, "first");
    EXPECT_EQ(Events[1].Id, "WSA-ENLIL/2->Mars");
    EXPECT_EQ(Events[1].StartUtc, FDateTime(2017, 9, 14, 10, 0, 0));
    EXPECT_TRUE(Events[1].bMinorImpact);
    EXPECT_EQ(Events[1].Speed_KmPerS, 0.0);
    EXPECT_EQ(Events[1].MissionSeconds, -1.0);
}

TEST(VlDonkiResponse, TypeIsMatchedIgnoringCaseAndRecordsAreAppended)
{
    FEvents Events(1);
    Events[0].Id = "held before";
    // The result counts the records added by this call, not the list's size: 2 are added to the 1
    // already held.
    EXPECT_EQ(VlDonki::ParseResponse("flr", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"},
        {"flrID": "b", "beginTime": "2017-09-06T11:53Z"}])", Events), 2);
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0].Id, "held before");
    EXPECT_EQ(Events[1].Id, "a");
    EXPECT_EQ(Events[2].Id, "b");

    // The record would be a valid flare, but an unknown type name must give 0 and leave the list
    // alone.
    EXPECT_EQ(VlDonki::ParseResponse("RBE", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"}])", Events), 0);
    EXPECT_EQ(Events.size(), 3u);
}

TEST(VlDonkiResponse, DefaultTypesAreTheEightInLoadingOrder)
{
    // Comparing whole vectors fixes the order as well as the names.
    EXPECT_EQ(VlDonki::DefaultEventTypes(), (std::vector<std::string>{"FLR", "CME", "CMEAnalysis", "SEP", "IPS", "GST",
                                                                      "notifications", "WSAEnlilSimulations"}));
}

TEST(VlDonkiResponse, HostileOrBrokenAnswersGiveNothing)
{
    std::string DeeplyNested;
    // Ten thousand open brackets would take a parser that recurses per level just as deep into the
    // call stack, so nesting has to be refused, also inside a field that nobody reads.
    for (int Level = 0; Level < 10000; ++Level)
    {
        DeeplyNested += "[";
    }
    std::string Truncated = R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"}, {"flrID": "b", "beginT)";
    struct FCase
    {
        const char* Rule;
        std::string Answer;
    };
    // An answer counts as a whole. With type FLR, the truncated text and the one with 1e999 in an
    // unread field both start with a complete flare, yet neither may add it. The text therefore
    // has to be parsed to its end before a record is appended.
    const FCase Cases[] = {
        {"empty array", "[]"},
        {"empty array with blanks", " [ ] "},
        {"object instead of array", R"({"flrID": "a", "beginTime": "2017-09-06T08:57Z"})"},
        {"HTML error page", "<!DOCTYPE html><html><body>503 Service Unavailable</body></html>"},
        {"a lone brace", "{"},
        {"truncated answer", Truncated},
        {"deeply nested", DeeplyNested},
        {"deeply nested inside a record", "[{\"flrID\": \"a\", \"beginTime\": \"2017-09-06T08:57Z\", \"x\": " +
                                               DeeplyNested + "}]"},
        {"number too large for a double", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z", "x": 1e999}])"},
        {"empty text", ""},
        {"elements that are not objects", R"([1, "two", null, [3]])"},
        {"records without a start time", R"([{"flrID": "a"}, {"flrID": "b", "beginTime": 20170906}])"},
        {"invalid UTF-8", "[{\"flrID\": \"\xFF\", \"beginTime\": \"2017-09-06T08:57Z\"}]"},
    };
    // Every default type meets every row, 8 × 13 = 104 runs; the trace names the pair that failed.
    for (const std::string& Type : VlDonki::DefaultEventTypes())
    {
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(Type + ": " + Case.Rule);
            // The two records held beforehand show that a refused answer neither adds to the list
            // nor clears it.
            FEvents Events(2);
            EXPECT_EQ(VlDonki::ParseResponse(Type, Case.Answer, Events), 0);
            EXPECT_EQ(Events.size(), 2u);
        }
    }
}

TEST(VlDonkiResponse, HugeButFiniteNumbersAreKept)
{
    const FEvents Events = Parse("CME", R"([{"activityID": "c", "startTime": "2017-09-10T16:00Z",
        "cmeAnalyses": [{"speed": 1e308, "isMostAccurate": true}]}])");
    ASSERT_EQ(Events.size(), 1u);
    // 1e308 still fits in a double, whose largest value is about 1.8e308, so it is kept, while
    // 1e999 makes an answer unreadable. The exact comparison shows that no cap is applied.
    EXPECT_EQ(Events[0].Speed_KmPerS, 1e308);
}
} // namespace

namespace
{
TEST(VlSpaceWeatherEventRecord, ConvertsToJsonAndBackUnchanged)
{
    const FEvents Events = Parse("FLR", R"([{"flrID": "f", "beginTime": "2017-09-06T11:53Z", "peakTime": "2017-09-06T12:02Z",
        "classType": "X9.3", "linkedEvents": [{"activityID": "c"}]}])");
    ASSERT_EQ(Events.size(), 1u);
    const std::string Json = VlRecord::ToJsonString(Events[0]);
    FVlSpaceWeatherEvent Back;
    ASSERT_TRUE(VlRecord::FromJsonString(Json, Back));
    // Comparing the two JSON texts covers each field that is written, without listing them.
    EXPECT_EQ(VlRecord::ToJsonString(Back), Json);
    // A field lost in both directions would leave the texts equal, so a time and a list are also
    // checked on the record itself.
    EXPECT_EQ(Back.PeakUtc, FDateTime(2017, 9, 6, 12, 2, 0));
    EXPECT_EQ(Back.LinkedIds, std::vector<std::string>{"c"});
    // The kind is written as the enumerator's name rather than its number, so stored records don't
    // depend on the enum's order.
    EXPECT_NE(Json.find("\"kind\":\"Fulguracion\""), std::string::npos);
}
} // namespace
