/*
 * Runs the space-weather service in a game instance with the mission clock, the settings and, in
 * some tests, communications, on a copy of the project's stored event and radiation data.
 * ProjectOntoMission ties the start of the loaded window to a mission second; advancing the clock
 * then announces the events it passes, while ComputeConditions answers for a given second without
 * moving the clock. A listener records events, warnings, condition changes and loads in the order
 * they arrive. Network tests install a fake client before the game starts, answer or fail its
 * requests by hand, and remove it at the end.
 */
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Http/FakeHttpClient.h"
#include "Platform/Http/HttpClient.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"

namespace
{
namespace fs = std::filesystem;

const FDateTime X93Peak(2017, 9, 6, 12, 2);
const FDateTime StormDay(2017, 9, 11, 15, 0);
const FDateTime ForbushDay(2017, 9, 14, 12, 0);
// The part of the stored file names that marks this window; CopyShippedData uses it to pick out
// the historic files.
const std::string HistoricWindow = "2017-09-04_2017-09-16";

// Records what the service raises, in order: each reached event with the warning that followed it.
class UVlSpaceWeatherProbe : public UObject
{
    VL_OBJECT_BODY(UVlSpaceWeatherProbe, UObject)
public:
    struct FReached
    {
        FVlSpaceWeatherEvent Event;
        // Empty means that no warning followed the event, which differs from a warning with empty
        // text.
        std::optional<std::string> Warning;
        bool bSevere = false;
    };

    void Listen(UVlSpaceWeatherSubsystem& Weather)
    {
        Weather.OnEventReached.AddDynamic(this, &UVlSpaceWeatherProbe::HandleEvent);
        Weather.OnWarning.AddDynamic(this, &UVlSpaceWeatherProbe::HandleWarning);
        Weather.OnConditionsChanged.AddDynamic(this, &UVlSpaceWeatherProbe::HandleConditions);
        Weather.OnRealDataLoaded.AddDynamic(this, &UVlSpaceWeatherProbe::HandleLoaded);
    }

    void HandleEvent(const FVlSpaceWeatherEvent& Event) { Reached.push_back({Event, std::nullopt, false}); }
    void HandleWarning(const FText& Warning, bool bSevere)
    {
        ++Warnings;
        // Pairs a warning with the event before it, which relies on the service raising the event
        // first. A further warning for the same event still counts but does not replace the text
        // already recorded.
        if (!Reached.empty() && !Reached.back().Warning)
        {
            Reached.back().Warning = Warning.ToString();
            Reached.back().bSevere = bSevere;
        }
    }
    void HandleConditions(const FVlSpaceWeatherConditions& Conditions) { ++ConditionsChanges; }
    void HandleLoaded(bool bFromNetwork) { Loads.push_back(bFromNetwork); }

    // Returns null for an event that was not announced. The pointer leads into Reached, so it must
    // not be kept across further events or a clear.
    const FReached* Find(const std::string& Id) const
    {
        const auto Found = std::find_if(Reached.begin(), Reached.end(), [&](const FReached& R) { return R.Event.Id == Id; });
        return Found != Reached.end() ? &*Found : nullptr;
    }

    std::vector<FReached> Reached;
    int32_t Warnings = 0;
    int32_t ConditionsChanges = 0;
    // One entry for each load reported after Listen, true when the data came from the network.
    std::vector<bool> Loads;
};

// The shipped real data copied into a project folder of the test's own, so that settings slots and
// the download cache stay inside it.
void CopyShippedData(const FVlTempTree& Tree, bool bHistoricOnly)
{
    const fs::path Shipped = fs::path(VL_PROJECT_DIR) / "Content" / "Datos" / "NASA";
    const fs::path Target = fs::path(Tree.Path("Content/Datos/NASA"));
    // Creates the parents as well, which both copy steps below need: copy_file does not make
    // missing folders.
    fs::create_directories(Target / "donki");
    fs::copy(Shipped / "radlab", Target / "radlab", fs::copy_options::recursive);
    for (const fs::directory_entry& Entry : fs::directory_iterator(Shipped / "donki"))
    {
        if (!bHistoricOnly || Entry.path().filename().string().find(HistoricWindow) != std::string::npos)
        {
            fs::copy_file(Entry.path(), Target / "donki" / Entry.path().filename());
        }
    }
}

class VlSpaceWeatherSubsystemTest : public ::testing::Test
{
protected:
    // The whole data set is in place before a test body runs, as the service loads its window
    // while the game instance initialises.
    void SetUp() override { CopyShippedData(Tree, false); }

    // The default list leaves communications out. A second call within a test replaces the game,
    // the listener and the three service values, so nothing recorded by the old listener carries
    // over.
    void StartGame(std::vector<const UClass*> Services = {UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(),
                                                         UVlSpaceWeatherSubsystem::StaticClass()})
    {
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(Services);
        Clock = GetMissionClock(Game.get());
        Weather = Game->GetSubsystem<UVlSpaceWeatherSubsystem>();
        Probe = NewObject<UVlSpaceWeatherProbe>(nullptr);
        // Weather is null when the list has no space-weather service, a case that one
        // communications test sets up on purpose.
        if (Weather != nullptr)
        {
            // Listening starts after Init, so the load at start-up leaves no entry in Loads; tests
            // that expect an empty list or a single entry depend on that.
            Probe->Listen(*Weather);
        }
    }

    // Looks up by the full class text, such as X9.3, among flares only. The reference leads into
    // the service's own list of events, so take a copy if the window may be reloaded while it is
    // in use.
    const FVlSpaceWeatherEvent& Flare(const std::string& ClassType) const
    {
        const std::vector<FVlSpaceWeatherEvent>& Events = Weather->GetEvents();
        const auto Found = std::find_if(Events.begin(), Events.end(), [&](const FVlSpaceWeatherEvent& Event) {
            return Event.Kind == EVlSpaceWeatherKind::Fulguracion && Event.ClassType == ClassType;
        });
        EXPECT_NE(Found, Events.end()) << ClassType;
        return *Found;
    }

