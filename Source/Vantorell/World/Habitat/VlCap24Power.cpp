// The habitat's power buses and the greenhouse's three sols.

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace Story = VlCap24Story;

namespace
{
constexpr uint8_t BusA = 0;
constexpr uint8_t BusB = 1;
constexpr uint8_t BusC = 2;
constexpr const char* BusNames[] = {"A", "B", "C"};

constexpr double SecondsPerSol = UVlMissionClock::SecondsPerSol;
// The greenhouse moves in steps of at most a quarter of an hour, so bus C goes off within 15
// minutes of sunset and a cold heater is found in the first night step.
constexpr double GreenhouseStepSeconds = 900.0;
constexpr int32_t MaxStepsPerSol = 2000;
// A sol counts as reached when less than this is left.
constexpr double ReachedToleranceSeconds = 0.5;
// Each sol ends this much past its length: the watch stores its start to the microsecond, and a sol
// landing a hair short of that start's boundary would not count.
constexpr double SolOvershootSeconds = 0.001;
// Sols survived allow for a sol that ended a fraction of a second early.
constexpr double SurvivedAllowanceSeconds = 1.0;
constexpr int32_t SolsToSurvive = 3;

uint8_t ClampBus(uint8_t Bus)
{
    return std::min(Bus, BusC);
}

FName BusVariable(FName LoadId)
{
    return Story::Suffixed(Story::BusPrefix, LoadId);
}

FName SwitchedOffFlag(FName LoadId)
{
    return Story::Suffixed(Story::SwitchedOffPrefix, LoadId);
}

const FVlPowerLoad* FindLoad(const std::vector<FVlPowerLoad>& Loads, FName LoadId)
{
    const auto Found =
        std::find_if(Loads.begin(), Loads.end(), [LoadId](const FVlPowerLoad& Load) { return Load.Id == LoadId; });
    return Found != Loads.end() ? &*Found : nullptr;
}
} // namespace

namespace VlCap24Play
{
std::vector<FName> GetHabitatLoadIds()
{
    using namespace VlNames::Load;
    return {SoporteVital, Aliento, Agua, Comunicaciones, Invernadero, Calentador};
}

FText GetBusLabel(uint8_t Bus)
{
    switch (ClampBus(Bus))
    {
    case BusA:
        return Story::Text("BusA", "A");
    case BusB:
        return Story::Text("BusB", "B");
    default:
        return Story::Text("BusC", "C");
    }
}

uint8_t GetLoadBus(const UGameInstance* Game, FName LoadId)
{
    if (const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game))
    {
        const std::string Chosen = Narrative->GetVariable(BusVariable(LoadId));
        for (uint8_t Bus = BusA; Bus <= BusC; ++Bus)
        {
            if (VlString::EqualsIgnoreCase(Chosen, BusNames[Bus]))
            {
                return Bus;
            }
        }
    }
    const UVlResourceSubsystem* Resources = Story::Resources(Game);
    const FVlPowerLoad* Load = Resources != nullptr ? FindLoad(Resources->GetState().Loads, LoadId) : nullptr;
    if (Load == nullptr)
    {
        return BusC;
    }
    return Load->Priority <= 1 ? BusA : Load->Priority == 2 ? BusB : BusC;
}

bool IsLoadConnected(const UGameInstance* Game, FName LoadId)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative == nullptr || !Narrative->HasFlag(SwitchedOffFlag(LoadId));
}

void SetLoadConnected(UGameInstance* Game, FName LoadId, bool bConnected)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    if (Narrative == nullptr)
    {
        return;
    }
    if (bConnected)
    {
        Narrative->ClearFlag(SwitchedOffFlag(LoadId));
    }
    else
    {
        Narrative->SetFlag(SwitchedOffFlag(LoadId));
    }
    ApplyBusPlan(Game);
}

void AssignLoadToBus(UGameInstance* Game, FName LoadId, uint8_t Bus)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    UVlResourceSubsystem* Resources = Story::Resources(Game);
    if (Narrative == nullptr || Resources == nullptr)
    {
        return;
    }
    // Every index above B is bus C, in the variable and in the priority alike.
    const uint8_t Chosen = ClampBus(Bus);
    Narrative->SetVariable(BusVariable(LoadId), BusNames[Chosen]);
    Resources->SetLoadPriority(LoadId, Chosen + 1);
    if (LoadId == VlNames::Load::Calentador)
    {
        Narrative->RecordDecision(Story::HeaterFinalBus, FName(BusNames[Chosen]));
    }
    ApplyBusPlan(Game);
}

bool IsNight(const UGameInstance* Game)
{
    const UVlMissionClock* Clock = Story::Clock(Game);
    return Clock != nullptr && Clock->GetSunPosition().ElevationDeg < 0.0;
}

void ApplyBusPlan(UGameInstance* Game)
{
    UVlResourceSubsystem* Resources = Story::Resources(Game);
    if (Resources == nullptr || !IsChapter24(Game))
    {
        return;
    }
    // The battery's night management cuts bus C while the Sun is down.
    const bool bNight = IsNight(Game);
    const std::vector<FVlPowerLoad> Loads = Resources->GetPowerLoads();
    for (const FName LoadId : GetHabitatLoadIds())
    {
        const bool bWanted = IsLoadConnected(Game, LoadId) && !(bNight && GetLoadBus(Game, LoadId) == BusC);
        const FVlPowerLoad* Load = FindLoad(Loads, LoadId);
        if (Load != nullptr && Load->bEnabled != bWanted)
        {
            Resources->SetLoadEnabled(LoadId, bWanted);
        }
    }
    Resources->RecomputePower();
}

