/*
 * Turns the live state of the habitat's services into rows of ready-to-show text, bar fills from 0
 * to 1 and warning levels. BuildHabitatBoard asks one builder per group in a fixed order, then
 * sweeps the finished rows for warnings. The short summary and the end-of-game board both start
 * from a fresh call to it, and the latter adds lines read from the story variables, the message
 * log and the notebook. No result is kept between calls, but a build is not purely a read, because
 * the link group makes the comms service update itself. A missing service shortens the result
 * instead of failing.
 */
#include "Vantorell/UI/VlBoardModel.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlNotebookData.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

// The LOCTEXT entries below take their namespace from this macro, so a key must stand for one
// source text only. The matching undef at the end keeps the name from leaking into other code
// compiled in the same unit.
#define LOCTEXT_NAMESPACE "VlTablero"

namespace
{
// NASA's career dose limit, the board's full dose bar.
constexpr double CareerLimit_mSv = 600.0;
// Curiosity's RAD on the surface of Gale crater, per day.
constexpr double SurfaceRate_mSvPerDay = 0.64;
// Sols remaining at or above this are a stock that does not run out (the service says 1e9).
constexpr double EndlessSols = 1e8;
// This figure and the two after it only fill in texts. The reserve, the water balance and the
// perchlorate result come from the services and the story variables, so changing a value here
// changes what the board claims and not what the game computes.
constexpr double FullRation_Kcal = 2800.0;
constexpr double WaterRecycling_Pct = 98.0;
// The residue the washing aims for, percent by mass.
constexpr double PerchlorateGoal_Pct = 0.01;

// Bars saturate instead of overflowing: a dose of 750 mSv against the limit of 600 gives 1.25 and
// is drawn as 1.
double Clamp01(double Value)
{
    return std::clamp(Value, 0.0, 1.0);
}

// A whole of zero or less gives an empty bar instead of a division by zero, as for a load that
// asks for no power. Otherwise 30 of 40 gives 0.75, and 50 of 40 is held at 1.
double Ratio(double Part, double Whole)
{
    return Whole > 0.0 ? Clamp01(Part / Whole) : 0.0;
}

// The sign is chosen here and the number is formatted from its absolute value, so the formatter
// cannot add a second sign of its own. Zero takes the plus.
FText Signed(double Value, int32_t Decimals)
{
    // The minus sign, not the hyphen.
    return FText::Format(LOCTEXT("Signed", "{0}{1}"), FText::FromString(Value >= 0.0 ? "+" : "\u2212"),
                         VlBoardModel::FormatNumber(std::abs(Value), Decimals));
}

// Group 1: the three stocks that keep the crew breathing and drinking, each only while tracked.
FVlBoardGroup BuildLifeGroup(const UVlResourceSubsystem& Resources)
{
    // Each stock is added only if its snapshot is active, so the group can come back without rows.
    // BuildHabitatBoard relies on that and leaves an empty one off the board.
    FVlBoardGroup Group;
    Group.Title = LOCTEXT("GLife", "Soporte vital");
    Group.Subtitle = LOCTEXT("GLifeSub", "O₂ 0.84 kg y CO₂ 1.01 kg por persona y sol (BVAD de la NASA); VURURIZ 250 g/h "
                                         "a plena carga");
    if (Resources.GetSnapshot(EVlResource::Oxigeno).bActive)
    {
        Group.Rows.push_back(VlBoardModel::FormatResourceRow(Resources, EVlResource::Oxigeno, 1));
    }
    const FVlResourceSnapshot Co2 = Resources.GetSnapshot(EVlResource::Co2);
    if (Co2.bActive)
    {
        // Starts from the common stock row and then replaces the value, fill and note, because
        // this gas is shown by its partial pressure. The rate, trend, warning level and history
        // stay as FormatResourceRow set them.
        FVlBoardRow Row = VlBoardModel::FormatResourceRow(Resources, EVlResource::Co2, 2);
        const double Pressure = Resources.GetCo2PartialPressure_kPa();
        const FVlResourceTuning Tuning = Resources.GetTuning();
        Row.Value = FText::Format(LOCTEXT("Co2Val", "{0} kPa ({1} kg en el aire)"),
                                  VlBoardModel::FormatNumber(Pressure, 2), VlBoardModel::FormatNumber(Co2.Value, 2));
        // A full bar means the critical pressure, not a full tank: with a critical value of 0.8
        // kPa, 0.2 kPa fills a quarter. The floor of 0.01 keeps a tuning of zero from dividing by
        // zero.
        Row.Fill = Clamp01(Pressure / std::max(Tuning.Co2Critical_kPa, 0.01));
        Row.Note = FText::Format(LOCTEXT("Co2Note", "aviso a {0} kPa"), VlBoardModel::FormatNumber(Tuning.Co2Warn_kPa, 1));
        Group.Rows.push_back(std::move(Row));
    }
    if (Resources.GetSnapshot(EVlResource::Agua).bActive)
    {
        FVlBoardRow Row = VlBoardModel::FormatResourceRow(Resources, EVlResource::Agua, 0);
        // Overwrites the "sols left" note that FormatResourceRow may have written, so the water
        // row never shows how long the stock lasts.
        Row.Note = FText::Format(LOCTEXT("WaterNote", "reciclaje {0} %"), VlBoardModel::FormatNumber(WaterRecycling_Pct, 0));
        Group.Rows.push_back(std::move(Row));
    }
    return Group;
}

// Group 2: the dose of each crew member on Mars, then the space weather behind it.
FVlBoardGroup BuildRadiationGroup(const UVlResourceSubsystem& Resources, const UVlSpaceWeatherSubsystem* SpaceWeather)
{
    FVlBoardGroup Group;
    Group.Title = LOCTEXT("GRad", "Radiación · dosis por persona");
    Group.Subtitle = FText::Format(
        LOCTEXT("GRadSub", "límite de carrera de la NASA {0} mSv; superficie {1} mSv/día (RAD de Curiosity)"),
        VlBoardModel::FormatNumber(CareerLimit_mSv, 0), VlBoardModel::FormatNumber(SurfaceRate_mSvPerDay, 2));
    for (const FVlCrewDose& Dose : Resources.GetAllCrewDoses())
    {
        // Entries for these three values get no row. Since warnings are collected from rows, their
        // dose levels cannot raise a warning on the board either.
        if (Dose.Crew == EVlCrew::DazireDiRizur || Dose.Crew == EVlCrew::Revu || Dose.Crew == EVlCrew::Ninguno)
        {
            continue;
        }
        FVlBoardRow Row;
        Row.Label = UVlTypesLibrary::CrewDisplayName(Dose.Crew);
        Row.Value = FText::Format(LOCTEXT("DoseVal", "{0} mSv"), VlBoardModel::FormatNumber(Dose.Total_mSv, 1));
        Row.Rate = FText::Format(LOCTEXT("DoseRate", "{0} mSv/día · {1}"),
                                 VlBoardModel::FormatNumber(Dose.Rate_mSvPerDay, 2),
                                 UVlTypesLibrary::DoseLocationName(Dose.Location));
        // The bar measures the accumulated total, not the daily rate: 150 mSv of the 600 limit
        // fills 0.25.
        Row.Fill = Clamp01(Dose.Total_mSv / CareerLimit_mSv);
        // Set by hand because an accumulated dose does not go down; how fast it grows is told by
        // the rate text.
        Row.Trend = EVlTrend::Sube;
        Row.WarningLevel = Dose.Level;
        Group.Rows.push_back(std::move(Row));
    }
    // Without the weather service only this last row is left out; the crew's doses above stand on
    // their own.
    if (SpaceWeather != nullptr)
    {
        const FVlSpaceWeatherConditions Conditions = SpaceWeather->GetConditions();
        FVlBoardRow Row;
        Row.Label = LOCTEXT("Wx", "Clima espacial (DONKI)");
        // A proton event wins over a flare when both are active, so the flare's class is then not
        // shown. Either one is enough for the warning level set below.
        if (Conditions.bProtonEvent)
        {
            Row.Value = LOCTEXT("WxSep", "protones");
        }
        else if (Conditions.bFlareActive)
        {
            Row.Value = FText::FromString(Conditions.FlareClass);
        }
        else
        {
            Row.Value = LOCTEXT("WxQuiet", "tranquilo");
        }
        Row.Rate = FText::Format(LOCTEXT("WxRate", "factor de dosis en superficie ×{0}{1}"),
                                 VlBoardModel::FormatNumber(Conditions.SurfaceDoseFactor, 2),
                                 Conditions.bSurfaceFactorMeasured ? LOCTEXT("Measured", " (MSL-RAD, medido)")
                                                                   : FText::GetEmpty());
        Row.Note = Conditions.Summary;
        // A factor of 1 is an empty bar and 3 a full one: a factor of 2 gives (2 - 1) * 0.5 = 0.5.
        // Factors under 1 are clamped to empty.
        Row.Fill = Clamp01((Conditions.SurfaceDoseFactor - 1.0) * 0.5);
        Row.WarningLevel =
            Conditions.bProtonEvent || Conditions.bFlareActive ? EVlWarningLevel::Aviso : EVlWarningLevel::Normal;
        Group.Rows.push_back(std::move(Row));
    }
    return Group;
}

// Group 3: the reactor's balance, then every load in the service's order.
FVlBoardGroup BuildPowerGroup(const UVlResourceSubsystem& Resources)
{
    FVlBoardGroup Group;
    Group.Title = LOCTEXT("GPower", "Energía");
    Group.Subtitle = LOCTEXT("GPowerSub", "reactor de fisión de 40 kW (como Fission Surface Power de la NASA)");
    const double Demand = Resources.GetPowerDemand_kW();
    const double Supply = Resources.GetPowerSupply_kW();
    FVlBoardRow Reactor;
    Reactor.Label = LOCTEXT("Reactor", "Reactor");
    Reactor.Value = FText::Format(LOCTEXT("PowVal", "{0} / {1} kW"), VlBoardModel::FormatNumber(Demand, 1),
                                  VlBoardModel::FormatNumber(Supply, 0));
    Reactor.Rate = FText::Format(LOCTEXT("PowMargin", "margen {0} kW"), VlBoardModel::FormatNumber(Supply - Demand, 1));
    // The bar stops at full, so an overload shows in the margin and the level instead. A demand of
    // 43.5 kW against 40 gives a fill of 1, a margin of minus 3.5 and the critical level; demand
    // equal to supply is still normal.
    Reactor.Fill = Ratio(Demand, Supply);
    Reactor.WarningLevel = Demand > Supply ? EVlWarningLevel::Critico : EVlWarningLevel::Normal;
    Group.Rows.push_back(std::move(Reactor));

    for (const FVlPowerLoad& Load : Resources.GetPowerLoads())
    {
        // The forge appears only while it works.
        if (!Load.bEnabled && Load.Id == FName("forja"))
        {
            continue;
        }
        FText State = FText::GetEmpty();
        // Being switched off is tested first, so a load that is both off and shed reads as off.
        if (!Load.bEnabled)
        {
            State = LOCTEXT("Off", " · apagada");
        }
        else if (Load.bShed)
        {
            State = LOCTEXT("Shed", " · desconectada por falta de potencia");
        }
        FVlBoardRow Row;
        Row.Label = Load.DisplayName;
        Row.Value = FText::Format(LOCTEXT("LoadVal", "{0} kW"), VlBoardModel::FormatNumber(Load.Granted_kW, 1));
        Row.Rate = FText::Format(LOCTEXT("LoadRate", "pide {0} kW · prioridad {1}{2}"),
                                 VlBoardModel::FormatNumber(Load.Demand_kW, 1), Load.Priority, State);
        // The share of its request that the load really receives: 2 kW granted of 5 asked gives
        // 0.4.
        Row.Fill = Ratio(Load.Granted_kW, Load.Demand_kW);
        // A load that is off counts as a warning just like a shed one, so it also reaches the
        // board's warning list. The forge is the exception, since its row is skipped above while
        // it is off.
        Row.WarningLevel = Load.bShed || !Load.bEnabled ? EVlWarningLevel::Aviso : EVlWarningLevel::Normal;
        Group.Rows.push_back(std::move(Row));
    }
    return Group;
}

// Takes the snapshot the caller has already read to decide whether food is tracked; the common row
// still reads its own.
FVlBoardGroup BuildFoodGroup(const UVlResourceSubsystem& Resources, const FVlResourceSnapshot& Food)
{
    FVlBoardGroup Group;
    Group.Title = LOCTEXT("GFood", "Comida");
    Group.Subtitle = FText::Format(LOCTEXT("GFoodSub", "{0} kcal por persona y sol a ración completa"),
                                   VlBoardModel::FormatNumber(FullRation_Kcal, 0));
    FVlBoardRow Row = VlBoardModel::FormatResourceRow(Resources, EVlResource::Comida, 0);
    // Only the label and the value are replaced. The text then speaks of sols of reserve, while
    // the bar still shows the stock against its capacity.
    Row.Label = LOCTEXT("FoodReserve", "Despensa");
    Row.Value = FText::Format(LOCTEXT("FoodVal", "{0} soles de reserva"),
                              VlBoardModel::FormatNumber(Food.SecondaryValue, 1));
    Group.Rows.push_back(std::move(Row));
    return Group;
}

// The comms service comes in as non-const because the link is updated here, unlike the other
// groups, which only read.
FVlBoardGroup BuildLinkGroup(UVlCommsSubsystem& Comms, const UVlMissionClock& Clock)
{
    FVlBoardGroup Group;
    Group.Title = LOCTEXT("GLink", "Enlace con la Tierra");
    Group.Subtitle = LOCTEXT("GLinkSub", "retraso real de la luz (JPL Horizons); directo de día y en el crepúsculo, o "
                                         "por el relé de la DIZADEZID");
    // Must stay ahead of the reads below, so that the mode, rate, queues and quality all describe
    // the link after the update and agree with each other.
    Comms.UpdateLink();
    const EVlLinkMode Mode = Comms.GetLinkMode();
    FVlBoardRow Row;
    Row.Label = UVlTypesLibrary::LinkModeName(Mode);
    // The clock gives seconds and the row shows minutes: 750 s reads as 12.5.
    Row.Value = FText::Format(LOCTEXT("LinkVal", "{0} min de ida"),
                              VlBoardModel::FormatNumber(Clock.GetOneWayLightDelaySeconds() / 60.0, 1));
    Row.Rate = FText::Format(LOCTEXT("LinkRate", "{0} kbit/s · {1} en cola · {2} en vuelo"),
                             VlBoardModel::FormatNumber(Comms.GetDataRateKbps(), 0),
                             static_cast<int64_t>(Comms.GetOutbox().size()),
                             static_cast<int64_t>(Comms.GetInFlight().size()));
    Row.Fill = Clamp01(Comms.GetSignalQuality());
    Row.WarningLevel = Mode == EVlLinkMode::SinEnlace ? EVlWarningLevel::Aviso : EVlWarningLevel::Normal;
    Group.Rows.push_back(std::move(Row));
    return Group;
}

// The section of a learned page the player's level reads first.
const FVlNotebookSection* LearnedSection(const FVlNotebookPage& Page, EVlAcademicLevel Level)
{
    // Looks for the first section marked with exactly this level that has text; sections without a
    // level are passed over. The pointer returned points into Page, so it is good only while that
    // page and its section list stay unchanged.
    for (const FVlNotebookSection& Section : Page.Sections)
    {
        if (Section.bHasLevel && Section.Level == Level && !Section.Text.IsEmpty())
        {
            return &Section;
        }
    }
    // With no match, the page's first section serves whatever its level and even if its text is
    // empty. Null means the page has no sections at all.
    return Page.Sections.empty() ? nullptr : &Page.Sections.front();
}
} // namespace