    // Mission second at the end of the loaded window.
    double WindowEndSeconds() const { return Weather->UtcToMissionSeconds(Weather->GetWindowEndUtc()); }

    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game;
    // Both service pointers belong to Game and must not be used after it is shut down, until
    // StartGame has fetched them again.
    UVlMissionClock* Clock = nullptr;
    UVlSpaceWeatherSubsystem* Weather = nullptr;
    TUniqueObjectPtr<UVlSpaceWeatherProbe> Probe;
};
} // namespace

TEST_F(VlSpaceWeatherSubsystemTest, HistoricWindowLoadsWithQuietBaselineAndMeasuredExtremes)
{
    // Created before StartGame, because the message it looks for is logged during start-up.
    FLogCapture Log(false);
    StartGame();
    const std::vector<FCapturedLogMessage> Messages = Log.Messages();
    // Searched by its opening words, since other services may log before or after it; the number
    // of events in the text is left open.
    const auto Loaded = std::find_if(Messages.begin(), Messages.end(), [](const FCapturedLogMessage& Message) {
        return Message.Message.rfind("Clima espacial: ", 0) == 0;
    });
    ASSERT_NE(Loaded, Messages.end());
    EXPECT_EQ(Loaded->Verbosity, ELogVerbosity::Log);
    EXPECT_NE(Loaded->Message.find(" eventos DONKI (2017-09-04..2017-09-16), "), std::string::npos) << Loaded->Message;
    EXPECT_TRUE(Weather->HasData());
    EXPECT_EQ(Weather->GetMode(), EVlSpaceWeatherMode::Historico2017);
    EXPECT_EQ(Weather->GetWindowStartUtc(), FDateTime(2017, 9, 4));
    // The last day, the 16th, belongs to the window, so the end is midnight at the start of the
    // 17th: 13 days in all.
    EXPECT_EQ(Weather->GetWindowEndUtc(), FDateTime(2017, 9, 17));
    EXPECT_EQ(Weather->GetDataSourceText().ToString(), "DONKI 2017-09-04 a 2017-09-16 (semilla local) · RadLab MSL-RAD");
    EXPECT_FALSE(Weather->GetSurfaceSeries().empty());
    EXPECT_GT(Weather->GetSurfaceBaseline_uGyPerHour(), 7.0);
    EXPECT_LT(Weather->GetSurfaceBaseline_uGyPerHour(), 9.0);
    EXPECT_GT(Weather->GetMeasuredPeakFactor(), 2.6);
    EXPECT_LT(Weather->GetMeasuredPeakFactor(), 3.3);
    // The Forbush decrease, about 17 % below the quiet level.
    EXPECT_GT(Weather->GetMeasuredMinFactor(), 0.7);
    EXPECT_LT(Weather->GetMeasuredMinFactor(), 0.9);

    const std::vector<FVlSpaceWeatherEvent>& Events = Weather->GetEvents();
    // Checks the order by start time; events with equal starts may stand in either order.
    EXPECT_TRUE(std::is_sorted(Events.begin(), Events.end(), [](const FVlSpaceWeatherEvent& A, const FVlSpaceWeatherEvent& B) {
        return A.StartUtc < B.StartUtc;
    }));
    EXPECT_EQ(Weather->CountEvents(EVlSpaceWeatherKind::Protones),
              static_cast<int32_t>(Weather->GetEventsOfKind(EVlSpaceWeatherKind::Protones).size()));
    EXPECT_GT(Weather->CountEvents(EVlSpaceWeatherKind::ImpactoMarte), 0);
}

TEST_F(VlSpaceWeatherSubsystemTest, ProjectionRoundTripsAndTheX93FlareRaisesLinkNoise)
{
    StartGame();
    // An anchor of 1000 and a compression of 1 put the window's first instant at mission second
    // 1000 and let the replay run at the clock's own pace.
    Weather->ProjectOntoMission(1000.0, 1.0);

    // From 4 September 00:00 to 6 September 12:02 is 216120 seconds, so with the anchor this is
    // mission second 217120.
    const double Seconds = Weather->UtcToMissionSeconds(X93Peak);
    EXPECT_EQ(Weather->MissionSecondsToUtc(Seconds), X93Peak);
    EXPECT_EQ(Weather->MissionSecondsToUtc(1000.0), Weather->GetWindowStartUtc());

    const FVlSpaceWeatherConditions Conditions = Weather->ComputeConditions(Seconds);
    EXPECT_EQ(Conditions.ReplayUtc, X93Peak);
    EXPECT_TRUE(Conditions.bFlareActive);
    EXPECT_EQ(Conditions.FlareClass, "X9.3");
    EXPECT_GT(Conditions.LinkNoise_dB, 0.0);
    // The line break in the expected text also pins the order: the replayed time comes first and
    // the flare directly under it.
    EXPECT_NE(Conditions.Summary.ToString().find("Reproduciendo 2017-09-06 12:02 UTC\nFulguración X9.3 en curso"),
              std::string::npos)
        << Conditions.Summary.ToString();
}

TEST_F(VlSpaceWeatherSubsystemTest, StormDayIsMeasuredAndTheForbushDecreaseFollows)
{
    StartGame();
    Weather->ProjectOntoMission(1000.0, 1.0);

    // The clock stays where it was; the conditions are worked out for the second passed in, so two
    // days can be compared without playing the time between them.
    const FVlSpaceWeatherConditions Storm = Weather->ComputeConditions(Weather->UtcToMissionSeconds(StormDay));
    EXPECT_TRUE(Storm.bSurfaceFactorMeasured);
    EXPECT_GT(Storm.SurfaceDoseFactor, 2.0);
    // Without the atmosphere the excess is larger, so a storm that raises the surface factor must
    // raise the orbit factor more.
    EXPECT_GT(Storm.OrbitDoseFactor, Storm.SurfaceDoseFactor);
    EXPECT_TRUE(Storm.bProtonEvent);
    EXPECT_GT(Storm.MeasuredSurfaceRate_uGyPerHour, 0.0);
    EXPECT_NE(Storm.Summary.ToString().find("(medido por MSL-RAD)"), std::string::npos);

    const FVlSpaceWeatherConditions Forbush = Weather->ComputeConditions(Weather->UtcToMissionSeconds(ForbushDay));
    // Less than three days after the storm the rate has dropped at least 5 % below the quiet
    // level, on the same service and projection.
    EXPECT_LT(Forbush.SurfaceDoseFactor, 0.95);
}

