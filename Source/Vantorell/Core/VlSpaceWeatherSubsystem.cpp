/*
 * Replays a window of real space-weather events and dose measurements along the mission timeline.
 * LoadLocalData reads the files, derives the baselines and picks the window; ProjectEvents then
 * stamps each event with its mission second. On every clock advance UpdateAt recomputes the cached
 * conditions, announces the events reached and broadcasts noticeable changes. The saved state
 * holds the mode, the anchor, the compression and the announced ids, and a change to the anchor,
 * the compression or the window must be followed by ProjectEvents.
 */
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Files/FileHelper.h"
#include "Platform/Core/StringUtil.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSaveLimits.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Data/VlDonki.h"
#include "Vantorell/Data/VlRealDataSource.h"

namespace
{
constexpr const char* SurfaceSeriesName = "msl_sep2017";
constexpr const char* SurfaceInstrument = "MSL-RAD";
constexpr const char* OrbitSeriesName = "tgo_liulin_jun2019";
constexpr const char* OrbitInstrument = "Liulin-MO";

constexpr double TicksPerSecond = 1e7;
constexpr double SecondsPerTick = 1e-7;
// Flux × this is the flux in units of 1e-5 W/m² (an M1 flare), so its log10 counts the decades above it.
constexpr double FluxToM1Decades = 99999.99999999999;
// A flare started at most this long ago still names the space weather.
constexpr double RecentFlareHours = 24.0;
// Changes below these do not count as new conditions.
constexpr double SurfaceFactorChangeThreshold = 0.01;
constexpr double LinkNoiseChangeThreshold = 0.05;

// Reads a section and checks its numbers: an anchor far off the mission would put every event where
// the clock never gets, and a compression outside its bounds would overflow the replayed time.
bool ReadSpaceWeatherSection(const std::string& Json, FVlSpaceWeatherSaveState& Out)
{
    // Out-of-range numbers make the whole section fail; they are not clamped as
    // SanitizeCompression does for callers of ProjectOntoMission.
    return VlRecord::FromJsonString(Json, Out) && VlSaveLimits::IsMissionTime(Out.AnchorMissionSeconds) &&
           VlSaveLimits::IsWithin(Out.CompressionFactor, UVlSpaceWeatherSubsystem::MinCompressionFactor,
                                  UVlSpaceWeatherSubsystem::MaxCompressionFactor);
}

// floor(Ticks + 0.5) as a tick count, saturating at the int64 limits; NaN gives 0.
int64_t RoundTicks(double Ticks)
{
    // Halves go up, for negative values too: 1.5 gives 2 and -1.5 gives -1.
    const double Rounded = std::floor(Ticks + 0.5);
    if (std::isnan(Rounded))
    {
        return 0;
    }
    // Converting a double outside the int64 range is undefined behaviour, so both ends are caught
    // before the cast. 2^63 itself is one past the largest int64, hence the >= test.
    constexpr double Limit = 9.223372036854775807e18; // 2^63
    if (Rounded >= Limit)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (Rounded <= -Limit)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(Rounded);
}

// False means that no file was found or it could not be read. True says nothing about the number
// of samples, which may be zero.
bool ReadSeries(const FVlRealDataSource& Source, const char* Name, const char* Instrument,
                std::vector<FVlDoseSample>& OutRaw)
{
    const std::string Path = Source.FindRadLabFile(Name);
    std::string Json;
    if (Path.empty() || !FFileHelper::LoadFileToString(Json, Path))
    {
        return false;
    }
    FVlRealDataSource::ParseRadLabJson(Json, Instrument, OutRaw);
    return true;
}

// Midnight of a window day; 0 when the day does not parse.
FDateTime DayStartUtc(const std::string& Day)
{
    // The day is completed to a full midnight time because the parser is given a date with a time,
    // as in 2017-09-04T00:00Z.
    FDateTime Utc;
    if (!VlDonki::ParseTime(Day + "T00:00Z", Utc))
    {
        return FDateTime();
    }
    return Utc;
}

// Builds the player's lines from the other fields of Conditions, so those have to be final before
// it is called. The replayed date and the surface dose are always present; the flare, proton and
// ejection lines appear only when they apply.
FText SummaryOf(const FVlSpaceWeatherConditions& Conditions)
{
    std::vector<FText> Lines;
    Lines.push_back(FText::Format(NSLOCTEXT("VlSpaceWeather", "SumDate", "Reproduciendo {0} UTC"),
                                  FText::AsCultureInvariant(Conditions.ReplayUtc.ToString("%Y-%m-%d %H:%M"))));
    if (!Conditions.FlareClass.empty())
    {
        const FText Pattern = Conditions.bFlareActive ? NSLOCTEXT("VlSpaceWeather", "SumFlareOn", "Fulguración {0} en curso")
                                                      : NSLOCTEXT("VlSpaceWeather", "SumFlare", "Última fulguración: {0}");
        Lines.push_back(FText::Format(Pattern, FText::AsCultureInvariant(Conditions.FlareClass)));
    }
    if (Conditions.bProtonEvent)
    {
        Lines.push_back(NSLOCTEXT("VlSpaceWeather", "SumSep", "Evento de protones en curso"));
    }
    if (Conditions.bCmeArrivalPending)
    {
        Lines.push_back(NSLOCTEXT("VlSpaceWeather", "SumCme", "Eyección de masa coronal en camino a Marte"));
    }
    FNumberFormattingOptions TwoDecimals;
    TwoDecimals.SetMaximumFractionalDigits(2);
    // The wording tells the player whether the factor was measured at the replayed moment or comes
    // from the storm model.
    const FText Pattern = Conditions.bSurfaceFactorMeasured
                              ? NSLOCTEXT("VlSpaceWeather", "SumDoseM", "Dosis en superficie ×{0} (medido por MSL-RAD)")
                              : NSLOCTEXT("VlSpaceWeather", "SumDoseD", "Dosis en superficie ×{0} (respuesta medida en 2017)");
    Lines.push_back(FText::Format(Pattern, FText::AsNumber(Conditions.SurfaceDoseFactor, &TwoDecimals)));

    std::string Joined;
    for (const FText& Line : Lines)
    {
        if (!Joined.empty())
        {
            Joined += '\n';
        }
        Joined += Line.ToString();
    }
    return FText::FromString(std::move(Joined));
}

// The replayed time and the summary are left out on purpose of the comparison: they move with the
// clock and would turn nearly every advance into a broadcast. The thresholds do the same for small
// drifts of the dose factor and the link noise.
bool ChangedNoticeably(const FVlSpaceWeatherConditions& Before, const FVlSpaceWeatherConditions& After)
{
    return Before.bFlareActive != After.bFlareActive || Before.bProtonEvent != After.bProtonEvent ||
           Before.bCmeArrivalPending != After.bCmeArrivalPending ||
           std::abs(After.SurfaceDoseFactor - Before.SurfaceDoseFactor) > SurfaceFactorChangeThreshold ||
           std::abs(After.LinkNoise_dB - Before.LinkNoise_dB) > LinkNoiseChangeThreshold;
}
} // namespace

void UVlSpaceWeatherSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asking for the dependencies here brings the clock and the settings up first; both are read
    // further down.
    Clock = Collection.InitializeDependency<UVlMissionClock>();
    Settings = Collection.InitializeDependency<UVlSettingsSubsystem>();

    DataSource = std::make_shared<FVlRealDataSource>();
    DataSource->LoadConfig();

    if (const UVlSettingsSubsystem* SettingsService = Settings.Get())
    {
        // The mode is set before LoadLocalData because it decides which window is loaded.
        State.Mode = SettingsService->GetSettings().SpaceWeatherMode;
    }
    LoadLocalData();

    // A fresh service replays the window in real time from mission second 0; a saved game replaces
    // these values later through ApplySaveState.
    State.AnchorMissionSeconds = 0.0;
    State.CompressionFactor = 1.0;
    State.AnnouncedIds.clear();
    ProjectEvents();
    UpdateAt(ClockSeconds());

    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        // Subscribing comes last, so no clock advance can reach a service whose events are not
        // loaded and projected yet.
        AdvanceHandle = MissionClock->OnAdvance.AddUObject(this, &UVlSpaceWeatherSubsystem::HandleClockAdvance);
    }
}

void UVlSpaceWeatherSubsystem::Deinitialize()
{
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        // The handler is removed before the data source goes, so the clock no longer calls into a
        // service being shut down.
        MissionClock->OnAdvance.Remove(AdvanceHandle);
    }
    AdvanceHandle.Reset();
    // A network update still running keeps its own state; its callback then finds no service.
    DataSource.reset();
}