namespace VlBoardModel
{
// The minimum and maximum digits are equal, so 3 with two decimals keeps its zeros and columns do
// not jump. Ties round to the even digit: with no decimals, 2.5 gives 2 and 3.5 gives 4. A
// negative count of decimals is treated as zero.
FText FormatNumber(double Value, int32_t Decimals)
{
    const int32_t Digits = std::max(Decimals, 0);
    FNumberFormattingOptions Options;
    Options.SetUseGrouping(true)
        .SetRoundingMode(ERoundingMode::HalfToEven)
        .SetMinimumFractionalDigits(Digits)
        .SetMaximumFractionalDigits(Digits);
    return FText::AsNumber(Value, &Options);
}

// The glyphs are culture-invariant because they are symbols and not words to translate. Any trend
// other than up or down gets the square.
FText TrendGlyph(EVlTrend Trend)
{
    switch (Trend)
    {
    case EVlTrend::Sube:
        return FText::AsCultureInvariant("▲");
    case EVlTrend::Baja:
        return FText::AsCultureInvariant("▼");
    default:
        return FText::AsCultureInvariant("■");
    }
}

// The shared base for the stock rows; the group builders call it first and then overwrite what
// their resource shows differently. The stock figures come from one snapshot, so value, rates and
// trend belong to the same moment.
FVlBoardRow FormatResourceRow(const UVlResourceSubsystem& Resources, EVlResource Resource, int32_t Decimals)
{
    const FVlResourceSnapshot Snapshot = Resources.GetSnapshot(Resource);
    FVlBoardRow Row;
    // A name or unit left empty in the snapshot falls back to the library's own for that resource.
    Row.Label = Snapshot.DisplayName.IsEmpty() ? UVlTypesLibrary::ResourceName(Resource) : Snapshot.DisplayName;
    const FText Unit = Snapshot.Unit.IsEmpty() ? UVlTypesLibrary::ResourceUnit(Resource) : Snapshot.Unit;
    Row.Value = FText::Format(LOCTEXT("ValUnit", "{0} {1}"), FormatNumber(Snapshot.Value, Decimals), Unit);
    Row.Rate = FText::Format(LOCTEXT("Rates", "produce {0} · consume {1} · neto {2} por sol"),
                             FormatNumber(Snapshot.ProductionPerSol, Decimals),
                             FormatNumber(Snapshot.ConsumptionPerSol, Decimals), Signed(Snapshot.NetPerSol, Decimals));
    // A stock without a capacity shows an empty bar, whatever its value.
    Row.Fill = Ratio(Snapshot.Value, Snapshot.Capacity);
    Row.Trend = Snapshot.Trend;
    Row.WarningLevel = Snapshot.WarningLevel;
    // For a stock that does not run out the note stays empty, instead of printing an enormous
    // number of sols.
    if (Snapshot.SolsRemaining < EndlessSols)
    {
        Row.Note = FText::Format(LOCTEXT("SolsLeft", "al ritmo actual dura {0} soles"),
                                 FormatNumber(Snapshot.SolsRemaining, 1));
    }
    // One point per history entry, in the service's order. The present value is not appended, so
    // the series ends at the last entry recorded.
    for (const FVlResourceHistoryEntry& Entry : Resources.GetHistory(Resource))
    {
        Row.History.push_back(Entry.ValueAtEnd);
    }
    return Row;
}

FVlHabitatBoard BuildHabitatBoard(const UGameInstance* GameInstance)
{
    const UVlResourceSubsystem* Resources = GetResourceSubsystem(GameInstance);
    const UVlMissionClock* Clock = GetMissionClock(GameInstance);
    FVlHabitatBoard Board;
    // Resources and clock are both required: without either the result has no title, groups or
    // warnings. Weather and comms are optional and cost only their own row or group.
    if (Resources == nullptr || Clock == nullptr)
    {
        return Board;
    }
    Board.Title = Clock->GetClockText();

    FVlBoardGroup Life = BuildLifeGroup(*Resources);
    if (!Life.Rows.empty())
    {
        Board.Groups.push_back(std::move(Life));
    }
    Board.Groups.push_back(
        BuildRadiationGroup(*Resources, UGameInstance::GetSubsystem<UVlSpaceWeatherSubsystem>(GameInstance)));
    Board.Groups.push_back(BuildPowerGroup(*Resources));
    const FVlResourceSnapshot Food = Resources->GetSnapshot(EVlResource::Comida);
    // An untracked pantry gets no group, which also keeps it out of the warnings and the summary.
    if (Food.bActive)
    {
        Board.Groups.push_back(BuildFoodGroup(*Resources, Food));
    }
    if (UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(GameInstance))
    {
        Board.Groups.push_back(BuildLinkGroup(*Comms, *Clock));
    }

    // Has to run after the last group is added, since it sees only what is already on the board.
    // Each row above the normal level gives one line, in board order, such as "Energía · Reactor:
    // 43.5 / 40 kW".
    for (const FVlBoardGroup& Group : Board.Groups)
    {
        for (const FVlBoardRow& Row : Group.Rows)
        {
            if (Row.WarningLevel != EVlWarningLevel::Normal)
            {
                Board.Warnings.push_back(FText::Format(LOCTEXT("Warn", "{0} · {1}: {2}"), Group.Title, Row.Label, Row.Value));
            }
        }
    }
    return Board;
}

std::vector<std::string> BuildBoardSummary(const UGameInstance* GameInstance)
{
    std::vector<std::string> Lines;
    // The loop names a member of the returned board directly, which keeps that temporary alive
    // until the loop ends. Reaching the groups through a function that returns a reference would
    // not be sure to do so.
    for (const FVlBoardGroup& Group : BuildHabitatBoard(GameInstance).Groups)
    {
        // Guards the front() calls below: the radiation group is added even when it has no rows.
        // Only the first row speaks for its group, so with oxygen untracked the life line shows
        // the next tracked stock.
        if (!Group.Rows.empty())
        {
            Lines.push_back(VlString::Printf("%s · %s %s", Group.Title.ToString().c_str(),
                                             Group.Rows.front().Label.ToString().c_str(),
                                             Group.Rows.front().Value.ToString().c_str()));
        }
    }
    return Lines;
}

FVlFinalBoard BuildFinalBoard(const UGameInstance* GameInstance)
{
    FVlFinalBoard Final;
    Final.Title = LOCTEXT("FinalTitle", "Fin de la rebanada · Marte sí da de comer");
    // These are the habitat's values at the moment of this call. If that board comes back empty,
    // the decisions, lessons and credits below are still filled in.
    Final.Groups = BuildHabitatBoard(GameInstance).Groups;

    if (const UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GameInstance))
    {
        const FName Walker = Story->GetDecision("c24_quien_sale");
        // With nobody chosen for the trip the whole line is left out, rather than printed with a
        // blank name.
        if (!Walker.IsNone())
        {
            const double Estimated = Story->GetNumber("c24_eva_dosis_estimada", 0.0);
            // Falls back to the estimate when no real dose was stored, and to 0 when neither was.
            // An estimate of 0.12 alone is therefore printed as 0.120.
            const double Real = Story->GetNumber("c24_eva_dosis_real", Estimated);
            // Only the answer "esperar", in upper or lower case, counts as having waited. An unset
            // decision reads as leaving at once.
            const bool bWaited = VlString::EqualsIgnoreCase(Story->GetDecision("c24_cuando").ToString(), "esperar");
            Final.Decisions.push_back(FText::Format(
                LOCTEXT("DEva", "Salió a buscar la caja: {0}, {1}. Dosis de la salida: {2} mSv."),
                Story->GetCharacterName(Walker),
                bWaited ? LOCTEXT("Waited", "después de esperar a que pasara el evento solar")
                        : LOCTEXT("Now", "en el momento"),
                FormatNumber(Real, 3)));
        }
        // Tests that the variable exists and not its value, so a stored count of zero still gets
        // its line.
        if (Story->HasVariable("c24_lavados"))
        {
            // Used twice: as a whole number in the text and multiplied by the litres per wash for
            // the water used. Three washes at 20 L each would read 60 L.
            const double Washes = Story->GetNumber("c24_lavados", 0.0);
            Final.Decisions.push_back(FText::Format(
                LOCTEXT("DWash", "Lavados del regolito: {0}. Perclorato final {1} % (meta {2} %). Agua perdida {3} L; "
                                 "costo del lavado en agua: {4} L usados y recuperados destilando."),
                static_cast<int64_t>(std::trunc(Washes)),
                FormatNumber(Story->GetNumber("c24_perclorato_final_pct", 0.0), 4), FormatNumber(PerchlorateGoal_Pct, 2),
                FormatNumber(Story->GetNumber("c24_agua_lavado_l", 0.0), 1),
                FormatNumber(Washes * VlCap24Play::GetConstants().WaterPerWash_L, 0)));
        }
        // Unlike the lines above, this one is added whenever the story service exists: an unset
        // bus is shown as C and a missing restart count as 0.
        const FName Bus = Story->GetDecision("c24_bus_calentador_final");
        Final.Decisions.push_back(FText::Format(
            LOCTEXT("DBus", "Calentador de las semillas en el bus {0}. Soles reiniciados porque la semilla murió de frío: "
                            "{1}."),
            Bus.IsNone() ? LOCTEXT("BusC", "C") : FText::FromName(Bus),
            static_cast<int64_t>(std::trunc(Story->GetNumber("c24_reinicios", 0.0)))));
    }

