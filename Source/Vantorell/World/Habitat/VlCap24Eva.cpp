// The outside trip to the cargo lander's pad: the site's distance, walking in Mars gravity, the plan
// with its doses and space-weather advice, and the choice of who goes and when.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlCap24Site.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace Story = VlCap24Story;

namespace
{
constexpr const char* SiteFile = "SourceAssets/Terrain/Redaved/sitio.json";
constexpr const char* DistanceKey = "distancia_aterrizaje_base_m";

// A comfortable walk is a Froude number of a quarter: v = sqrt(Fr g L) for legs of 0.9 m.
constexpr double WalkFroudeNumber = 0.25;
constexpr double LegLength_m = 0.9;
constexpr double MarsGravity_MPerS2 = 3.71;

// The weather is watched an hour at a time for three days; a surface dose above 1.05 times the
// quiet rate counts as a storm.
constexpr int32_t CalmSearchHours = 72;
constexpr double StormDoseFactor = 1.05;
// A suit uses 0.84 kg of oxygen per sol.
constexpr double SuitO2PerSol_Kg = 0.84;
constexpr double SecondsPerHour = 3600.0;
constexpr double NoLowestDose_mSv = 1e9;
constexpr double SameDose_mSv = 1e-6;

const FName Wait("esperar");
const FName Now("ahora");

bool IsStorm(const FVlSpaceWeatherConditions& Conditions)
{
    return Conditions.bProtonEvent || Conditions.bFlareActive || Conditions.bCmeArrivalPending ||
           Conditions.SurfaceDoseFactor > StormDoseFactor;
}

// The space weather of the plan: now, and when it is stormy the first calm hour within three days.
void AddWeather(const UVlSpaceWeatherSubsystem& SpaceWeather, double NowSeconds, FVlEvaPlan& Plan)
{
    const FVlSpaceWeatherConditions Current = SpaceWeather.GetConditions();
    Plan.DoseFactorNow = Current.SurfaceDoseFactor;
    Plan.DoseFactorAfterWait = Current.SurfaceDoseFactor;
    if (!IsStorm(Current))
    {
        Plan.Advice = Story::Text("WxCalm", "DONKI: sin fulguraciones, protones ni eyecciones hacia Marte. Se puede salir.");
        return;
    }
    Plan.bWeatherEvent = true;
    for (int32_t Hour = 1; Hour <= CalmSearchHours; ++Hour)
    {
        const FVlSpaceWeatherConditions Later = SpaceWeather.ComputeConditions(NowSeconds + Hour * SecondsPerHour);
        if (!IsStorm(Later))
        {
            Plan.WaitHours = Hour;
            Plan.DoseFactorAfterWait = Later.SurfaceDoseFactor;
            break;
        }
    }
    if (Plan.WaitHours > 0.0)
    {
        Plan.Advice = FText::Format(Story::Text("WxWait", "DONKI: {0}. Aconseja esperar unas {1} h a que pase."),
                                    Current.Summary, static_cast<int32_t>(Plan.WaitHours));
    }
    else
    {
        Plan.Advice = FText::Format(Story::Text("WxNoCalm", "DONKI: {0}. No se calma en las próximas {1} h."),
                                    Current.Summary, CalmSearchHours);
    }
}
} // namespace

namespace VlCap24Site
{
std::string GetSourcePath()
{
    return FPaths::Combine(FPaths::ProjectDir(), SiteFile);
}

std::string GetCopyPath()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Datos/Copias", SiteFile);
}

double ReadLandingDistance_m(std::string& LastTriedPath)
{
    LastTriedPath = GetSourcePath();
    if (!FPaths::FileExists(LastTriedPath))
    {
        LastTriedPath = GetCopyPath();
    }
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, LastTriedPath))
    {
        return 0.0;
    }
    const std::optional<VlJson::FValue> Site = VlJson::ParseObject(Text);
    double Distance_m = 0.0;
    if (!Site || !VlJson::TryGetNumber(*Site, DistanceKey, Distance_m) || !std::isfinite(Distance_m))
    {
        return 0.0;
    }
    // A distance that is not positive would make the cache read the file again on every call.
    return std::max(Distance_m, 0.0);
}

double TripHours(double Distance_m, double WalkSpeed_MPerS)
{
    const FVlCap24Constants& Constants = VlCap24Play::GetConstants();
    const double WalkHours = WalkSpeed_MPerS > 0.0 ? 2.0 * Distance_m / WalkSpeed_MPerS / SecondsPerHour : 0.0;
    return Constants.SuitAndAirlockMinutes / 60.0 + WalkHours + Constants.BoxLoadingMinutes / 60.0;
}
} // namespace VlCap24Site

