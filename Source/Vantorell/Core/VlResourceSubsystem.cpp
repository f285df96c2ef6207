/*
 * Keeps the habitat's stocks, power loads and crew condition in one State object and moves them
 * forward with the mission clock. LoadScenario fills State for a chapter; each clock advance then
 * integrates the stocks, adds dose, closes the sol if it changed, checks for failure and announces
 * new warning levels. Rates depend on which loads hold power, so a change to a load or to the
 * reactor must go through the allocation before rates or levels are read. Saving writes State
 * whole, while a sol replay restores a lighter copy; both return through ApplySaveState.
 */
#include "Vantorell/Core/VlResourceSubsystem.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlSaveLimits.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Sim/VlFood.h"
#include "Vantorell/Sim/VlLife.h"
#include "Vantorell/Sim/VlPower.h"
#include "Vantorell/Sim/VlRad.h"

namespace
{
constexpr const char* TextNamespace = "VlResources";
// State.Stocks holds one entry per EVlResource, in enum order, and a saved section with a
// different count is refused. Adding a resource therefore makes earlier saves unreadable unless
// they are converted.
constexpr size_t NumResources = VlEnum::Count<EVlResource>();
// Below this a net rate counts as steady.
constexpr double SteadyRatePerSol = 0.000001;
// Same number as the default of SolsRemaining in FVlResourceSnapshot, so a display can test for
// one value. Change both together.
constexpr double NeverRunsOut = 1e9;
// 2.5 mSv per year of 365.25 days.
constexpr double EarthDoseRate_mSvPerDay = 0.006844626967830253;
// The water extractor: 3 kW over one sol, in kJ.
constexpr double ExtractorEnergyPerSol_kJ = 266325.732;
// Ice is mined at this temperature.
constexpr double MinedIceTemperatureC = -60.0;
// Greenhouse yield per productive square metre and sol.
constexpr double GreenhouseYield_KcalPerM2 = 56.0;
constexpr double WaterRecoveryFraction = 0.98;
constexpr double HabitatPressure_kPa = 56.5;
constexpr double HabitatOxygenFraction = 0.34;
// Chapter 24 opens on sol 18: 17 sols on the surface after 285 days of cruise, 75 sols of food
// stored of which sols 1 to 17 are eaten.
constexpr double Cap24SurfaceDays = 17.46735125;
constexpr double Cap24CruiseDays = 285.0;
constexpr double Cap24FoodSols = 75.0;
constexpr int32_t Cap24SolsEaten = 17;
// Used twice: to work out how much food is already eaten and as the ration that stays in force
// when play begins.
constexpr double Cap24RationFactor = 0.85;
// Sets both the oxygen output and the power demand of the Aliento load; the two have to describe
// the same fraction.
constexpr double Cap24AlientoLoad = 0.3;
// Chapter 12 is played from orbit after 220 days of cruise, with 14 hours of telepresence a sol.
constexpr double Cap12CruiseDays = 220.0;
constexpr double Cap12OxygenKg = 150.0;
constexpr double Cap12TelepresenceHours = 14.0;

// Decides who breathes, drinks and eats from the habitat, who can be incapacitated, and whether a
// failure can happen at all. Crew in orbit or on Earth count for none of these.
bool IsOnMars(EVlDoseLocation Location)
{
    return Location == EVlDoseLocation::SuperficieExterior || Location == EVlDoseLocation::Habitat ||
           Location == EVlDoseLocation::Refugio;
}

FText LevelWord(EVlWarningLevel Level)
{
    switch (Level)
    {
    case EVlWarningLevel::Aviso:
        return NSLOCTEXT(TextNamespace, "LvAviso", "aviso");
    case EVlWarningLevel::Critico:
        return NSLOCTEXT(TextNamespace, "LvCritico", "crítico");
    case EVlWarningLevel::Agotado:
        return NSLOCTEXT(TextNamespace, "LvAgotado", "agotado");
    case EVlWarningLevel::Normal:
        break;
    }
    // Reached for Normal and for a value outside the enum. The switch has no default, so a
    // compiler can warn when a new level has no word.
    return NSLOCTEXT(TextNamespace, "LvNormal", "normal");
}

// The starting loads at full Aliento output. Without Aliento, the enabled ones ask for 10 + 3 + 2
// + 6 = 21 kW; Forja would add 12 kW and starts switched off.
std::vector<FVlPowerLoad> DefaultLoads(const FVlResourceTuning& Tuning)
{
    auto Load = [](FName Id, FText Name, double Demand_kW, int32_t Priority, bool bEnabled) {
        FVlPowerLoad Result;
        Result.Id = Id;
        Result.DisplayName = std::move(Name);
        Result.Demand_kW = Demand_kW;
        Result.Priority = Priority;
        Result.bEnabled = bEnabled;
        return Result;
    };
    return {
        Load(VlNames::Load::SoporteVital, NSLOCTEXT(TextNamespace, "LoadLS", "Soporte vital"), 10.0, 1, true),
        Load(VlNames::Load::Aliento, NSLOCTEXT(TextNamespace, "LoadAliento", "VURURIZ (oxígeno)"),
             VlLife::AlientoPowerKw(1.0, false), 1, true),
        Load(VlNames::Load::Agua, NSLOCTEXT(TextNamespace, "LoadWater", "Extractor de agua"), 3.0, 2, true),
        Load(VlNames::Load::Comunicaciones, NSLOCTEXT(TextNamespace, "LoadComms", "Comunicaciones"), 2.0, 2, true),
        Load(VlNames::Load::Invernadero, NSLOCTEXT(TextNamespace, "LoadGreen", "Invernadero (luz LED)"),
             6.0 - Tuning.HeaterDemand_kW, 3, true),
        Load(VlNames::Load::Calentador, NSLOCTEXT(TextNamespace, "LoadHeater", "Calentador de semillas"),
             Tuning.HeaterDemand_kW, 3, true),
        Load(VlNames::Load::Forja, NSLOCTEXT(TextNamespace, "LoadForja", "FORJA (combustible)"), 12.0, 4, false),
    };
}

// A finite amount that is not negative; anything else moves nothing.
double UsableAmount(double Amount)
{
    // The finite test is needed for infinity, which std::max would let through and which would
    // then turn stocks and counters infinite or NaN.
    return std::isfinite(Amount) ? std::max(0.0, Amount) : 0.0;
}

// Every number of a saved state in its field's range: a NaN stock never runs out and a NaN dose
// never reaches a threshold. The sol counters are only required finite.
bool HasSaneNumbers(const FVlResourcesSaveState& Saved)
{
    using VlSaveLimits::IsFiniteAtLeast;
    using VlSaveLimits::IsWithin;
    const auto IsFinite = [](double Value) { return std::isfinite(Value); };
    for (const FVlStockState& Entry : Saved.Stocks)
    {
        // Capacity may be 0, which stands for no ceiling in AddResource and IntegrateStock.
        if (!IsFiniteAtLeast(Entry.Value, 0.0) || !IsFiniteAtLeast(Entry.Capacity, 0.0) ||
            !IsFinite(Entry.ProducedThisSol) || !IsFinite(Entry.ConsumedThisSol) || !IsFinite(Entry.LostThisSol))
        {
            return false;
        }
        for (const FVlResourceHistoryEntry& Closed : Entry.History)
        {
            if (!IsFinite(Closed.ValueAtEnd) || !IsFinite(Closed.Produced) || !IsFinite(Closed.Consumed) ||
                !IsFinite(Closed.Lost))
            {
                return false;
            }
        }
    }
    for (const FVlCrewSaveState& Member : Saved.Crew)
    {
        if (!IsFiniteAtLeast(Member.Dose_mSv, 0.0) || !IsWithin(Member.Morale, 0.0, 100.0) ||
            !IsFiniteAtLeast(Member.LastThresholdNotified, 0.0))
        {
            return false;
        }
    }
    for (const FVlPowerLoad& Load : Saved.Loads)
    {
        if (!IsFiniteAtLeast(Load.Demand_kW, 0.0) || !IsFiniteAtLeast(Load.Granted_kW, 0.0))
        {
            return false;
        }
    }
    for (const auto& [Pair, Bond] : Saved.Bonds)
    {
        if (!IsWithin(Bond, 0.0, 100.0))
        {
            return false;
        }
    }
    return IsFiniteAtLeast(Saved.ReactorOutput_kW, 0.0) && IsWithin(Saved.AlientoLoadFraction, 0.0, 1.0) &&
           IsWithin(Saved.RationFactor, 0.0, 1.0) && IsFiniteAtLeast(Saved.HabitatCoverDepth_m, 0.0) &&
           IsFiniteAtLeast(Saved.RefugeArealDensity_GPerCm2, 0.0) &&
           IsFiniteAtLeast(Saved.GreenhouseProductiveArea_M2, 0.0);
}

// The sol-start state: everything but the stocks' histories, and how long each history was. The
// closed sols of a history never change, and between a sol start and its replay a history only
// grows, so a replay cuts the live history back instead of copying it at every new sol (a copy
// that grows with the mission, sol after sol).
struct FVlResourcesSolStart
{
    // Its stocks carry empty histories; they are filled from the live ones on restore.
    FVlResourcesSaveState State;
    // One length per stock, in the same order as State.Stocks.
    std::vector<size_t> HistoryLengths;
};

// The one gate for saved text: CanLoadSectionJson and LoadSectionJson both use it, so a section
// that passes the first is not refused by the second. The stock count is checked because stocks
// are found by their enum position. Out may be partly filled when this returns false, so callers
// discard it then.
bool ReadResourcesSection(const std::string& Json, FVlResourcesSaveState& Out)
{
    return VlRecord::FromJsonString(Json, Out) && Out.Stocks.size() == NumResources && HasSaneNumbers(Out);
}
} // namespace

void UVlResourceSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asking for the dependencies here has them initialised first. Both are held weakly and tested
    // at each use: without a clock time reads as 0, without space weather the dose factor is 1.
    Clock = Collection.InitializeDependency<UVlMissionClock>();
    SpaceWeather = Collection.InitializeDependency<UVlSpaceWeatherSubsystem>();
    // Must come before the subscription below, so that the first advance finds a full set of
    // stocks, crew and loads.
    ResetState();
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        AdvanceHandle = MissionClock->OnAdvance.AddUObject(this, &UVlResourceSubsystem::HandleClockAdvance);
    }
}

void UVlResourceSubsystem::Deinitialize()
{
    // The clock may already be gone at shutdown; then there is no delegate left to leave.
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        MissionClock->OnAdvance.Remove(AdvanceHandle);
    }
    AdvanceHandle.Reset();
}

// ----- Scenario

void UVlResourceSubsystem::ResetState()
{
    State = FVlResourcesSaveState();
    State.Stocks.assign(NumResources, FVlStockState());
    for (EVlCrew Member : UVlTypesLibrary::MarsCrew())
    {
        FVlCrewSaveState Entry;
        Entry.Crew = Member;
        Entry.Location = EVlDoseLocation::Habitat;
        Entry.Morale = Tuning.InitialMorale;
        State.Crew.push_back(Entry);
    }
    // Earth control shares the crew list so that dose and morale lookups work for her too, but she
    // is skipped where averages, maxima and starting doses are taken for the Mars crew.
    FVlCrewSaveState EarthControl;
    EarthControl.Crew = EVlCrew::DazireDiRizur;
    EarthControl.Location = EVlDoseLocation::Tierra;
    EarthControl.Morale = Tuning.InitialMorale;
    State.Crew.push_back(EarthControl);
    State.Loads = DefaultLoads(Tuning);
    State.ReactorOutput_kW = 40.0;
}