    if (const UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(GameInstance))
    {
        for (const FVlCommsMessage& Message : Comms->GetLog())
        {
            // Only entries with a positive delay count, so the line never claims a trip of zero
            // minutes. Each matching entry in the log adds its own line.
            if (Message.Tag == FName("marte_si_da_de_comer") && Message.OneWayDelaySeconds > 0.0)
            {
                Final.Decisions.push_back(FText::Format(LOCTEXT("DMsg", "«Marte sí da de comer.» tardó {0} minutos en "
                                                                        "llegar a la Tierra."),
                                                        FormatNumber(Message.OneWayDelaySeconds / 60.0, 1)));
            }
        }
    }

    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GameInstance);
    // Without the settings service the lessons are picked for the Cadete level.
    const EVlAcademicLevel Level = Settings != nullptr ? Settings->GetAcademicLevel() : EVlAcademicLevel::Cadete;
    for (const char* PageId : {"cuaderno_cap12", "cuaderno_cap24"})
    {
        const FVlNotebookPage* Page = FindNotebookPage(FName(PageId));
        // A page that is not found and a page without sections both end as null here, and that
        // lesson is skipped without stopping the loop.
        const FVlNotebookSection* Section = Page != nullptr ? LearnedSection(*Page, Level) : nullptr;
        if (Section != nullptr)
        {
            Final.Learned.push_back(FText::Format(LOCTEXT("Learn", "{0}: {1}"), Page->Title, Section->Text));
        }
    }
    Final.Credits = GetDataCredits();
    return Final;
}