TEST_F(VlSpaceWeatherSubsystemTest, StormModelReplaysTheMeasuredResponseAfterAProtonEvent)
{
    StartGame();
    // The timing comes from the historic measurements and is applied below to an invented proton
    // event in 2030, so the result can come only from the model.
    const FVlDoseBaselines& Timing = Weather->GetBaselines();
    ASSERT_GT(Timing.SepToStormOnsetHours, 0.0);

    FVlSpaceWeatherEvent Protons;
    Protons.Id = "sep";
    Protons.Kind = EVlSpaceWeatherKind::Protones;
    Protons.StartUtc = FDateTime(2030, 1, 1);
    const std::vector<FVlSpaceWeatherEvent> OnlyProtons = {Protons};
    const FDateTime Onset = Protons.StartUtc + FTimespan::FromHours(Timing.SepToStormOnsetHours);

    struct FCase
    {
        double HoursAfterOnset;
        // Left empty where only the proton flag matters, at the two moments around the end of the
        // event.
        std::optional<double> Factor;
        bool bProtonEvent;
        const char* Why;
    };
    // At the peak the excess of 1.95 gives 2.95, and 2.95 × 0.98521 = 2.9064. The last two cases
    // lie either side of 42.2362 hours, the length that ProtonEventHours returns.
    const FCase Cases[] = {
        {-Timing.SepToStormOnsetHours - 1.0, 1.0, false, "before the proton event"},
        {-0.5, 1.0, true, "between the proton event and the storm's onset"},
        {5.0, 1.4765, true, "halfway up the rise"},
        {10.0, 2.9064, true, "at the peak: 1.95 times the base rate, Forbush 0.98521"},
        {20.0, 1.8968, true, "in the decay"},
        {42.2, std::nullopt, true, "just before the excess is down to 10 %"},
        {42.3, std::nullopt, false, "just after"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // Starts as the opposite of the expected value, so a call that forgot to write the flag
        // would fail in every case.
        bool bProtonEvent = !Case.bProtonEvent;
        const double Factor = VlSpaceWeatherDose::StormDoseFactor(
            OnlyProtons, Timing, Onset + FTimespan::FromHours(Case.HoursAfterOnset), bProtonEvent);
        if (Case.Factor)
        {
            EXPECT_NEAR(Factor, *Case.Factor, 1e-4);
        }
        EXPECT_EQ(bProtonEvent, Case.bProtonEvent);
    }
}

TEST_F(VlSpaceWeatherSubsystemTest, DoseFactorChoosesByLocation)
{
    StartGame();
    // GetConditions answers for the clock's current second, so the clock has to stand on the storm
    // day for the comparisons below to mean anything.
    Clock->SetMissionSeconds(Weather->UtcToMissionSeconds(StormDay));
    Weather->ProjectOntoMission(0.0, 1.0);
    const FVlSpaceWeatherConditions Conditions = Weather->GetConditions();
    // If the surface factor were 1, the Earth's constant 1 could not be told apart from it and the
    // choice by location would go untested.
    ASSERT_GT(Conditions.SurfaceDoseFactor, 1.0);

    EXPECT_DOUBLE_EQ(Weather->GetDoseFactor(EVlDoseLocation::Tierra), 1.0);
    EXPECT_DOUBLE_EQ(Weather->GetDoseFactor(EVlDoseLocation::TransitoOrbita), Conditions.OrbitDoseFactor);
    // The exterior, the habitat and the shelter share one factor: it tells how the outside level
    // has changed, not how much a place shields.
    for (EVlDoseLocation Location : {EVlDoseLocation::SuperficieExterior, EVlDoseLocation::Habitat, EVlDoseLocation::Refugio})
    {
        EXPECT_DOUBLE_EQ(Weather->GetDoseFactor(Location), Conditions.SurfaceDoseFactor);
    }

    // A moment other than the clock's, so an implementation that returned the current conditions
    // would be caught.
    const double Later = Weather->UtcToMissionSeconds(ForbushDay);
    const FVlSpaceWeatherConditions AtLater = Weather->ComputeConditions(Later);
    EXPECT_DOUBLE_EQ(Weather->GetDoseFactorAt(EVlDoseLocation::Tierra, Later), 1.0);
    EXPECT_DOUBLE_EQ(Weather->GetDoseFactorAt(EVlDoseLocation::Refugio, Later), AtLater.SurfaceDoseFactor);
    EXPECT_DOUBLE_EQ(Weather->GetDoseFactorAt(EVlDoseLocation::TransitoOrbita, Later), AtLater.OrbitDoseFactor);
}

TEST_F(VlSpaceWeatherSubsystemTest, CompressionIsPositiveAndBounded)
{
    StartGame();
    struct FCase
    {
        double Given;
        double Kept;
        const char* Why;
    };
    // Values that cannot be used as a speed are replaced by 1, while one that is merely too large
    // is cut to the maximum.
    const FCase Cases[] = {
        {0.0, 1.0, "zero would stop the replay"},
        {-2.0, 1.0, "negative would run it backwards"},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, "not a number"},
        {std::numeric_limits<double>::infinity(), 1.0, "infinite"},
        {3600.0, 3600.0, "an hour of real time per mission second"},
        {1e30, UVlSpaceWeatherSubsystem::MaxCompressionFactor, "too fast for the date-time's ticks"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Weather->ProjectOntoMission(50.0, Case.Given);
        EXPECT_DOUBLE_EQ(Weather->GetState().CompressionFactor, Case.Kept);
        // The anchor is taken as given even when the factor beside it had to be replaced.
        EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, 50.0);
        // At the anchor no time has passed, so the window's start must come out whatever the
        // compression.
        EXPECT_EQ(Weather->MissionSecondsToUtc(50.0), Weather->GetWindowStartUtc());
    }
}