bool UVlResourceSubsystem::LoadScenario(FName ScenarioId)
{
    ResetState();
    State.Scenario = ScenarioId;
    // Marks the current sol as the one being counted. Otherwise the first advance would see a
    // different sol and close one that was not played.
    State.LastClosedSol = CurrentSol();

    // Sets the stock only; it does not touch the sol counters or the warning level, which
    // ResetState has just cleared and which are settled at the end.
    auto SetStock = [this](EVlResource Resource, bool bActive, double Value, double Capacity) {
        FVlStockState& Entry = Stock(Resource);
        Entry.bActive = bActive;
        Entry.Value = Value;
        Entry.Capacity = Capacity;
    };

    if (ScenarioId == VlNames::Chapter::Cap12)
    {
        for (FVlCrewSaveState& Entry : State.Crew)
        {
            if (Entry.Crew == EVlCrew::DazireDiRizur)
            {
                continue;
            }
            Entry.Location = EVlDoseLocation::TransitoOrbita;
            // The dose functions take a number of days and return the dose over them, so passing
            // the cruise length gives the accumulated total. Passing 1.0, as LocationDoseRate
            // does, gives a rate per day.
            Entry.Dose_mSv = VlRad::TransitDoseRate(Cap12CruiseDays);
        }
        SetStock(EVlResource::Oxigeno, true, Cap12OxygenKg, Cap12OxygenKg);
        SetStock(EVlResource::Co2, false, 0.0, 0.0);
        SetStock(EVlResource::Agua, false, 0.0, 0.0);
        SetStock(EVlResource::Comida, false, 0.0, 0.0);
        SetStock(EVlResource::Integridad, true, 100.0, 100.0);
        SetStock(EVlResource::Moral, true, Tuning.InitialMorale, 100.0);
        SetStock(EVlResource::Telepresencia, true, Cap12TelepresenceHours, Cap12TelepresenceHours);
        State.bTeleoperating = true;
        for (FVlPowerLoad& Load : State.Loads)
        {
            // From orbit only communications draw power. Life support being off does no harm here,
            // since the failure check runs only with crew on Mars.
            Load.bEnabled = Load.Id == VlNames::Load::Comunicaciones;
        }
        State.AlientoLoadFraction = 0.0;
    }
    else if (ScenarioId == VlNames::Chapter::Cap24)
    {
        for (FVlCrewSaveState& Entry : State.Crew)
        {
            if (Entry.Crew == EVlCrew::DazireDiRizur)
            {
                continue;
            }
            Entry.Location = EVlDoseLocation::Habitat;
            // Seventeen sols are passed as about 17.47 Earth days, because doses are counted per
            // day and not per sol.
            Entry.Dose_mSv = VlRad::SurfaceDoseRate(Cap24SurfaceDays) + VlRad::TransitDoseRate(Cap24CruiseDays);
        }
        // The tank starts full: the oxygen in the habitat air plus the reserve is both the value
        // and the capacity, so production can only replace what has been used.
        const double Oxygen_Kg =
            VlLife::OxygenMassKg(HabitatVolume_M3, HabitatPressure_kPa, HabitatOxygenFraction, HabitatTemperature_K) +
            Tuning.Cap24OxygenTankReserve_Kg;
        SetStock(EVlResource::Oxigeno, true, Oxygen_Kg, Oxygen_Kg);
        // The huge capacity keeps CO2 from being clipped at a ceiling, so its partial pressure can
        // rise as far as the crew drives it.
        SetStock(EVlResource::Co2, true, 0.0, 1e9);
        SetStock(EVlResource::Agua, true, Tuning.Cap24WaterStored_L, 2.0 * Tuning.Cap24WaterStored_L);
        // The food stock is measured in kcal at full ration for the whole Mars crew, so that sols
        // of food convert directly into a value and a capacity.
        const double FullRation_Kcal =
            VlFood::DailyKcal(static_cast<int32_t>(UVlTypesLibrary::MarsCrew().size()), 1.0);
        // Full ration from sol 1 and 0.85 from sol 16. Over sols 1 to 17 that is 15 + 2 * 0.85 =
        // 16.7 full-ration sols, which leaves 75 - 16.7 = 58.3 sols of food.
        const FVlRationStep Schedule[] = {{1, 1.0}, {16, Cap24RationFactor}};
        const double SolsEaten = VlFood::RationSols(Schedule, 1, Cap24SolsEaten);
        SetStock(EVlResource::Comida, true, FullRation_Kcal * (Cap24FoodSols - SolsEaten),
                 FullRation_Kcal * Cap24FoodSols);
        SetStock(EVlResource::Integridad, true, 100.0, 100.0);
        SetStock(EVlResource::Moral, true, Tuning.InitialMorale, 100.0);
        SetStock(EVlResource::Telepresencia, false, 0.0, 0.0);
        State.RationFactor = Cap24RationFactor;
        State.AlientoLoadFraction = Cap24AlientoLoad;
        if (FVlPowerLoad* Aliento = FindLoad(VlNames::Load::Aliento))
        {
            // DefaultLoads assumed full output. Without this the load would reserve power for an
            // output it does not give.
            Aliento->Demand_kW = VlLife::AlientoPowerKw(Cap24AlientoLoad, false);
        }
        State.HabitatCoverDepth_m = 0.0;
    }
    else
    {
        UE_LOG(LogVantorell, Error, "Recursos: escenario desconocido '%s'", ScenarioId.ToString().c_str());
        // Left without a scenario, so nothing integrates a reset habitat and fails at once.
        State.Scenario = NAME_None;
        return false;
    }

    // A starting dose is history, not news.
    for (FVlCrewSaveState& Entry : State.Crew)
    {
        // Records the highest threshold already reached, so HandleClockAdvance announces only
        // those above it. A crew member starting past the critical dose gets neither announcement.
        Entry.LastThresholdNotified = Entry.Dose_mSv >= DoseCritical_mSv ? DoseCritical_mSv
                                      : Entry.Dose_mSv >= DoseWarn_mSv   ? DoseWarn_mSv
                                                                         : 0.0;
    }
    // The levels of the new state are taken as they are: no warning for where a chapter starts.
    AllocatePower();
    for (size_t Index = 0; Index < NumResources; ++Index)
    {
        const EVlResource Resource = static_cast<EVlResource>(Index);
        Stock(Resource).LastLevel = ComputeWarningLevel(Resource);
    }
    OnResourcesUpdated.Broadcast(Now());
    return true;
}

// ----- Stocks

double UVlResourceSubsystem::GetValue(EVlResource Resource) const
{
    if (!VlEnum::IsValid(Resource))
    {
        return 0.0;
    }
    switch (Resource)
    {
    case EVlResource::Energia:
    {
        double Granted_kW = 0.0;
        for (const FVlPowerLoad& Load : State.Loads)
        {
            Granted_kW += Load.Granted_kW;
        }
        return Granted_kW;
    }
    case EVlResource::Moral:
    {
        double Sum = 0.0;
        int32_t Count = 0;
        for (const FVlCrewSaveState& Entry : State.Crew)
        {
            if (Entry.Crew != EVlCrew::DazireDiRizur)
            {
                Sum += Entry.Morale;
                ++Count;
            }
        }
        return Count > 0 ? Sum / Count : 0.0;
    }
    case EVlResource::Dosis:
    {
        double Highest = 0.0;
        for (const FVlCrewSaveState& Entry : State.Crew)
        {
            if (Entry.Crew != EVlCrew::DazireDiRizur)
            {
                Highest = std::max(Highest, Entry.Dose_mSv);
            }
        }
        return Highest;
    }
    default:
        return Stock(Resource).Value;
    }
}

// Rates per sol under present conditions: people on the surface, powered loads, ration and
// teleoperation. Nothing is stored, so a changed condition shows at the next call. Resources in
// the default branch have no rate of their own here.
UVlResourceSubsystem::FRates UVlResourceSubsystem::ComputeRates(EVlResource Resource) const
{
    const int32_t People = GetPeopleOnSurface();
    FRates Rates;
    switch (Resource)
    {
    case EVlResource::Oxigeno:
        Rates.ConsumptionPerSol = VlLife::OxygenConsumedKg(People, 1.0, State.bConflict);
        if (IsLoadPowered(VlNames::Load::Aliento))
        {
            Rates.ProductionPerSol = VlLife::AlientoOxygenKg(SolHours, State.AlientoLoadFraction);
        }
        break;
    case EVlResource::Co2:
        Rates.ProductionPerSol = VlLife::Co2ProducedKg(People, 1.0);
        // Powered life support scrubs all of it.
        if (IsLoadPowered(VlNames::Load::SoporteVital))
        {
            // Asks for the whole stock plus the new production within one sol. A shorter step
            // removes its share: with 4 kg stored and a step of a quarter sol, 1 kg of the stock
            // goes and 3 kg remain, while new CO2 is removed as it is made.
            Rates.ConsumptionPerSol = Rates.ProductionPerSol + Stock(EVlResource::Co2).Value;
        }
        break;
    case EVlResource::Agua:
        // Use is given per person and Earth day, so SolDays stretches it to a sol before the
        // recovery fraction is applied. Kilograms and litres are used interchangeably, as one
        // litre of water weighs about one kilogram.
        Rates.ConsumptionPerSol =
            VlLife::WaterNetUseKg(People * Tuning.WaterUsePerPersonDay_Kg * SolDays, WaterRecoveryFraction);
        if (IsLoadPowered(VlNames::Load::Agua))
        {
            // Energy for a sol divided by the energy to warm and melt one kilogram of ice, both in
            // kJ, gives kilograms per sol. The energy is fixed, so a partly supplied extractor
            // yields as much as a fully supplied one.
            Rates.ProductionPerSol = Tuning.IceExtractorEfficiency * ExtractorEnergyPerSol_kJ /
                                     VlLife::IceMeltEnergyKJ(1.0, MinedIceTemperatureC);
        }
        break;
    case EVlResource::Comida:
        Rates.ConsumptionPerSol = VlFood::DailyKcal(People, State.RationFactor);
        // Both halves of the greenhouse are required; shedding the seed heater alone stops food
        // production.
        if (IsLoadPowered(VlNames::Load::Invernadero) && IsLoadPowered(VlNames::Load::Calentador))
        {
            Rates.ProductionPerSol = State.GreenhouseProductiveArea_M2 * GreenhouseYield_KcalPerM2;
        }
        break;
    case EVlResource::Telepresencia:
        Rates.ConsumptionPerSol = State.bTeleoperating ? SolHours : 0.0;
        break;
    default:
        break;
    }
    return Rates;
}