double UVlSpaceWeatherSubsystem::ClockSeconds() const
{
    const UVlMissionClock* MissionClock = Clock.Get();
    return MissionClock != nullptr ? MissionClock->GetMissionSeconds() : 0.0;
}

// Keeps the factor finite and above zero, which UtcToMissionSeconds needs because it divides by
// it. Zero, negative and non-finite requests become real time (1.0); other values are clamped to
// the bounds.
double UVlSpaceWeatherSubsystem::SanitizeCompression(double Compression)
{
    if (!std::isfinite(Compression) || Compression <= 0.0)
    {
        return 1.0;
    }
    return std::clamp(Compression, MinCompressionFactor, MaxCompressionFactor);
}

// Inverse of UtcToMissionSeconds, up to rounding to a tick of 100 ns. With an anchor of 1000 s and
// a compression of 10, mission second 1360 is 360 × 10 = 3600 real seconds into the window, so
// 01:00 of its first day.
FDateTime UVlSpaceWeatherSubsystem::MissionSecondsToUtc(double MissionSeconds) const
{
    const double Ticks = (MissionSeconds - State.AnchorMissionSeconds) * State.CompressionFactor * TicksPerSecond;
    return WindowStartUtc + FTimespan(RoundTicks(Ticks));
}

double UVlSpaceWeatherSubsystem::UtcToMissionSeconds(FDateTime Utc) const
{
    // Same example backwards: 3600 real seconds / 10 + 1000 = 1360. Times before the window give
    // values below the anchor, possibly negative.
    const double RealSeconds = static_cast<double>((Utc - WindowStartUtc).GetTicks()) * SecondsPerTick;
    return RealSeconds / State.CompressionFactor + State.AnchorMissionSeconds;
}

// Caches the mission second of each event. The cache goes stale as soon as the anchor, the
// compression, WindowStartUtc or the events change.
void UVlSpaceWeatherSubsystem::ProjectEvents()
{
    for (FVlSpaceWeatherEvent& Event : Events)
    {
        Event.MissionSeconds = UtcToMissionSeconds(Event.StartUtc);
    }
}

void UVlSpaceWeatherSubsystem::ProjectOntoMission(double AnchorMissionSeconds, double Compression)
{
    State.AnchorMissionSeconds = AnchorMissionSeconds;
    State.CompressionFactor = SanitizeCompression(Compression);
    // The events get new mission seconds, so earlier announcements no longer count. The update
    // below may announce at once the events that now lie between mission second 0 and the present.
    State.AnnouncedIds.clear();
    ProjectEvents();
    // Without a clock the anchor stands in for the present, which shows the window at its first
    // midnight.
    UpdateAt(Clock.IsValid() ? ClockSeconds() : AnchorMissionSeconds);
}