TEST_F(VlSpaceWeatherSubsystemTest, EachEventIsAnnouncedOnceWithWarningsByKindAndSeverity)
{
    StartGame();
    Weather->ProjectOntoMission(0.0, 1.0);
    // Crosses the whole window in a single advance, so events passed on the way must be announced
    // and not only those at the end point.
    Clock->AdvanceTo(WindowEndSeconds(), FText());

    std::set<std::string> Expected;
    for (const FVlSpaceWeatherEvent& Event : Weather->GetEvents())
    {
        if (Event.Kind == EVlSpaceWeatherKind::AnalisisEyeccion)
        {
            EXPECT_EQ(Probe->Find(Event.Id), nullptr) << "analyses are never announced";
            continue;
        }
        // Mission seconds depend on the projection made above. An event before second 0 or after
        // the window's end is not passed by the advance and must not enter the expected set.
        if (Event.MissionSeconds < 0.0 || Event.MissionSeconds > WindowEndSeconds())
        {
            continue; // forecasts beyond the window are not reached
        }
        Expected.insert(Event.Id);
        const UVlSpaceWeatherProbe::FReached* Reached = Probe->Find(Event.Id);
        ASSERT_NE(Reached, nullptr) << Event.Id;
        SCOPED_TRACE(Event.Id);
        switch (Event.Kind)
        {
        case EVlSpaceWeatherKind::Fulguracion:
            // An M1 flare has a flux of 1e-5 W/m², so 5e-5 is M5, where warnings begin. X flares
            // start at 1e-4, and those are the ones marked as severe.
            if (Event.FlareFlux_WPerM2 >= 5e-5)
            {
                ASSERT_TRUE(Reached->Warning.has_value());
                // Searching backwards from position 0 can match only at the very start, so this
                // tests for a prefix; the advice after the colon is left open.
                EXPECT_EQ(Reached->Warning->rfind("Fulguración " + Event.ClassType + ": ", 0), 0u);
                EXPECT_EQ(Reached->bSevere, Event.ClassType[0] == 'X');
            }
            else
            {
                EXPECT_FALSE(Reached->Warning.has_value()) << "flares below M5 raise no warning";
            }
            break;
        // Protons warn at once and severely, whatever the event's other values; the arrival at
        // Mars below warns too, but not as severe.
        case EVlSpaceWeatherKind::Protones:
            ASSERT_TRUE(Reached->Warning.has_value());
            EXPECT_TRUE(Reached->bSevere);
            break;
        case EVlSpaceWeatherKind::ImpactoMarte:
            ASSERT_TRUE(Reached->Warning.has_value());
            EXPECT_FALSE(Reached->bSevere);
            break;
        default:
            EXPECT_FALSE(Reached->Warning.has_value());
            break;
        }
    }
    // Each expected event was found above, so equal sizes rule out both repeated announcements and
    // extra ones.
    EXPECT_EQ(Probe->Reached.size(), Expected.size());
    const UVlSpaceWeatherProbe::FReached* X93 = Probe->Find(Flare("X9.3").Id);
    ASSERT_NE(X93, nullptr);
    EXPECT_EQ(*X93->Warning,
              "Fulguración X9.3: los rayos X llegan a la velocidad de la luz; los protones pueden llegar después.");

    // Passing the same events again, without a new projection, announces nothing.
    const size_t Announced = Probe->Reached.size();
    const int32_t Warned = Probe->Warnings;
    // Goes back to the start and crosses the window a second time: what prevents a repeat is the
    // list of announced ids, not the position of the clock.
    Clock->SetMissionSeconds(0.0);
    Clock->AdvanceTo(WindowEndSeconds(), FText());
    EXPECT_EQ(Probe->Reached.size(), Announced);
    EXPECT_EQ(Probe->Warnings, Warned);
}

TEST_F(VlSpaceWeatherSubsystemTest, EventsAreAnnouncedInThePieceThatReachesThem)
{
    StartGame();
    const FVlSpaceWeatherEvent& X93 = Flare("X9.3");
    Weather->ProjectOntoMission(0.0, 1.0);
    const double FlareStart = Weather->UtcToMissionSeconds(X93.StartUtc);

    // One second short of the start nothing may be heard. The next advance ends exactly on the
    // start, which shows that the end of a piece belongs to it.
    Clock->AdvanceTo(FlareStart - 1.0, FText());
    EXPECT_EQ(Probe->Find(X93.Id), nullptr);
    Clock->AdvanceTo(FlareStart, FText());
    EXPECT_NE(Probe->Find(X93.Id), nullptr);

    // A new projection forgets the announced events: what is already past is announced again at once.
    const size_t Before = Probe->Reached.size();
    Weather->ProjectOntoMission(0.0, 1.0);
    // The clock has not moved and the projection has the same values, so the same events are past
    // and the total exactly doubles.
    EXPECT_EQ(Probe->Reached.size(), 2 * Before);
}

TEST_F(VlSpaceWeatherSubsystemTest, AdvanceWithoutNoticeableChangeRaisesNothing)
{
    StartGame();
    // The window replays a year after now: nothing of it, nor of the measurements, is reached yet.
    Weather->ProjectOntoMission(365.0 * 86400.0, 1.0);
    // Projecting may itself raise a change of conditions, so the count starts from zero only
    // afterwards.
    Probe->ConditionsChanges = 0;
    // Sixty steps of a minute make one mission hour, far short of the year that separates the
    // clock from the window.
    for (int32_t Step = 0; Step < 60; ++Step)
    {
        Clock->AdvanceBy(60.0, FText());
    }
    EXPECT_EQ(Probe->ConditionsChanges, 0);
    EXPECT_TRUE(Probe->Reached.empty());

    const FVlSpaceWeatherEvent& X93 = Flare("X9.3");
    Clock->AdvanceTo(Weather->UtcToMissionSeconds(X93.PeakUtc), FText());
    // At least one, not exactly one: a long advance crosses several changes on its way to the
    // flare's peak.
    EXPECT_GE(Probe->ConditionsChanges, 1);
    EXPECT_TRUE(Weather->GetConditions().bFlareActive);
}