double UVlResourceSubsystem::SolsRemaining(EVlResource Resource, const FRates& Rates) const
{
    const double Value = GetValue(Resource);
    switch (Resource)
    {
    case EVlResource::Comida:
        // Sols left are stock over net loss: 1000 kcal with 300 eaten and 100 grown per sol lasts
        // 1000 / 200 = 5 sols. With no deficit the division is skipped, which also rules out a
        // zero divisor.
        return Rates.ConsumptionPerSol > Rates.ProductionPerSol
                   ? Value / (Rates.ConsumptionPerSol - Rates.ProductionPerSol)
                   : NeverRunsOut;
    case EVlResource::Oxigeno:
    case EVlResource::Agua:
    case EVlResource::Integridad:
    case EVlResource::Moral:
    case EVlResource::Telepresencia:
    {
        const double Net = Rates.ProductionPerSol - Rates.ConsumptionPerSol;
        // Net is negative when the stock falls, hence the sign change. For example, 14
        // telepresence hours against a drain of about 24.66 per sol gives about 0.57 sols. The
        // steady margin keeps rounding noise from producing a huge but finite forecast.
        return Net < -SteadyRatePerSol ? -Value / Net : NeverRunsOut;
    }
    default:
        return NeverRunsOut;
    }
}

// Gathers the stock entry, fresh rates and the derived figures into one value for display. The
// second switch replaces the general figures for resources that have no stock of their own, so
// NetPerSol and Trend must be worked out after it.
FVlResourceSnapshot UVlResourceSubsystem::GetSnapshot(EVlResource Resource) const
{
    FVlResourceSnapshot Snapshot;
    Snapshot.Resource = Resource;
    // An invalid resource gets the snapshot's defaults, since it has no entry to look up.
    if (!VlEnum::IsValid(Resource))
    {
        return Snapshot;
    }
    const FVlStockState& Entry = Stock(Resource);
    const FRates Rates = ComputeRates(Resource);
    Snapshot.DisplayName = UVlTypesLibrary::ResourceName(Resource);
    Snapshot.Unit = UVlTypesLibrary::ResourceUnit(Resource);
    Snapshot.Value = GetValue(Resource);
    Snapshot.bActive = Entry.bActive;
    Snapshot.Capacity = Entry.Capacity;
    Snapshot.ProductionPerSol = Rates.ProductionPerSol;
    Snapshot.ConsumptionPerSol = Rates.ConsumptionPerSol;
    Snapshot.SolsRemaining = SolsRemaining(Resource, Rates);

    switch (Resource)
    {
    case EVlResource::Co2:
        Snapshot.SecondaryValue = GetCo2PartialPressure_kPa();
        break;
    case EVlResource::Energia:
        Snapshot.Capacity = State.ReactorOutput_kW;
        // Multiplying kW by the hours of a sol gives kWh per sol: 40 kW over about 24.66 h is
        // roughly 986 kWh.
        Snapshot.ProductionPerSol = State.ReactorOutput_kW * SolHours;
        Snapshot.ConsumptionPerSol = Snapshot.Value * SolHours;
        Snapshot.SecondaryValue = GetPowerDemand_kW();
        break;
    case EVlResource::Comida:
        // Counts at least one person, so the food reserve is still worked out for somebody when no
        // one is on the surface.
        Snapshot.SecondaryValue = VlFood::ReserveSols(Snapshot.Value, std::max(1, GetPeopleOnSurface()));
        break;
    case EVlResource::Dosis:
    {
        double HighestRate = 0.0;
        for (const FVlCrewSaveState& Member : State.Crew)
        {
            if (Member.Crew != EVlCrew::DazireDiRizur)
            {
                HighestRate = std::max(HighestRate, LocationDoseRate(Member.Location, DoseFactor(Member.Location)));
            }
        }
        Snapshot.Capacity = DoseCritical_mSv;
        // The rate is per Earth day and the field is per sol, so it is stretched by SolDays. The
        // highest current rate need not belong to the member with the highest total.
        Snapshot.ProductionPerSol = HighestRate * SolDays;
        Snapshot.SecondaryValue = DoseWarn_mSv;
        break;
    }
    default:
        break;
    }

    Snapshot.NetPerSol = Snapshot.ProductionPerSol - Snapshot.ConsumptionPerSol;
    // Power keeps the default steady trend: its net figure is spare output, not a stock that rises
    // or falls.
    if (Resource != EVlResource::Energia)
    {
        Snapshot.Trend = Snapshot.NetPerSol > SteadyRatePerSol    ? EVlTrend::Sube
                         : Snapshot.NetPerSol >= -SteadyRatePerSol ? EVlTrend::Estable
                                                                   : EVlTrend::Baja;
    }
    // The level last settled by UpdateWarnings or LoadScenario, not a new calculation, so the
    // display agrees with the warnings already sent.
    Snapshot.WarningLevel = Entry.LastLevel;
    return Snapshot;
}

std::vector<FVlResourceSnapshot> UVlResourceSubsystem::GetAllSnapshots() const
{
    std::vector<FVlResourceSnapshot> Snapshots;
    Snapshots.reserve(NumResources);
    for (size_t Index = 0; Index < NumResources; ++Index)
    {
        Snapshots.push_back(GetSnapshot(static_cast<EVlResource>(Index)));
    }
    return Snapshots;
}

std::vector<FVlResourceHistoryEntry> UVlResourceSubsystem::GetHistory(EVlResource Resource) const
{
    return VlEnum::IsValid(Resource) ? Stock(Resource).History : std::vector<FVlResourceHistoryEntry>();
}

// Takes what the stock can give and returns that amount, which callers must compare with what they
// asked for. Asking 8 of a stock of 5 returns 5, empties it and books 3 as lost. An invalid
// resource or an unusable amount takes nothing.
double UVlResourceSubsystem::ConsumeResource(EVlResource Resource, double Amount, const FText& Reason)
{
    if (!VlEnum::IsValid(Resource))
    {
        return 0.0;
    }
    FVlStockState& Entry = Stock(Resource);
    const double Asked = UsableAmount(Amount);
    const double Taken = std::max(0.0, std::min(Entry.Value, Asked));
    Entry.Value -= Taken;
    Entry.ConsumedThisSol += Taken;
    Entry.LostThisSol += std::max(0.0, Asked - Taken);
    UE_LOG(LogVantorell, Verbose, "Recursos: -%.3f %s (%s)", Taken,
           UVlTypesLibrary::ResourceName(Resource).ToString().c_str(), Reason.ToString().c_str());
    UpdateWarnings();
    OnResourcesUpdated.Broadcast(Now());
    return Taken;
}