// Works out everything for one moment without touching the service's state. It relies on Events
// being sorted by start and already projected.
FVlSpaceWeatherConditions UVlSpaceWeatherSubsystem::ComputeConditions(double MissionSeconds) const
{
    FVlSpaceWeatherConditions Result;
    Result.ReplayUtc = MissionSecondsToUtc(MissionSeconds);
    const FDateTime Now = Result.ReplayUtc;

    double HighestActiveFlux = 0.0;
    bool bMetActiveFlare = false;
    bool bFoundNextArrival = false;
    for (const FVlSpaceWeatherEvent& Event : Events)
    {
        if (Event.Kind == EVlSpaceWeatherKind::ImpactoMarte)
        {
            if (Event.StartUtc <= Now)
            {
                continue;
            }
            // The first arrival still ahead is also the nearest one, thanks to the sorting.
            if (!bFoundNextArrival)
            {
                Result.NextCmeArrivalMissionSeconds = Event.MissionSeconds;
                bFoundNextArrival = true;
            }
            if ((Event.StartUtc - Now).GetTotalHours() <= Tuning.ArrivalWarningHours)
            {
                Result.bCmeArrivalPending = true;
            }
        }
        else if (Event.Kind == EVlSpaceWeatherKind::Fulguracion)
        {
            if (Event.StartUtc <= Now && Now <= Event.EndUtc)
            {
                Result.bFlareActive = true;
                bMetActiveFlare = true;
                // The strict comparison starts from zero flux, so an active flare without a known
                // flux still sets bFlareActive but does not provide the class.
                if (Event.FlareFlux_WPerM2 > HighestActiveFlux)
                {
                    Result.FlareClass = Event.ClassType;
                    HighestActiveFlux = Event.FlareFlux_WPerM2;
                }
            }
            else if (!bMetActiveFlare)
            {
                const double HoursSinceStart = (Now - Event.StartUtc).GetTotalHours();
                if (HoursSinceStart >= 0.0 && HoursSinceStart <= RecentFlareHours)
                {
                    Result.FlareClass = Event.ClassType;
                }
            }
        }
    }

    // Called for the proton flag alone. The flag has to come from the event list even at moments
    // when the dose factor is measured and the model's value is not used.
    StormDoseFactor(Now, Result.bProtonEvent);
    Result.SurfaceDoseFactor = SurfaceDoseFactorAt(Now, Result.bSurfaceFactorMeasured);
    // Takes the surface factor from the line above, since the orbit falls back on it where it has
    // no measurement.
    Result.OrbitDoseFactor = OrbitDoseFactor(Now, Result.SurfaceDoseFactor);
    Result.MeasuredSurfaceRate_uGyPerHour = GetMeasuredSurfaceRate_uGyPerHour(Now);

    if (Result.bFlareActive && HighestActiveFlux > 0.0)
    {
        // Counts decades above M1: an X1 flare of 1e-4 W/m² gives log10(10) = 1 decade, an M1
        // gives 0, and weaker flares are held at 0 so they never reduce the noise.
        Result.LinkNoise_dB +=
            std::max(0.0, std::log10(HighestActiveFlux * FluxToM1Decades)) * Tuning.LinkNoiseDbPerFlareDecade;
    }
    if (Result.bProtonEvent)
    {
        // Adds to the flare noise, so a flare during a proton event is charged for both.
        Result.LinkNoise_dB += Tuning.LinkNoiseDbDuringSep;
    }
    Result.Summary = SummaryOf(Result);
    return Result;
}

// Reads the conditions cached by the last update, which makes it cheap to call often. Any location
// other than the Earth or transit and orbit gets the surface factor.
double UVlSpaceWeatherSubsystem::GetDoseFactor(EVlDoseLocation Location) const
{
    switch (Location)
    {
    case EVlDoseLocation::Tierra:
        return 1.0;
    case EVlDoseLocation::TransitoOrbita:
        return Conditions.OrbitDoseFactor;
    default:
        return Conditions.SurfaceDoseFactor;
    }
}

// For moments other than the present: it recomputes from the events and series on each call and
// leaves the cached conditions alone.
double UVlSpaceWeatherSubsystem::GetDoseFactorAt(EVlDoseLocation Location, double MissionSeconds) const
{
    if (Location == EVlDoseLocation::Tierra)
    {
        return 1.0;
    }
    const FDateTime ReplayUtc = MissionSecondsToUtc(MissionSeconds);
    bool bMeasured = false;
    const double SurfaceFactor = SurfaceDoseFactorAt(ReplayUtc, bMeasured);
    if (Location == EVlDoseLocation::TransitoOrbita)
    {
        return OrbitDoseFactor(ReplayUtc, SurfaceFactor);
    }
    return SurfaceFactor;
}