TEST_F(VlSpaceWeatherSubsystemTest, RecentModeReplaysTheNewestOtherWindowWithoutMeasurements)
{
    StartGame();
    Weather->SetMode(EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_EQ(Weather->GetMode(), EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_TRUE(Weather->HasData());
    // The window depends on the files that are stored, so the test fixes only that it is later
    // than the historic year.
    EXPECT_GT(Weather->GetWindowStartUtc().GetYear(), 2017);
    EXPECT_TRUE(Weather->GetSurfaceSeries().empty());
    // Changing the mode reads a window from disk and reports it once, with false because nothing
    // was downloaded.
    EXPECT_EQ(Probe->Loads, std::vector<bool>{false});

    Weather->ProjectOntoMission(0.0, 1.0);
    const std::vector<FVlSpaceWeatherEvent> Arrivals = Weather->GetEventsOfKind(EVlSpaceWeatherKind::ImpactoMarte);
    // Guards the call to front() below, which needs at least one arrival.
    ASSERT_FALSE(Arrivals.empty());
    const FVlSpaceWeatherConditions After =
        Weather->ComputeConditions(Weather->UtcToMissionSeconds(Arrivals.front().StartUtc + FTimespan::FromHours(12.0)));
    EXPECT_FALSE(After.bSurfaceFactorMeasured);
    // Without measurements the model decides, and twelve hours after an arrival it may lower the
    // factor but not raise it; the tiny allowance is for rounding.
    EXPECT_LE(After.SurfaceDoseFactor, 1.0 + 1e-9);
    // A rate of -1 marks that there is no measurement, since 0 would read as a real rate.
    EXPECT_DOUBLE_EQ(After.MeasuredSurfaceRate_uGyPerHour, -1.0);
}

TEST_F(VlSpaceWeatherSubsystemTest, SettingTheModeInForceChangesNothing)
{
    StartGame();
    Weather->ProjectOntoMission(0.0, 1.0);
    Clock->AdvanceTo(Weather->UtcToMissionSeconds(X93Peak), FText());
    const std::vector<std::string> Announced = Weather->GetState().AnnouncedIds;
    // With nothing announced yet, comparing the two lists below would pass without proving
    // anything.
    ASSERT_FALSE(Announced.empty());

    // The mode the service is already in: no reload is reported and the list of announced events
    // survives. Reloading here would make events that are already past be announced again.
    Weather->SetMode(EVlSpaceWeatherMode::Historico2017);
    EXPECT_EQ(Weather->GetState().AnnouncedIds, Announced);
    EXPECT_TRUE(Probe->Loads.empty());

    // Another mode forgets them and keeps the projection.
    Weather->SetMode(EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_TRUE(Weather->GetState().AnnouncedIds.empty());
    EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, 0.0);
}

TEST_F(VlSpaceWeatherSubsystemTest, RecentModeKeepsTheHistoricWindowWhenNoOtherIsStored)
{
    // A second tree holding just the historic files; it has to be filled before StartGame so that
    // the service finds no newer window in it.
    FVlTempTree HistoricOnly;
    CopyShippedData(HistoricOnly, true);
    StartGame();
    Weather->SetMode(EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_EQ(Weather->GetWindowStartUtc(), FDateTime(2017, 9, 4));
    // The historic window brings its measured series along, although the mode asked for is the
    // recent one.
    EXPECT_FALSE(Weather->GetSurfaceSeries().empty());
}

TEST_F(VlSpaceWeatherSubsystemTest, ModeComesFromTheSettingsAtStartUp)
{
    // The first game runs the settings alone and exists to write the slot. Weather is null until
    // the second StartGame, whose service must then read the mode from that slot.
    StartGame({UVlSettingsSubsystem::StaticClass()});
    UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game.get());
    Settings->SetSpaceWeatherMode(EVlSpaceWeatherMode::Ultimos30Dias);
    ASSERT_TRUE(Settings->SaveSettings());
    Game->Shutdown();

    StartGame();
    EXPECT_EQ(Weather->GetMode(), EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_GT(Weather->GetWindowStartUtc().GetYear(), 2017);
}

TEST_F(VlSpaceWeatherSubsystemTest, RestoredSectionKeepsProjectionAndAnnouncedEvents)
{
    StartGame();
    Weather->ProjectOntoMission(5000.0, 1.0);
    const double AtFlare = Weather->UtcToMissionSeconds(X93Peak);
    Clock->AdvanceTo(AtFlare, FText());
    const std::string Saved = Weather->SaveSectionJson();
    // Kept as a copy because the service it comes from goes away with the shutdown below.
    const FVlSpaceWeatherSaveState SavedState = Weather->GetState();
    // Checks the opening of the text, which fixes the names, the order and the values of the first
    // two entries: the mode by name and the anchor of 5000.
    EXPECT_EQ(Saved.rfind("{\"mode\":\"Historico2017\",\"anchorMissionSeconds\":5000", 0), 0u) << Saved;

    // Elsewhere in time and in another projection, the restore puts everything back.
    Game->Shutdown();
    StartGame();
    Weather->ProjectOntoMission(-86400.0, 2.0);
    // The clock is placed by hand, as only the space-weather section is restored here. The second
    // was worked out in the saved projection: 5000 + 216120 = 221120.
    Clock->SetMissionSeconds(AtFlare);
    // The projection just made and the move of the clock may have raised events, so the records
    // are emptied to show what the restore alone does.
    Probe->Reached.clear();
    Probe->ConditionsChanges = 0;
    ASSERT_TRUE(Weather->LoadSectionJson(Saved));
    EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, 5000.0);
    EXPECT_DOUBLE_EQ(Weather->GetState().CompressionFactor, 1.0);
    EXPECT_EQ(Weather->GetState().AnnouncedIds, SavedState.AnnouncedIds);
    // Restoring is not playing: neither events nor changed conditions are raised, yet the
    // conditions below are already those of the restored moment.
    EXPECT_TRUE(Probe->Reached.empty());
    EXPECT_EQ(Probe->ConditionsChanges, 0);
    EXPECT_TRUE(Weather->GetConditions().bFlareActive);
    EXPECT_EQ(Weather->GetConditions().FlareClass, "X9.3");

    // The next piece announces only what the saved game had not seen.
    Clock->AdvanceBy(3.0 * 86400.0, FText());
    // Without this guard the loop would pass on an empty list.
    ASSERT_FALSE(Probe->Reached.empty());
    for (const UVlSpaceWeatherProbe::FReached& Reached : Probe->Reached)
    {
        EXPECT_EQ(std::count(SavedState.AnnouncedIds.begin(), SavedState.AnnouncedIds.end(), Reached.Event.Id), 0)
            << Reached.Event.Id;
    }
}

TEST_F(VlSpaceWeatherSubsystemTest, RestoredSectionOfAnotherModeReloadsItsWindow)
{
    StartGame();
    // The section names neither a compression nor announced ids: entries may be missing, and the
    // window of the other mode is still loaded.
    ASSERT_TRUE(Weather->LoadSectionJson(R"({"mode":"Ultimos30Dias","anchorMissionSeconds":0})"));
    EXPECT_EQ(Weather->GetMode(), EVlSpaceWeatherMode::Ultimos30Dias);
    EXPECT_GT(Weather->GetWindowStartUtc().GetYear(), 2017);
    EXPECT_TRUE(Weather->GetState().AnnouncedIds.empty());
}

TEST_F(VlSpaceWeatherSubsystemTest, SectionThatDoesNotConvertIsRefused)
{
    StartGame();
    // Values unlike the defaults, so that a refused section which had reset or half replaced the
    // state would be noticed.
    Weather->ProjectOntoMission(1234.0, 2.0);
    // Four ways to fail: text that is not JSON, JSON that is not an object, an unknown mode name,
    // and a text where the list of ids belongs.
    for (const char* Broken : {"no es JSON", "[1,2]", R"({"mode":"Mañana"})", R"({"announcedIds":"x"})"})
    {
        SCOPED_TRACE(Broken);
        EXPECT_FALSE(Weather->LoadSectionJson(Broken));
        EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, 1234.0);
        EXPECT_DOUBLE_EQ(Weather->GetState().CompressionFactor, 2.0);
    }
}

TEST_F(VlSpaceWeatherSubsystemTest, SectionWithAProjectionOutOfRangeIsRefused)
{
    StartGame();
    Weather->ProjectOntoMission(1234.0, 2.0);
    struct FCase
    {
        const char* Section;
        const char* Why;
    };
    // Stricter than ProjectOntoMission, which replaces a bad compression and carries on: a section
    // with such a value is refused whole. Very small factors are refused as well, because
    // converting UTC to mission seconds divides by the factor.
    const FCase Cases[] = {
        {R"({"compressionFactor":0})", "zero would stop the replay"},
        {R"({"compressionFactor":-4})", "negative"},
        {R"({"compressionFactor":null})", "a non-finite value is saved as null"},
        {R"({"compressionFactor":1e300})", "beyond any tick count"},
        {R"({"compressionFactor":1e-300})", "would divide to infinity"},
        {R"({"anchorMissionSeconds":null})", "a NaN anchor"},
        {R"({"anchorMissionSeconds":1e300})", "every event after the end of the mission"},
        {R"({"anchorMissionSeconds":-1e300})", "a replay in the year 29228"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // Both calls must agree, so that a caller can ask first without changing the service and
        // then rely on the answer.
        EXPECT_FALSE(Weather->CanLoadSectionJson(Case.Section));
        EXPECT_FALSE(Weather->LoadSectionJson(Case.Section));
        EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, 1234.0);
        EXPECT_DOUBLE_EQ(Weather->GetState().CompressionFactor, 2.0);
    }
    // A negative anchor is valid; it puts the window's start before mission second 0. At a
    // compression of 24 the 13 days last 46800 mission seconds, so the window ends at second
    // 41800.
    ASSERT_TRUE(Weather->LoadSectionJson(R"({"compressionFactor":24,"anchorMissionSeconds":-5000})"));
    EXPECT_DOUBLE_EQ(Weather->GetState().CompressionFactor, 24.0);
    EXPECT_DOUBLE_EQ(Weather->GetState().AnchorMissionSeconds, -5000.0);
    EXPECT_TRUE(std::isfinite(Weather->UtcToMissionSeconds(Weather->GetWindowEndUtc())));
}

TEST_F(VlSpaceWeatherSubsystemTest, NetworkUpdateRunsOnlyWhenTheSettingsAllowIt)
{
    FFakeHttpClient Http;
    // The module keeps the address of a local object, so the override must be taken back before
    // the test returns; otherwise a later request would go to a client that no longer exists.
    FHttpModule::SetClientOverride(&Http);
    StartGame();
    const int32_t HistoricEvents = static_cast<int32_t>(Weather->GetEvents().size());
    UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game.get());

    Settings->SetAllowNetworkUpdate(false);
    // With the permission off, the call must send nothing and report nothing, not even a failed
    // load.
    Weather->RequestNetworkUpdate();
    EXPECT_TRUE(Http.GetRequestedUrls().empty());
    EXPECT_TRUE(Probe->Loads.empty());

    Settings->SetAllowNetworkUpdate(true);
    Weather->RequestNetworkUpdate();
    // The requests wait in the fake client until the test answers them, so the update is still
    // open at this point.
    EXPECT_EQ(Http.NumPending(), 8);
    Http.CompleteMatching("", FFakeHttpClient::Ok("[]"));
    EXPECT_EQ(Probe->Loads, std::vector<bool>{true});
    // The historic mode stays on its 2017 window after a download: the answers go to the cache
    // folder, while the events and the start date remain the same.
    EXPECT_EQ(static_cast<int32_t>(Weather->GetEvents().size()), HistoricEvents);
    EXPECT_EQ(Weather->GetWindowStartUtc(), FDateTime(2017, 9, 4));
    EXPECT_TRUE(fs::exists(Tree.Path("Saved/DatosReales/donki")));
    FHttpModule::SetClientOverride(nullptr);
}