// Builds a new list on each call and depends on no service, so the final board has its credits
// even when the rest is missing.
std::vector<FText> GetDataCredits()
{
    return {
        LOCTEXT("C1", "Clima espacial: NASA DONKI (CCMC, Goddard), eventos reales de septiembre de 2017 reproducidos "
                      "sobre la misión."),
        LOCTEXT("C2", "Dosis en Marte: NASA RadLab, MSL-RAD de Curiosity (Hassler y otros, 2014)."),
        LOCTEXT("C3", "Cultivo en el espacio: NASA OSDR (Open Science Data Repository) y ALSDA."),
        LOCTEXT("C4", "Terreno: NASA Mars Trek y HiRISE (NASA/JPL-Caltech/Universidad de Arizona), modelo "
                      "DTEEC_071085_2345_071006_2345, escarpes del cráter Milankovič."),
        LOCTEXT("C5", "Posiciones del Sol, la Tierra y el retraso de la señal: NASA/JPL Horizons."),
        LOCTEXT("C6", "Producción de alimentos: Credit: Canadian Space Agency (uso educativo, sin respaldo de la "
                      "agencia)."),
        LOCTEXT("C7", "Soporte vital: NASA BVAD (NASA/TP-2015-218570). Reactor: Fission Surface Power de la NASA."),
        LOCTEXT("C8", "Escaneos y texturas de superficie: bibliotecas CC0 (dominio público)."),
        LOCTEXT("C9", ""),
        LOCTEXT("C10", "Hecho con asistencia de IA (Claude, Anthropic): el código, los modelos de la base y de REVU, la "
                       "música y los efectos de sonido. Los datos de la NASA y de la CSA son reales, con su fuente."),
    };
}

// Fixed lines in story order. They read no game state, so they are the same for each player and
// can be asked for without a game instance.
std::vector<FText> GetStoryRecap()
{
    return {
        LOCTEXT("T1", "REVU terminó la base antes de que llegara nadie: hábitat, reactor, invernadero."),
        LOCTEXT("T2", "En la tormenta solar REVU se apagó para protegerse. Despertó días después."),
        LOCTEXT("T3", "La tripulación aterrizó mal. Seis personas, una despensa que no alcanza."),
        LOCTEXT("T4", "Y REVU había dicho algo terrible: el suelo de Marte no sirve para sembrar."),
    };
}
} // namespace VlBoardModel

#undef LOCTEXT_NAMESPACE