double UVlSpaceWeatherSubsystem::StormDoseFactor(FDateTime ReplayUtc, bool& bOutProtonEvent) const
{
    return VlSpaceWeatherDose::StormDoseFactor(Events, Baselines, ReplayUtc, bOutProtonEvent);
}

double UVlSpaceWeatherSubsystem::SurfaceDoseFactorAt(FDateTime ReplayUtc, bool& bOutMeasured) const
{
    return VlSpaceWeatherDose::SurfaceDoseFactorAt(Events, Baselines, SurfaceSeries, ReplayUtc, bOutMeasured);
}

double UVlSpaceWeatherSubsystem::OrbitDoseFactor(FDateTime ReplayUtc, double SurfaceFactor) const
{
    return VlSpaceWeatherDose::OrbitDoseFactor(OrbitSeries, OrbitBaseline_uGyPerHour, ReplayUtc, SurfaceFactor);
}

double UVlSpaceWeatherSubsystem::GetMeasuredSurfaceRate_uGyPerHour(FDateTime Utc) const
{
    return FVlRealDataSource::InterpolateDoseRate(SurfaceSeries, Utc, VlSpaceWeatherDose::MaxGapHours);
}

std::vector<FVlSpaceWeatherEvent> UVlSpaceWeatherSubsystem::GetEventsOfKind(EVlSpaceWeatherKind Kind) const
{
    std::vector<FVlSpaceWeatherEvent> Found;
    std::copy_if(Events.begin(), Events.end(), std::back_inserter(Found),
                 [Kind](const FVlSpaceWeatherEvent& Event) { return Event.Kind == Kind; });
    return Found;
}

int32_t UVlSpaceWeatherSubsystem::CountEvents(EVlSpaceWeatherKind Kind) const
{
    return static_cast<int32_t>(std::count_if(Events.begin(), Events.end(),
                                              [Kind](const FVlSpaceWeatherEvent& Event) { return Event.Kind == Kind; }));
}

// The start of the step is not needed. Announcements go by what is already announced, not by the
// interval, so a jump over several events still announces each of them.
void UVlSpaceWeatherSubsystem::HandleClockAdvance(double FromSeconds, double ToSeconds)
{
    UpdateAt(ToSeconds);
}

void UVlSpaceWeatherSubsystem::UpdateAt(double Seconds)
{
    // The old conditions are copied first for the comparison, and the new ones are in place before
    // the events are announced, so a listener that asks the service sees the moment it is being
    // told about.
    const FVlSpaceWeatherConditions Previous = Conditions;
    Conditions = ComputeConditions(Seconds);
    AnnounceReachedEvents(Seconds);
    if (ChangedNoticeably(Previous, Conditions))
    {
        OnConditionsChanged.Broadcast(Conditions);
    }
}

bool UVlSpaceWeatherSubsystem::IsAnnounced(const std::string& Id) const
{
    return std::any_of(State.AnnouncedIds.begin(), State.AnnouncedIds.end(),
                       [&Id](const std::string& Announced) { return VlString::EqualsIgnoreCase(Announced, Id); });
}

void UVlSpaceWeatherSubsystem::AnnounceReachedEvents(double Seconds)
{
    // By index, on copies: a listener may reload or re-project the events while we walk them.
    for (std::size_t Index = 0; Index < Events.size(); ++Index)
    {
        const FVlSpaceWeatherEvent& Candidate = Events[Index];
        // Events projected before mission second 0 are passed over in silence, and the negated
        // range test also rejects NaN. At second 500, of events at -20, 100 and 900 only the one
        // at 100 is announced. Ejection analyses are never announced and their ids are not stored.
        if (!(Candidate.MissionSeconds >= 0.0 && Candidate.MissionSeconds <= Seconds) ||
            Candidate.Kind == EVlSpaceWeatherKind::AnalisisEyeccion || IsAnnounced(Candidate.Id))
        {
            continue;
        }
        const FVlSpaceWeatherEvent Event = Candidate;
        // The id is stored before the broadcast: a listener that triggers another update would
        // otherwise have the same event announced again.
        State.AnnouncedIds.push_back(Event.Id);
        OnEventReached.Broadcast(Event);
        WarnFor(Event);
    }
}