namespace VlCap24Play
{
double GetLandingDistance_m()
{
    // Read once per process, also after a failure.
    static double Cached_m = -1.0;
    if (Cached_m < 0.0)
    {
        std::string Path;
        Cached_m = VlCap24Site::ReadLandingDistance_m(Path);
        if (!(Cached_m > 0.0))
        {
            UE_LOG(LogVantorell, Warning, "Cap. 24: no se pudo leer la distancia a DAZOZEV de %s", Path.c_str());
        }
    }
    return Cached_m;
}

double GetWalkSpeed(double Gravity_MPerS2)
{
    return std::sqrt(WalkFroudeNumber * Gravity_MPerS2 * LegLength_m);
}

FVlEvaPlan BuildEvaPlan(const UGameInstance* Game)
{
    FVlEvaPlan Plan;
    const UVlResourceSubsystem* Resources = Story::Resources(Game);
    const UVlMissionClock* Clock = Story::Clock(Game);
    if (Resources == nullptr || Clock == nullptr)
    {
        return Plan;
    }
    Plan.Distance_m = GetLandingDistance_m();
    Plan.WalkSpeed_MPerS = GetWalkSpeed(MarsGravity_MPerS2);
    Plan.Hours = VlCap24Site::TripHours(Plan.Distance_m, Plan.WalkSpeed_MPerS);
    if (const UVlSpaceWeatherSubsystem* SpaceWeather = Story::SpaceWeather(Game))
    {
        AddWeather(*SpaceWeather, Clock->GetMissionSeconds(), Plan);
    }

    const double TripDose_mSv = Resources->EstimateTaskDose_mSv(EVlDoseLocation::SuperficieExterior, Plan.Hours);
    const double SuitO2_Kg = Plan.Hours * SuitO2PerSol_Kg * SecondsPerHour / UVlMissionClock::SecondsPerSol;
    double LowestDose_mSv = NoLowestDose_mSv;
    for (const EVlCrew Crew : UVlTypesLibrary::MarsCrew())
    {
        const FVlCrewDose Dose = Resources->GetCrewDose(Crew);
        FVlEvaOption& Option = Plan.Options.emplace_back();
        Option.Crew = Crew;
        Option.Name = UVlTypesLibrary::CrewDisplayName(Crew);
        Option.Dose_mSv = Dose.Total_mSv;
        Option.TripDose_mSv = TripDose_mSv;
        Option.SuitO2_Kg = SuitO2_Kg;
        Option.bEligible = !Dose.bIncapacitated && Dose.Level == EVlWarningLevel::Normal;
        if (Option.bEligible)
        {
            LowestDose_mSv = std::min(LowestDose_mSv, Option.Dose_mSv);
        }
    }
    for (FVlEvaOption& Option : Plan.Options)
    {
        Option.bLowestDose = Option.bEligible && std::abs(Option.Dose_mSv - LowestDose_mSv) < SameDose_mSv;
    }
    return Plan;
}

bool ChooseEva(UGameInstance* Game, EVlCrew Crew, bool bWait)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    UVlMissionClock* Clock = Story::Clock(Game);
    if (Narrative == nullptr || Clock == nullptr || GetCurrentAction(Game) != Story::Action::TableroTareas)
    {
        return false;
    }
    const FVlEvaPlan Plan = BuildEvaPlan(Game);
    const auto Option = std::find_if(Plan.Options.begin(), Plan.Options.end(),
                                     [Crew](const FVlEvaOption& Candidate) { return Candidate.Crew == Crew; });
    if (Option == Plan.Options.end() || !Option->bEligible)
    {
        return false;
    }
    Narrative->RecordDecision(Story::WhoGoesOut, UVlTypesLibrary::CrewToId(Crew));
    const bool bWaiting = bWait && Plan.bWeatherEvent && Plan.WaitHours > 0.0;
    Narrative->RecordDecision(Story::When, bWaiting ? Wait : Now);
    Narrative->SetNumber(Story::EvaHours, Plan.Hours);
    Narrative->SetNumber(Story::EvaDoseEstimate, Option->TripDose_mSv);
    Narrative->SetNumber(Story::EvaOxygen, Option->SuitO2_Kg);
    if (bWaiting)
    {
        Clock->AdvanceBy(Plan.WaitHours * SecondsPerHour,
                         Story::Text("ReasonWait", "Esperar a que pase el evento solar"));
    }
    Narrative->SetFlag(Story::EvaChosen);
    Story::Notify(Game);
    return true;
}
} // namespace VlCap24Play