double UVlResourceSubsystem::AddResource(EVlResource Resource, double Amount, const FText& Reason)
{
    if (!VlEnum::IsValid(Resource))
    {
        return 0.0;
    }
    FVlStockState& Entry = Stock(Resource);
    const double Offered = UsableAmount(Amount);
    // A capacity of 0 means no ceiling. With capacity 100 and 95 stored, an offer of 10 adds 5 and
    // books the other 5 as lost.
    const double Room = Entry.Capacity > 0.0 ? std::max(0.0, Entry.Capacity - Entry.Value) : Offered;
    const double Added = std::max(0.0, std::min(Room, Offered));
    Entry.Value += Added;
    Entry.ProducedThisSol += Added;
    Entry.LostThisSol += std::max(0.0, Offered - Added);
    UE_LOG(LogVantorell, Verbose, "Recursos: +%.3f %s (%s)", Added,
           UVlTypesLibrary::ResourceName(Resource).ToString().c_str(), Reason.ToString().c_str());
    UpdateWarnings();
    OnResourcesUpdated.Broadcast(Now());
    return Added;
}

double UVlResourceSubsystem::GetCo2PartialPressure_kPa() const
{
    return VlLife::Co2PartialPressureKPa(Stock(EVlResource::Co2).Value, HabitatVolume_M3, HabitatTemperature_K);
}

int32_t UVlResourceSubsystem::GetPeopleOnSurface() const
{
    return static_cast<int32_t>(std::count_if(State.Crew.begin(), State.Crew.end(),
                                              [](const FVlCrewSaveState& Entry) { return IsOnMars(Entry.Location); }));
}

// ----- Power

double UVlResourceSubsystem::GetPowerDemand_kW() const
{
    double Demand_kW = 0.0;
    for (const FVlPowerLoad& Load : State.Loads)
    {
        if (Load.bEnabled)
        {
            Demand_kW += Load.Demand_kW;
        }
    }
    return Demand_kW;
}

bool UVlResourceSubsystem::IsLoadPowered(FName LoadId) const
{
    const FVlPowerLoad* Load = FindLoad(LoadId);
    // Any grant above zero counts as powered, even a partial one, as long as the load was not
    // shed. An unknown id reads as unpowered.
    return Load != nullptr && Load->bEnabled && !Load->bShed && Load->Granted_kW > 0.0;
}

void UVlResourceSubsystem::SetLoadEnabled(FName LoadId, bool bEnabled)
{
    FVlPowerLoad* Load = FindLoad(LoadId);
    if (Load == nullptr)
    {
        return;
    }
    Load->bEnabled = bEnabled;
    RecomputePower();
}

void UVlResourceSubsystem::SetLoadPriority(FName LoadId, int32_t Priority)
{
    FVlPowerLoad* Load = FindLoad(LoadId);
    if (Load == nullptr)
    {
        return;
    }
    // Priority 1 is the lowest number accepted, the one life support starts with, so no load can
    // be placed ahead of it.
    Load->Priority = std::max(1, Priority);
    RecomputePower();
}

void UVlResourceSubsystem::SetReactorOutput(double Output_kW)
{
    // Negative output and NaN both become 0, because std::max keeps its first argument when the
    // comparison fails.
    State.ReactorOutput_kW = std::max(0.0, Output_kW);
    RecomputePower();
}

void UVlResourceSubsystem::SetAlientoLoadFraction(double Fraction)
{
    State.AlientoLoadFraction = std::clamp(Fraction, 0.0, 1.0);
    if (FVlPowerLoad* Aliento = FindLoad(VlNames::Load::Aliento))
    {
        // Output and demand move together. The demand must be updated before RecomputePower, which
        // shares out the reactor by demand.
        Aliento->Demand_kW = VlLife::AlientoPowerKw(State.AlientoLoadFraction, false);
    }
    RecomputePower();
}

// Offers the enabled loads to VlPower and copies the grants back by id. Callers that want warnings
// too use RecomputePower; this method only announces the new allocation.
void UVlResourceSubsystem::AllocatePower()
{
    std::vector<FVlPowerRequest> Requests;
    for (const FVlPowerLoad& Load : State.Loads)
    {
        if (Load.bEnabled)
        {
            Requests.push_back({Load.Id.ToString(), Load.Demand_kW, Load.Priority});
        }
    }
    const std::vector<FVlPowerGrant> Grants = VlPower::AllocatePower(State.ReactorOutput_kW, Requests);
    for (FVlPowerLoad& Load : State.Loads)
    {
        // Cleared first, so a load that is switched off or has no matching grant ends with no
        // power and is not shown as shed.
        Load.Granted_kW = 0.0;
        Load.bShed = false;
        if (!Load.bEnabled)
        {
            continue;
        }
        const std::string Id = Load.Id.ToString();
        for (const FVlPowerGrant& Grant : Grants)
        {
            if (VlString::EqualsIgnoreCase(Grant.Id, Id))
            {
                Load.Granted_kW = Grant.Granted_kW;
                Load.bShed = Grant.bShed;
                break;
            }
        }
    }
    OnPowerAllocationChanged.Broadcast();
}

void UVlResourceSubsystem::RecomputePower()
{
    AllocatePower();
    UpdateWarnings();
}

// ----- Habitat conditions

void UVlResourceSubsystem::SetRationFactor(double Factor)
{
    State.RationFactor = std::clamp(Factor, 0.0, 1.0);
}

void UVlResourceSubsystem::SetGreenhouseProductiveArea(double Area_M2)
{
    State.GreenhouseProductiveArea_M2 = std::max(0.0, Area_M2);
}

void UVlResourceSubsystem::SetHabitatCoverDepth(double Depth_m)
{
    State.HabitatCoverDepth_m = std::max(0.0, Depth_m);
}

// ----- Crew

void UVlResourceSubsystem::SetCrewLocation(EVlCrew Crew, EVlDoseLocation Location)
{
    FVlCrewSaveState* Entry = FindCrew(Crew);
    if (Entry == nullptr)
    {
        return;
    }
    Entry->Location = Location;
    OnResourcesUpdated.Broadcast(Now());
}

void UVlResourceSubsystem::AddCrewDose(EVlCrew Crew, double Dose_mSv)
{
    if (FVlCrewSaveState* Entry = FindCrew(Crew))
    {
        // The total is not tested here; the next clock advance compares it with the thresholds and
        // announces a crossing.
        VlRad::AddDose(Entry->Dose_mSv, Dose_mSv);
    }
}

FVlCrewDose UVlResourceSubsystem::GetCrewDose(EVlCrew Crew) const
{
    // For a crew member not in the list the caller gets the defaults, with zero dose and rate.
    FVlCrewDose Dose;
    Dose.Crew = Crew;
    const FVlCrewSaveState* Entry = FindCrew(Crew);
    if (Entry == nullptr)
    {
        return Dose;
    }
    Dose.Total_mSv = Entry->Dose_mSv;
    Dose.Rate_mSvPerDay = LocationDoseRate(Entry->Location, DoseFactor(Entry->Location));
    Dose.Location = Entry->Location;
    Dose.Level = VlRad::ClassifyDose(Entry->Dose_mSv);
    Dose.bIncapacitated = Entry->IncapacitatedUntilSol != VlNoSol;
    return Dose;
}