// Follows OnEventReached for the same event. The flag sent along is true for protons and X-class
// flares, so X2.2 sends true and M5.5 false.
void UVlSpaceWeatherSubsystem::WarnFor(const FVlSpaceWeatherEvent& Event)
{
    switch (Event.Kind)
    {
    case EVlSpaceWeatherKind::Fulguracion:
        // Flares below the tuning's flux raise no warning, although they have been announced as
        // reached.
        if (Event.FlareFlux_WPerM2 >= Tuning.EarlyWarningFlux_WPerM2)
        {
            const FText Warning = FText::Format(
                NSLOCTEXT("VlSpaceWeather", "WarnFlare",
                          "Fulguración {0}: los rayos X llegan a la velocidad de la luz; los protones pueden llegar después."),
                FText::AsCultureInvariant(Event.ClassType));
            OnWarning.Broadcast(Warning, VlString::StartsWithIgnoreCase(Event.ClassType, "X"));
        }
        break;
    case EVlSpaceWeatherKind::Protones:
        OnWarning.Broadcast(
            NSLOCTEXT("VlSpaceWeather", "WarnSep", "Protones energéticos detectados: la tripulación expuesta debe ir al refugio."),
            true);
        break;
    case EVlSpaceWeatherKind::ImpactoMarte:
        OnWarning.Broadcast(
            NSLOCTEXT("VlSpaceWeather", "WarnArrival", "Llega a Marte una eyección de masa coronal (predicción WSA-Enlil)."),
            false);
        break;
    default:
        break;
    }
}

void UVlSpaceWeatherSubsystem::SetMode(EVlSpaceWeatherMode Mode)
{
    // Setting the mode already in force does nothing, which spares a reload and keeps the
    // announced ids.
    if (Mode == State.Mode)
    {
        return;
    }
    State.Mode = Mode;
    State.AnnouncedIds.clear();
    // The anchor and compression stay, so the new window is laid over the same stretch of the
    // mission. LoadLocalData also projects the new events.
    LoadLocalData();
}

// Gathers all event types of one window into a single list. It needs DataSource to be set, which
// LoadLocalData checks beforehand. True means that at least one file was read, even if it held no
// events.
bool UVlSpaceWeatherSubsystem::LoadDonkiEvents(const FVlDonkiWindow& Window, std::vector<FVlSpaceWeatherEvent>& OutEvents,
                                               bool& bOutFromCache) const
{
    bOutFromCache = false;
    bool bReadAny = false;
    for (const std::string& EventType : VlDonki::DefaultEventTypes())
    {
        bool bFromCache = false;
        const std::string Path = DataSource->FindDonkiFile(EventType, Window, bFromCache);
        std::string Json;
        if (Path.empty() || !FFileHelper::LoadFileToString(Json, Path))
        {
            // A type without a readable file is skipped, so a partly stored window still loads.
            continue;
        }
        VlDonki::ParseResponse(EventType, Json, OutEvents);
        bReadAny = true;
        bOutFromCache = bOutFromCache || bFromCache;
    }
    // ComputeBaselines and ComputeConditions depend on this order. The stable sort keeps events
    // with the same start in the order they were read.
    std::stable_sort(OutEvents.begin(), OutEvents.end(),
                     [](const FVlSpaceWeatherEvent& A, const FVlSpaceWeatherEvent& B) { return A.StartUtc < B.StartUtc; });
    return bReadAny;
}