TEST_F(VlSpaceWeatherSubsystemTest, NetworkUpdateInRecentModeLoadsTheDownloadedWindow)
{
    FFakeHttpClient Http;
    FHttpModule::SetClientOverride(&Http);
    StartGame();
    Weather->SetMode(EVlSpaceWeatherMode::Ultimos30Dias);
    // Drops the entry left by the change of mode, so the list below holds just what the update
    // reports.
    Probe->Loads.clear();

    Weather->RequestNetworkUpdate();
    Http.CompleteMatching("", FFakeHttpClient::Ok("[]"));
    // Two reports in this mode, against one in the historic mode: first false, as for a window
    // read from disk, then true for the finished download.
    EXPECT_EQ(Probe->Loads, (std::vector<bool>{false, true}));
    // Today belongs to the downloaded window, so it ends at the coming midnight UTC, following the
    // same rule as the historic window.
    EXPECT_EQ(Weather->GetWindowEndUtc(), FDateTime::UtcNow().GetDate() + FTimespan::FromDays(1.0));
    EXPECT_NE(Weather->GetDataSourceText().ToString().find("(caché)"), std::string::npos);
    FHttpModule::SetClientOverride(nullptr);
}

TEST_F(VlSpaceWeatherSubsystemTest, FailedNetworkUpdateReportsNothingNew)
{
    FFakeHttpClient Http;
    FHttpModule::SetClientOverride(&Http);
    StartGame();
    Weather->RequestNetworkUpdate();
    Http.FailAll();
    // A failure is still reported, once and with false, so a listener waiting for the outcome is
    // not left without an answer.
    EXPECT_EQ(Probe->Loads, std::vector<bool>{false});
    FHttpModule::SetClientOverride(nullptr);
}