std::vector<FVlBusPanelRow> GetBusPanelRows(const UGameInstance* Game)
{
    std::vector<FVlBusPanelRow> Rows;
    const UVlResourceSubsystem* Resources = Story::Resources(Game);
    if (Resources == nullptr)
    {
        return Rows;
    }
    const std::vector<FVlPowerLoad> Loads = Resources->GetPowerLoads();
    for (const FName LoadId : GetHabitatLoadIds())
    {
        const FVlPowerLoad* Load = FindLoad(Loads, LoadId);
        if (Load == nullptr)
        {
            continue;
        }
        FVlBusPanelRow& Row = Rows.emplace_back();
        Row.Id = LoadId;
        Row.Label = Load->DisplayName;
        Row.Demand_kW = Load->Demand_kW;
        Row.Granted_kW = Load->Granted_kW;
        Row.Bus = GetLoadBus(Game, LoadId);
        Row.bConnected = IsLoadConnected(Game, LoadId);
        Row.bPowered = Resources->IsLoadPowered(LoadId);
        Row.bShed = Load->bShed;
    }
    return Rows;
}

void SetAlientoLoad(UGameInstance* Game, double Fraction)
{
    if (UVlResourceSubsystem* Resources = Story::Resources(Game))
    {
        Resources->SetAlientoLoadFraction(std::clamp(Fraction, 0.1, 1.0));
        Resources->RecomputePower();
    }
}

FVlSolAdvanceResult AdvanceSol(UGameInstance* Game)
{
    FVlSolAdvanceResult Result;
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    UVlMissionClock* Clock = Story::Clock(Game);
    UVlSaveSubsystem* Save = Story::Save(Game);
    if (Narrative == nullptr || Clock == nullptr || Save == nullptr)
    {
        return Result;
    }
    if (!IsThreeSolsBeat(Game))
    {
        // From the power step the first sol may be asked for at once: fix the plan, let the chapter
        // enter the three-sol beat.
        ConfirmPower(Game);
        Narrative->Tick(0.0f);
    }
    if (!IsThreeSolsBeat(Game))
    {
        Result.Message = Story::Text("NotYet", "Todavía no toca avanzar los soles.");
        return Result;
    }

    // A restart comes back to this moment.
    Save->CaptureSolStart();
    const double Target = Clock->GetMissionSeconds() + SecondsPerSol + SolOvershootSeconds;
    const FText Reason = Story::Text("ReasonSol", "Un sol en el invernadero");
    for (int32_t Step = 0; Step < MaxStepsPerSol && Clock->GetMissionSeconds() < Target - ReachedToleranceSeconds;
         ++Step)
    {
        ApplyBusPlan(Game);
        const double Advanced =
            Clock->AdvanceBy(std::min(Target - Clock->GetMissionSeconds(), GreenhouseStepSeconds), Reason);
        if (Save->HasPendingSolReset())
        {
            // The heater watch (or a failed life support) asked for the sol again: replay it now.
            if (Save->ProcessPendingSolReset())
            {
                Narrative->SetNumber(Story::Restarts, Story::GetCount(*Narrative, Story::Restarts) + 1.0);
                Result.bRestarted = true;
                Result.Message = Story::Text("Restarted", "La semilla volvió a morir de frío: el calentador se quedó "
                                                          "sin energía de noche. Ponlo en un bus de alta prioridad.");
            }
            break;
        }
        if (!(Advanced > 0.0))
        {
            // The clock refused (an advance already running) or a listener held it: no use asking again.
            break;
        }
    }
    ApplyBusPlan(Game);
    Result.bAdvanced = !Result.bRestarted && Clock->GetMissionSeconds() >= Target - ReachedToleranceSeconds;
    Result.SolsSurvived = GetSolsSurvived(Game);
    if (Result.bAdvanced)
    {
        Result.Message = FText::Format(Story::Text("SolOk", "Sol {0} de 3: el calentador aguantó la noche."),
                                       Result.SolsSurvived);
        if (Result.SolsSurvived >= SolsToSurvive)
        {
            Narrative->SetFlag(Story::Sprout);
        }
    }
    return Result;
}

int32_t GetSolsSurvived(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    const UVlMissionClock* Clock = Story::Clock(Game);
    if (Narrative == nullptr || Clock == nullptr || !Narrative->HasVariable(Story::WatchStart))
    {
        return 0;
    }
    const double Start = Narrative->GetNumber(Story::WatchStart, Clock->GetMissionSeconds());
    const double Sols = std::floor((Clock->GetMissionSeconds() - Start + SurvivedAllowanceSeconds) / SecondsPerSol);
    return static_cast<int32_t>(std::clamp(Sols, 0.0, static_cast<double>(SolsToSurvive)));
}

int32_t GetRestartCount(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr ? Story::GetCount(*Narrative, Story::Restarts) : 0;
}
} // namespace VlCap24Play