std::vector<FVlCrewDose> UVlResourceSubsystem::GetAllCrewDoses() const
{
    std::vector<FVlCrewDose> Doses;
    Doses.reserve(State.Crew.size());
    for (const FVlCrewSaveState& Entry : State.Crew)
    {
        Doses.push_back(GetCrewDose(Entry.Crew));
    }
    return Doses;
}

double UVlResourceSubsystem::GetDoseRate_mSvPerDay(EVlCrew Crew) const
{
    const FVlCrewSaveState* Entry = FindCrew(Crew);
    return Entry != nullptr ? LocationDoseRate(Entry->Location, DoseFactor(Entry->Location)) : 0.0;
}

double UVlResourceSubsystem::GetLocationDoseRate_mSvPerDay(EVlDoseLocation Location) const
{
    return LocationDoseRate(Location, DoseFactor(Location));
}

double UVlResourceSubsystem::EstimateTaskDose_mSv(EVlDoseLocation Location, double Hours) const
{
    // Uses the present dose factor for the whole task and Earth days of 24 hours: at 0.6 mSv per
    // day, 8 hours give 0.2 mSv.
    return GetLocationDoseRate_mSvPerDay(Location) * Hours / 24.0;
}

double UVlResourceSubsystem::GetMorale(EVlCrew Crew) const
{
    const FVlCrewSaveState* Entry = FindCrew(Crew);
    return Entry != nullptr ? Entry->Morale : 0.0;
}

void UVlResourceSubsystem::AdjustMorale(EVlCrew Crew, double Delta)
{
    if (FVlCrewSaveState* Entry = FindCrew(Crew))
    {
        Entry->Morale = std::clamp(Entry->Morale + Delta, 0.0, 100.0);
    }
}

// Puts the two ids in alphabetical order, ignoring case, so a pair has one key whichever way it is
// asked: b with a and a with b both give "a|b". These keys are saved, so a different order or
// separator would lose the bonds of existing saves.
std::string UVlResourceSubsystem::BondKey(EVlCrew A, EVlCrew B)
{
    std::string IdA = UVlTypesLibrary::CrewToId(A).ToString();
    std::string IdB = UVlTypesLibrary::CrewToId(B).ToString();
    if (VlString::CompareIgnoreCase(IdB, IdA) < 0)
    {
        std::swap(IdA, IdB);
    }
    return IdA + "|" + IdB;
}

double UVlResourceSubsystem::GetBond(EVlCrew A, EVlCrew B) const
{
    const auto Found = State.Bonds.find(BondKey(A, B));
    // A pair without an entry has the initial bond, and asking does not create one.
    return Found != State.Bonds.end() ? Found->second : Tuning.InitialBond;
}

void UVlResourceSubsystem::AdjustBond(EVlCrew A, EVlCrew B, double Delta)
{
    // GetBond has to run before the map creates the entry, or a new pair would start from 0
    // instead of InitialBond. C++17 evaluates the right side of an assignment first, which
    // guarantees this.
    State.Bonds[BondKey(A, B)] = std::clamp(GetBond(A, B) + Delta, 0.0, 100.0);
}

// ----- Doses

double UVlResourceSubsystem::LocationDoseRate(EVlDoseLocation Location, double Factor) const
{
    // The quiet part of the rate is galactic and shielded by regolith depth; the storm excess is
    // solar protons and shielded by areal density.
    const double Quiet = std::min(Factor, 1.0);
    const double Storm = std::max(Factor - 1.0, 0.0);
    switch (Location)
    {
    case EVlDoseLocation::Tierra:
        return EarthDoseRate_mSvPerDay;
    case EVlDoseLocation::TransitoOrbita:
        return VlRad::TransitDoseRate(1.0) * (Quiet + Storm);
    case EVlDoseLocation::SuperficieExterior:
        return VlRad::SurfaceDoseRate(1.0) * (Quiet + Storm);
    case EVlDoseLocation::Habitat:
    case EVlDoseLocation::Refugio:
    {
        double Depth_m = 0.0;
        double ArealDensity = 0.0;
        if (Location == EVlDoseLocation::Habitat)
        {
            Depth_m = State.HabitatCoverDepth_m;
            // The habitat is described by cover depth in metres, so it is multiplied by 100 for a
            // density given per cubic centimetre. The refuge works the other way, from areal
            // density to a depth in centimetres and then metres.
            ArealDensity = VlRad::ArealDensityGPerCm2(RegolithDensity_GPerCm3, Depth_m * 100.0);
        }
        else
        {
            ArealDensity = State.RefugeArealDensity_GPerCm2;
            Depth_m = VlRad::EquivalentThickness(RegolithDensity_GPerCm3, ArealDensity) * 0.01;
        }
        return VlRad::SurfaceDoseRate(1.0) *
               (VlRad::RegolithShieldingFactor(Depth_m) * Quiet + VlRad::ShieldTransmission(ArealDensity) * Storm);
    }
    }
    return 0.0;
}

double UVlResourceSubsystem::DoseFactor(EVlDoseLocation Location) const
{
    const UVlSpaceWeatherSubsystem* Weather = SpaceWeather.Get();
    return Weather != nullptr ? Weather->GetDoseFactor(Location) : 1.0;
}

double UVlResourceSubsystem::DoseFactorAt(EVlDoseLocation Location, double MissionSeconds) const
{
    const UVlSpaceWeatherSubsystem* Weather = SpaceWeather.Get();
    return Weather != nullptr ? Weather->GetDoseFactorAt(Location, MissionSeconds) : 1.0;
}

// ----- Integration

void UVlResourceSubsystem::IntegrateStock(EVlResource Resource, double SolFraction)
{
    FVlStockState& Entry = Stock(Resource);
    if (!Entry.bActive)
    {
        return;
    }
    const FRates Rates = ComputeRates(Resource);
    const double Produced = Rates.ProductionPerSol * SolFraction;
    const double Wanted = Rates.ConsumptionPerSol * SolFraction;
    // Production of the step can be used within the step. With 5 stored, 2 made and 10 wanted, 7
    // are available and taken, the stock ends at 0 and 3 go unmet.
    const double Available = Entry.Value + Produced;
    const double Taken = std::min(Available, Wanted);
    double Unmet = Wanted - Taken;
    Entry.Value = Available - Taken;
    if (Entry.Capacity > 0.0 && Entry.Value > Entry.Capacity)
    {
        // What exceeds the ceiling joins the unmet demand in one counter, LostThisSol. With
        // capacity 10, 9 stored, 3 made and 1 wanted, the stock would reach 11, so it stays at 10
        // and 1 is lost.
        Unmet += Entry.Value - Entry.Capacity;
        Entry.Value = Entry.Capacity;
    }
    Entry.ProducedThisSol += Produced;
    Entry.ConsumedThisSol += Taken;
    Entry.LostThisSol += Unmet;
}