// Rebuilds events, series, baselines and window bounds from the local files. It leaves the
// conditions to the caller or to the next clock advance.
bool UVlSpaceWeatherSubsystem::LoadLocalData()
{
    Events.clear();
    SurfaceSeries.clear();
    OrbitSeries.clear();
    if (!DataSource)
    {
        return false;
    }

    const FVlDonkiWindow Historic{DataSource->HistoricStart, DataSource->HistoricEnd};
    std::vector<FVlSpaceWeatherEvent> HistoricEvents;
    bool bHistoricFromCache = false;
    // The historic window is read in every mode, because the baselines of the storm model come
    // from it even when another window is replayed.
    LoadDonkiEvents(Historic, HistoricEvents, bHistoricFromCache);

    std::vector<FVlDoseSample> RawSurface;
    ReadSeries(*DataSource, SurfaceSeriesName, SurfaceInstrument, RawSurface);
    std::vector<FVlDoseSample> SmoothedSurface = FVlRealDataSource::SmoothDoseSeries(RawSurface);
    Baselines = VlSpaceWeatherDose::ComputeBaselines(Baselines, HistoricEvents, RawSurface, SmoothedSurface);

    FVlDonkiWindow Window = Historic;
    if (State.Mode == EVlSpaceWeatherMode::Ultimos30Dias)
    {
        for (const FVlDonkiWindow& Stored : DataSource->ListDonkiWindows())
        {
            // The last listed window with a start other than the historic one wins. With none
            // stored, Window stays historic and the 2017 data is replayed.
            if (!VlString::EqualsIgnoreCase(Stored.Start, Historic.Start))
            {
                Window = Stored;
            }
        }
    }

    bool bFromCache = false;
    if (VlString::EqualsIgnoreCase(Window.Start, Historic.Start))
    {
        // Moved only now that the baselines have been computed from both lists.
        Events = std::move(HistoricEvents);
        SurfaceSeries = std::move(SmoothedSurface);
        bFromCache = bHistoricFromCache;
    }
    else
    {
        // The surface measurements belong to 2017 only.
        LoadDonkiEvents(Window, Events, bFromCache);
    }

    std::vector<FVlDoseSample> RawOrbit;
    if (ReadSeries(*DataSource, OrbitSeriesName, OrbitInstrument, RawOrbit))
    {
        OrbitSeries = FVlRealDataSource::SmoothDoseSeries(RawOrbit);
        // The baseline is the median of the raw samples, while the replay interpolates the
        // smoothed series.
        OrbitBaseline_uGyPerHour = FVlRealDataSource::MedianDoseRate(RawOrbit, FDateTime());
    }

    WindowStartUtc = DayStartUtc(Window.Start);
    WindowEndUtc = DayStartUtc(Window.End);
    // The last day belongs to the window, so its end is the following midnight: an End of
    // 2017-09-15 gives 2017-09-16 00:00. A day that did not parse stays at 0, and adding a day to
    // it would make it look valid.
    if (WindowEndUtc != FDateTime())
    {
        WindowEndUtc += FTimespan::FromDays(1.0);
    }

    DataSourceText = FText::Format(NSLOCTEXT("VlSpaceWeather", "SourceFmt", "DONKI {0} a {1} ({2}) · RadLab MSL-RAD"),
                                   FText::AsCultureInvariant(Window.Start), FText::AsCultureInvariant(Window.End),
                                   bFromCache ? NSLOCTEXT("VlSpaceWeather", "SrcCache", "caché")
                                              : NSLOCTEXT("VlSpaceWeather", "SrcSeed", "semilla local"));

    // Has to follow the assignment of WindowStartUtc, from which the mission seconds are counted.
    ProjectEvents();

    UE_LOG(LogVantorell, Log,
           "Clima espacial: %d eventos DONKI (%s..%s), %d medidas MSL-RAD, base %.2f uGy/h, pico x%.2f, minimo x%.2f",
           static_cast<int>(Events.size()), Window.Start.c_str(), Window.End.c_str(), static_cast<int>(SurfaceSeries.size()),
           Baselines.SurfaceBaseline_uGyPerHour, Baselines.MeasuredPeakFactor, Baselines.MeasuredMinFactor);

    // False marks a load from local files; HandleNetworkUpdateDone sends true after an update that
    // saved something.
    OnRealDataLoaded.Broadcast(false);
    return !Events.empty();
}