TEST_F(VlSpaceWeatherSubsystemTest, NetworkUpdateFinishingAfterShutdownReachesNoService)
{
    FFakeHttpClient Http;
    FHttpModule::SetClientOverride(&Http);
    StartGame();
    Weather->RequestNetworkUpdate();
    Game->Shutdown();
    // Destroys the service while its requests are open. The fake client and the listener live on,
    // so the answers that follow arrive with no service behind them and must not touch it.
    Game.reset();
    Http.CompleteMatching("", FFakeHttpClient::Ok("[]"));
    EXPECT_TRUE(Probe->Loads.empty());
    FHttpModule::SetClientOverride(nullptr);
}

// A mission day played frame by frame: the link to the Earth loses margin while the X9.3 flare's
// X-rays arrive, and only then.
TEST_F(VlSpaceWeatherSubsystemTest, MissionDayThroughTheClockCarriesFlareNoiseToTheLink)
{
    StartGame({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(), UVlSpaceWeatherSubsystem::StaticClass(),
               UVlCommsSubsystem::StaticClass()});
    UVlCommsSubsystem* Comms = Game->GetSubsystem<UVlCommsSubsystem>();
    ASSERT_NE(Comms, nullptr);
    // A copy, because it is read in every frame until the end of the test and should not depend on
    // the service's list.
    const FVlSpaceWeatherEvent X93 = Flare("X9.3");

    // The flare starts while the Earth stands high over the base, as a chapter would place it.
    const double DayStart = 220.0 * 86400.0;
    double FlareAt = DayStart;
    // Searches in steps of ten minutes for the Earth at 20 degrees or higher. The limit of 20
    // hours leaves at least four hours of the day for the flare to play out.
    for (;; FlareAt += 600.0)
    {
        ASSERT_LT(FlareAt, DayStart + 20.0 * 3600.0) << "the Earth never stands high enough that day";
        Clock->SetMissionSeconds(FlareAt);
        if (Clock->GetEarthPosition().ElevationDeg >= 20.0)
        {
            break;
        }
    }
    Clock->SetMissionSeconds(DayStart);
    Weather->ProjectOntoMission(0.0, 1.0);
    // At a compression of 1, moving the anchor moves every event by the same amount. Projecting
    // from 0 first shows where the flare would fall, and the difference to FlareAt is the anchor
    // that puts it there.
    const double Shift = FlareAt - Weather->UtcToMissionSeconds(X93.StartUtc);
    Weather->ProjectOntoMission(Shift, 1.0);
    // In the first projection the 13-day window lies long before day 220, so its events were
    // announced at once. Without clearing them, the count of exactly one X9.3 at the end would
    // fail.
    Probe->Reached.clear();

    Comms->SetAntennaInstalled(true);
    // A tick of one second at this scale covers two mission minutes, so the day takes about 720
    // frames.
    Clock->SetTimeScale(120.0f);
    Clock->SetPaused(false);

    int32_t FramesInFlare = 0;
    int32_t FramesOutside = 0;
    double HighestNoise = 0.0;
    while (Clock->GetMissionSeconds() < DayStart + 86400.0)
    {
        FTSTicker::GetCoreTicker().Tick(1.0f);

        // Point half a degree off the Earth, so the pointing loss eats into whatever margin is left.
        const FVlSkyPosition Earth = Clock->GetEarthPosition();
        // Repeated in each frame because the Earth moves across the sky; a fixed antenna would
        // soon lose it and hide the effect of the noise.
        Comms->SetAntennaPointing(Earth.AzimuthDeg, Earth.ElevationDeg + 0.5);
        const double Noise = Weather->GetLinkNoiseDb();
        const double Margin = 3.0 - Noise;
        // Loss in dB grows with the square of the error: half a beam width off costs 12 × 0.25 = 3
        // dB, the entire margin of a quiet link.
        const double Loss = 12.0 * std::pow(Comms->GetPointingErrorDeg() / Comms->GetBeamWidthDeg(), 2.0);
        // Quality is the share of the margin that the loss leaves. With no margin it is 0, which
        // also avoids a division by zero.
        const double Expected = Margin > 0.0 ? std::clamp(1.0 - Loss / Margin, 0.0, 1.0) : 0.0;
        EXPECT_NEAR(Comms->GetSignalQuality(), Expected, 1e-9);

        const FDateTime Replay = Weather->GetConditions().ReplayUtc;
        if (Replay >= X93.StartUtc && Replay <= X93.EndUtc)
        {
            ++FramesInFlare;
            EXPECT_EQ(Weather->GetConditions().FlareClass, "X9.3");
            EXPECT_GT(Noise, 2.9);
            // The right-hand side is the quality the same pointing would give without noise, so
            // the drop is due to the flare alone.
            EXPECT_LT(Comms->GetSignalQuality(), 1.0 - Loss / 3.0);
            HighestNoise = std::max(HighestNoise, Noise);
        }
        else if (!Weather->GetConditions().bFlareActive)
        {
            // Without a flare only a running proton event adds noise.
            ++FramesOutside;
            EXPECT_DOUBLE_EQ(Noise, Weather->GetConditions().bProtonEvent ? 1.0 : 0.0);
        }
    }
    Clock->SetPaused(true);

    // Both groups must occur, or the checks inside the loop would have been skipped without anyone
    // noticing.
    EXPECT_GT(FramesInFlare, 0);
    EXPECT_GT(FramesOutside, 0);
    // 1.5 × log10(93) is about 2.95 dB, nearly the whole margin of 3. It is a lower bound, since a
    // running proton event can add to it.
    EXPECT_GE(HighestNoise, 1.5 * std::log10(9.3e-4 / 1e-5) - 1e-9);
    EXPECT_EQ(std::count_if(Probe->Reached.begin(), Probe->Reached.end(),
                            [&](const UVlSpaceWeatherProbe::FReached& Reached) { return Reached.Event.Id == X93.Id; }),
              1);
}