// Books the finished sol for every resource, then prepares the new one. The history must be
// written first: it needs the old sol number, the counters before they are zeroed and the
// telepresence hours before they are refilled.
void UVlResourceSubsystem::CloseSol(int32_t NewSol)
{
    for (size_t Index = 0; Index < NumResources; ++Index)
    {
        const EVlResource Resource = static_cast<EVlResource>(Index);
        FVlStockState& Entry = Stock(Resource);
        Entry.History.push_back(
            {State.LastClosedSol, GetValue(Resource), Entry.ProducedThisSol, Entry.ConsumedThisSol, Entry.LostThisSol});
        Entry.ProducedThisSol = 0.0;
        Entry.ConsumedThisSol = 0.0;
        Entry.LostThisSol = 0.0;
    }
    // Despite its name this holds the sol now being counted. Going from 18 to 19, the entries
    // above were stamped 18 and the next ones will be stamped 19.
    State.LastClosedSol = NewSol;
    bSolResetRaised = false;
    FVlStockState& Telepresence = Stock(EVlResource::Telepresencia);
    if (Telepresence.bActive)
    {
        Telepresence.Value = Telepresence.Capacity;
    }
    for (FVlCrewSaveState& Entry : State.Crew)
    {
        // A member struck on sol 18 for 2 sols has 20 stored here: still out when sol 19 begins,
        // free when sol 20 does.
        if (Entry.IncapacitatedUntilSol != VlNoSol && Entry.IncapacitatedUntilSol <= NewSol)
        {
            Entry.IncapacitatedUntilSol = VlNoSol;
        }
    }
}

void UVlResourceSubsystem::HandleClockAdvance(double FromSeconds, double ToSeconds)
{
    const double Span = ToSeconds - FromSeconds;
    // Written as a negated comparison so that a NaN span is refused too. Without a scenario there
    // is nothing meaningful to integrate.
    if (!(Span > 0.0) || State.Scenario.IsNone())
    {
        return;
    }

    const double SolFraction = Span / SolSeconds;
    for (EVlResource Resource : {EVlResource::Oxigeno, EVlResource::Co2, EVlResource::Agua, EVlResource::Comida,
                                 EVlResource::Telepresencia})
    {
        IntegrateStock(Resource, SolFraction);
    }

    // One dose factor, taken at the middle of the span, stands for the whole step, so a change of
    // space weather inside it is only approximated.
    const double MidSeconds = (FromSeconds + ToSeconds) * 0.5;
    for (FVlCrewSaveState& Entry : State.Crew)
    {
        const double Factor = DoseFactorAt(Entry.Location, MidSeconds);
        // Doses run on Earth days and stocks on sols, so the same span is divided by a different
        // length here.
        VlRad::AddDose(Entry.Dose_mSv, Span / DaySeconds * LocationDoseRate(Entry.Location, Factor));
        // The order matters: a step that passes both thresholds announces the warning and then the
        // critical one. In reverse, recording the critical threshold would silence the warning.
        for (double Threshold : {DoseWarn_mSv, DoseCritical_mSv})
        {
            if (Entry.Dose_mSv >= Threshold && Entry.LastThresholdNotified < Threshold)
            {
                Entry.LastThresholdNotified = Threshold;
                OnDoseThreshold.Broadcast(Entry.Crew, Threshold, Entry.Dose_mSv);
            }
        }
    }

    const int32_t Sol = CurrentSol();
    // Closing comes after integration, so the step that crosses midnight is booked to the old sol,
    // and before the failure check, because CloseSol clears the flag that limits failures to one
    // per sol.
    if (Sol != State.LastClosedSol)
    {
        CloseSol(Sol);
    }

    if (AnyCrewOnMars())
    {
        const FVlStockState& Oxygen = Stock(EVlResource::Oxigeno);
        // An inactive stock also reads 0, so it must not count as having run out. Oxygen is tested
        // first: if power has failed too, oxygen is the cause reported.
        if (Oxygen.bActive && Oxygen.Value <= 0.0)
        {
            RunFailure(EVlResource::Oxigeno);
        }
        else if (!IsLifeSupportPowered())
        {
            RunFailure(EVlResource::Energia);
        }
    }

    UpdateWarnings();
    OnResourcesUpdated.Broadcast(ToSeconds);
}

bool UVlResourceSubsystem::AnyCrewOnMars() const
{
    return GetPeopleOnSurface() > 0;
}

bool UVlResourceSubsystem::IsLifeSupportPowered() const
{
    return IsLoadPowered(VlNames::Load::SoporteVital);
}

// Runs at most once until CloseSol or ApplySaveState clears the flag; otherwise each advance with
// an empty tank would repeat it. Under Implacable rigor the crew on Mars is incapacitated and time
// goes on; under other settings, or without settings, the sol has to be played again.
void UVlResourceSubsystem::RunFailure(EVlResource Cause)
{
    if (bSolResetRaised)
    {
        return;
    }
    // Set before any broadcast, so that a listener restoring the sol start at once leaves the flag
    // cleared rather than having it set again afterwards.
    bSolResetRaised = true;

    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GetGameInstance());
    if (Settings != nullptr && Settings->GetRigor() == EVlRigor::Implacable)
    {
        const int32_t UntilSol = CurrentSol() + Tuning.IncapacitatedSols;
        for (FVlCrewSaveState& Entry : State.Crew)
        {
            if (IsOnMars(Entry.Location))
            {
                Entry.IncapacitatedUntilSol = UntilSol;
                OnCrewIncapacitated.Broadcast(Entry.Crew, Tuning.IncapacitatedSols);
            }
        }
        return;
    }

    const FText Hint =
        Cause == EVlResource::Oxigeno
            ? NSLOCTEXT(TextNamespace, "HintO2",
                        "El oxígeno llegó a cero. VURURIZ necesita su línea de energía y más carga: súbele la "
                        "prioridad o baja otras cargas antes de que se acabe la reserva.")
            : NSLOCTEXT(TextNamespace, "HintPower",
                        "El soporte vital se quedó sin energía. Fija prioridades: el soporte vital debe ser lo "
                        "último que se desconecta.");
    OnSolResetRequired.Broadcast(Cause, Hint);
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        // Asks the clock to stop, so that a long advance does not run on past the failed sol.
        MissionClock->bInterruptRequested = true;
    }
}

// ----- Warnings

EVlWarningLevel UVlResourceSubsystem::ComputeWarningLevel(EVlResource Resource) const
{
    switch (Resource)
    {
    case EVlResource::Dosis:
    {
        double Highest = 0.0;
        for (const FVlCrewSaveState& Entry : State.Crew)
        {
            Highest = std::max(Highest, Entry.Dose_mSv);
        }
        return Highest >= DoseCritical_mSv ? EVlWarningLevel::Critico
               : Highest >= DoseWarn_mSv   ? EVlWarningLevel::Aviso
                                           : EVlWarningLevel::Normal;
    }
    case EVlResource::Co2:
    {
        const double Pressure_kPa = GetCo2PartialPressure_kPa();
        return Pressure_kPa >= Tuning.Co2Critical_kPa ? EVlWarningLevel::Critico
               : Pressure_kPa >= Tuning.Co2Warn_kPa   ? EVlWarningLevel::Aviso
                                                      : EVlWarningLevel::Normal;
    }
    case EVlResource::Energia:
        // Power counts as exhausted only when life support is out and someone on Mars depends on
        // it. Any other shed load is just a warning.
        if (!IsLifeSupportPowered() && AnyCrewOnMars())
        {
            return EVlWarningLevel::Agotado;
        }
        return std::any_of(State.Loads.begin(), State.Loads.end(), [](const FVlPowerLoad& Load) { return Load.bShed; })
                   ? EVlWarningLevel::Aviso
                   : EVlWarningLevel::Normal;
    case EVlResource::Oxigeno:
    case EVlResource::Agua:
    case EVlResource::Comida:
    {
        const FVlStockState& Entry = Stock(Resource);
        if (!Entry.bActive)
        {
            return EVlWarningLevel::Normal;
        }
        if (Entry.Value <= 0.0)
        {
            return EVlWarningLevel::Agotado;
        }
        // A stock that is not falling gives NeverRunsOut here and so counts as normal, however
        // little is left above zero.
        const double Sols = SolsRemaining(Resource, ComputeRates(Resource));
        return Sols < Tuning.CriticalSols ? EVlWarningLevel::Critico
               : Sols < Tuning.WarnSols   ? EVlWarningLevel::Aviso
                                          : EVlWarningLevel::Normal;
    }
    default:
        return EVlWarningLevel::Normal;
    }
}