void UVlSpaceWeatherSubsystem::RequestNetworkUpdate()
{
    if (!DataSource)
    {
        return;
    }
    // Only a settings service that forbids it stops the update; without the service the request
    // goes ahead.
    if (const UVlSettingsSubsystem* SettingsService = Settings.Get();
        SettingsService != nullptr && !SettingsService->GetSettings().bAllowNetworkUpdate)
    {
        return;
    }
    // The answer may come after the service is gone, so the callback holds a weak pointer and does
    // nothing once it has expired.
    const TWeakObjectPtr<UVlSpaceWeatherSubsystem> WeakThis(this);
    DataSource->RequestDonkiUpdate([WeakThis](int32_t SavedCount) {
        if (UVlSpaceWeatherSubsystem* Service = WeakThis.Get())
        {
            Service->HandleNetworkUpdateDone(SavedCount);
        }
    });
}

void UVlSpaceWeatherSubsystem::HandleNetworkUpdateDone(int32_t SavedCount)
{
    // The historic mode does not replay the downloaded windows, so a reload is needed only in the
    // other one. The announced ids are kept, and events already announced are not repeated.
    // Listeners then hear two broadcasts: false from the reload and true from here.
    if (SavedCount > 0 && State.Mode == EVlSpaceWeatherMode::Ultimos30Dias)
    {
        LoadLocalData();
    }
    OnRealDataLoaded.Broadcast(SavedCount > 0);
}

FName UVlSpaceWeatherSubsystem::GetSaveId() const
{
    return FName(VlSaveSection::SpaceWeatherId);
}

int32_t UVlSpaceWeatherSubsystem::GetRestoreOrder() const
{
    return VlSaveSection::SpaceWeatherOrder;
}

std::string UVlSpaceWeatherSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

// Runs the same checks as LoadSectionJson on a scratch state, so a caller can test a section
// without changing anything.
bool UVlSpaceWeatherSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    FVlSpaceWeatherSaveState Restored;
    return ReadSpaceWeatherSection(Json, Restored);
}

bool UVlSpaceWeatherSubsystem::LoadSectionJson(const std::string& Json)
{
    // Parsed into a separate state first, so a section that fails leaves the running one
    // untouched.
    FVlSpaceWeatherSaveState Restored;
    if (!ReadSpaceWeatherSection(Json, Restored))
    {
        return false;
    }
    ApplySaveState(std::move(Restored));
    return true;
}

std::any UVlSpaceWeatherSubsystem::CaptureSolStart()
{
    // The std::any holds a copy of the whole state, so later announcements do not alter the
    // snapshot.
    return State;
}

bool UVlSpaceWeatherSubsystem::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlSpaceWeatherSubsystem::ApplySaveState);
}

// Shared by loading a save and by going back to the start of a sol. Expects numbers that have
// already been checked, since it stores the compression as given.
void UVlSpaceWeatherSubsystem::ApplySaveState(FVlSpaceWeatherSaveState&& Restored)
{
    // Remembered before it is overwritten, to tell whether another window has to be loaded.
    const EVlSpaceWeatherMode ModeInForce = State.Mode;
    State.AnchorMissionSeconds = Restored.AnchorMissionSeconds;
    State.CompressionFactor = Restored.CompressionFactor;
    State.Mode = Restored.Mode;
    // Anchor, compression and ids are all in place before the branch below, because LoadLocalData
    // projects with them and broadcasts to listeners.
    State.AnnouncedIds = std::move(Restored.AnnouncedIds);
    if (State.Mode == ModeInForce)
    {
        ProjectEvents();
    }
    else
    {
        LoadLocalData();
    }
    // Assigned directly and not through UpdateAt, so restoring a state announces no events and
    // sends no change of conditions by itself.
    Conditions = ComputeConditions(ClockSeconds());
}