namespace
{
// Signal quality half a degree off the Earth, where the pointing loss shows how much margin noise left.
double QualityHalfADegreeOff(UVlCommsSubsystem& Comms, const UVlMissionClock& Clock, double& OutExpectedLoss)
{
    Comms.SetAntennaInstalled(true);
    const FVlSkyPosition Earth = Clock.GetEarthPosition();
    Comms.SetAntennaPointing(Earth.AzimuthDeg, Earth.ElevationDeg + 0.5);
    // Taken from the error and beam width that the service itself reports, so it has to follow the
    // pointing. Aimed exactly at the Earth, the loss would be 0 and the quality 1 for any margin
    // above zero, and noise would not show.
    OutExpectedLoss = 12.0 * std::pow(Comms.GetPointingErrorDeg() / Comms.GetBeamWidthDeg(), 2.0);
    return Comms.GetSignalQuality();
}

double ExpectedQuality(double LossDb, double MarginDb)
{
    // A loss of 1 dB against a margin of 3 gives about 0.67; against a margin of 0.5 the result
    // would be -1 and is held at 0.
    return MarginDb > 0.0 ? std::clamp(1.0 - LossDb / MarginDb, 0.0, 1.0) : 0.0;
}
} // namespace

TEST_F(VlSpaceWeatherSubsystemTest, CommunicationsTakeLinkNoiseFromSpaceWeatherAndNoneWithoutIt)
{
    // Communications listed before space weather still pulls it in as a dependency.
    StartGame({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(), UVlCommsSubsystem::StaticClass(),
               UVlSpaceWeatherSubsystem::StaticClass()});
    UVlCommsSubsystem* Comms = Game->GetSubsystem<UVlCommsSubsystem>();
    ASSERT_NE(Comms, nullptr);
    ASSERT_NE(Weather, nullptr);
    Weather->ProjectOntoMission(0.0, 1.0);
    const double PeakSeconds = Weather->UtcToMissionSeconds(X93Peak);
    // Starts a minute early and then advances, so the peak is reached by playing up to it and the
    // conditions that communications reads are current.
    Clock->SetMissionSeconds(PeakSeconds - 60.0);
    Clock->AdvanceTo(PeakSeconds, FText::FromString("prueba"));
    const double Noise = Weather->GetLinkNoiseDb();
    // Without noise the two halves of this test would expect the same quality and prove nothing
    // about where it comes from.
    ASSERT_GT(Noise, 0.0);
    double Loss = 0.0;
    double Quality = QualityHalfADegreeOff(*Comms, *Clock, Loss);
    EXPECT_NEAR(Quality, ExpectedQuality(Loss, UVlCommsSubsystem::MarginDb - Noise), 1e-9);
    Game->Shutdown();

    // A game without the space-weather service has a quiet link: the whole margin is left.
    StartGame({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(), UVlCommsSubsystem::StaticClass()});
    // StartGame has set the pointer to null and attached no listener, so from here on Weather must
    // not be used.
    ASSERT_EQ(Weather, nullptr);
    Comms = Game->GetSubsystem<UVlCommsSubsystem>();
    ASSERT_NE(Comms, nullptr);
    Clock->SetMissionSeconds(1000.0);
    Quality = QualityHalfADegreeOff(*Comms, *Clock, Loss);
    // A loss of 0 would give full quality whatever the margin, and the comparison below could not
    // tell a quiet link from a noisy one.
    ASSERT_GT(Loss, 0.0);
    EXPECT_NEAR(Quality, ExpectedQuality(Loss, UVlCommsSubsystem::MarginDb), 1e-9);
    EXPECT_GT(Quality, 0.0);
}