void UVlResourceSubsystem::UpdateWarnings()
{
    for (size_t Index = 0; Index < NumResources; ++Index)
    {
        const EVlResource Resource = static_cast<EVlResource>(Index);
        const EVlWarningLevel Level = ComputeWarningLevel(Resource);
        FVlStockState& Entry = Stock(Resource);
        if (Level == Entry.LastLevel)
        {
            continue;
        }
        // Stored before the broadcast: a listener that changes a resource comes back into this
        // method, and the same change would otherwise be announced again. Returning to Normal is
        // announced as well.
        Entry.LastLevel = Level;
        const FText Message = FText::Format(NSLOCTEXT(TextNamespace, "WarnFmt", "{0}: {1}"),
                                            {UVlTypesLibrary::ResourceName(Resource), LevelWord(Level)});
        OnResourceWarning.Broadcast(Resource, Level, Message);
    }
}

// ----- Saving

FName UVlResourceSubsystem::GetSaveId() const
{
    static const FName Id(VlSaveSection::ResourcesId);
    return Id;
}

std::string UVlResourceSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

bool UVlResourceSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    // Parsed into a throwaway state, so the check leaves the running mission untouched.
    FVlResourcesSaveState Parsed;
    return ReadResourcesSection(Json, Parsed);
}

bool UVlResourceSubsystem::LoadSectionJson(const std::string& Json)
{
    FVlResourcesSaveState Parsed;
    if (!ReadResourcesSection(Json, Parsed))
    {
        return false;
    }
    ApplySaveState(std::move(Parsed));
    return true;
}

std::any UVlResourceSubsystem::CaptureSolStart()
{
    // The histories step out of the state while it is copied and come straight back.
    std::vector<std::vector<FVlResourceHistoryEntry>> Histories;
    Histories.reserve(State.Stocks.size());
    for (FVlStockState& Entry : State.Stocks)
    {
        // Moving avoids copying the histories, and the clear guarantees that the copy of State
        // below has none.
        Histories.push_back(std::move(Entry.History));
        Entry.History.clear();
    }
    FVlResourcesSolStart SolStart{State, {}};
    for (size_t Index = 0; Index < State.Stocks.size(); ++Index)
    {
        SolStart.HistoryLengths.push_back(Histories[Index].size());
        // Puts each history back at its own index, so State ends exactly as it began.
        State.Stocks[Index].History = std::move(Histories[Index]);
    }
    return SolStart;
}

bool UVlResourceSubsystem::RestoreSolStart(const std::any& SolStart)
{
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing. This and the size test come before any history is cut, so a refused restore
    // changes nothing.
    const FVlResourcesSolStart* Start = std::any_cast<FVlResourcesSolStart>(&SolStart);
    if (Start == nullptr || Start->State.Stocks.size() != State.Stocks.size())
    {
        return false;
    }
    // A copy, so the same sol start can be restored again if the replay fails too.
    FVlResourcesSaveState Restored = Start->State;
    for (size_t Index = 0; Index < Restored.Stocks.size(); ++Index)
    {
        std::vector<FVlResourceHistoryEntry>& History = State.Stocks[Index].History;
        // Shorter only if something replaced the history since the sol start; it is kept whole then.
        History.resize(std::min(History.size(), Start->HistoryLengths[Index]));
        Restored.Stocks[Index].History = std::move(History);
    }
    ApplySaveState(std::move(Restored));
    return true;
}

void UVlResourceSubsystem::ApplySaveState(FVlResourcesSaveState&& Parsed)
{
    // Doses already received survive the restore when this is set: 40 mSv saved against 43 now
    // gives 43. The last announced threshold is carried over with them, so it is not announced
    // twice. FindCrew reads the live State, hence this runs before State is replaced.
    if (bKeepDosesOnRestore)
    {
        for (FVlCrewSaveState& Entry : Parsed.Crew)
        {
            if (const FVlCrewSaveState* Current = FindCrew(Entry.Crew))
            {
                Entry.Dose_mSv = std::max(Entry.Dose_mSv, Current->Dose_mSv);
                Entry.LastThresholdNotified = std::max(Entry.LastThresholdNotified, Current->LastThresholdNotified);
            }
        }
    }
    State = std::move(Parsed);
    bSolResetRaised = false;
    // Grants are worked out again from the restored loads and reactor output rather than taken
    // from the save, and a level that differs from the restored one is announced.
    RecomputePower();
}

// ----- Lookups

FVlCrewSaveState* UVlResourceSubsystem::FindCrew(EVlCrew Crew)
{
    // Reuses the const search; dropping const is valid because this object is not const. The
    // pointer leads into State.Crew and must not be kept across ResetState or ApplySaveState,
    // which replace that list.
    return const_cast<FVlCrewSaveState*>(std::as_const(*this).FindCrew(Crew));
}

const FVlCrewSaveState* UVlResourceSubsystem::FindCrew(EVlCrew Crew) const
{
    for (const FVlCrewSaveState& Entry : State.Crew)
    {
        if (Entry.Crew == Crew)
        {
            return &Entry;
        }
    }
    return nullptr;
}

FVlPowerLoad* UVlResourceSubsystem::FindLoad(FName LoadId)
{
    // Same rule as FindCrew: the pointer lasts only as long as the present State.Loads.
    return const_cast<FVlPowerLoad*>(std::as_const(*this).FindLoad(LoadId));
}

const FVlPowerLoad* UVlResourceSubsystem::FindLoad(FName LoadId) const
{
    for (const FVlPowerLoad& Load : State.Loads)
    {
        if (Load.Id == LoadId)
        {
            return &Load;
        }
    }
    return nullptr;
}

double UVlResourceSubsystem::Now() const
{
    const UVlMissionClock* MissionClock = Clock.Get();
    return MissionClock != nullptr ? MissionClock->GetMissionSeconds() : 0.0;
}

int32_t UVlResourceSubsystem::CurrentSol() const
{
    const UVlMissionClock* MissionClock = Clock.Get();
    return MissionClock != nullptr ? MissionClock->GetSol() : 0;
}

UVlResourceSubsystem* GetResourceSubsystem(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlResourceSubsystem>(GameInstance);
}
