#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <algorithm>
#include <array>

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/Sim/VlFood.h"
#include "Vantorell/World/Habitat/VlCap24Reply.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace Story = VlCap24Story;
namespace Action = VlCap24Story::Action;

namespace
{
struct FStationRow
{
    const FName* Id;
    const char* TitleKey;
    const char* Title;
    std::array<const char*, 2> Keys;
};

const FStationRow Stations[] = {
    {&VlNames::Station::Microscopio, "TMicro", "Microscopio", {"Microscopio", nullptr}},
    {&VlNames::Station::Electrodo, "TElectrodo", "Electrodo selectivo de iones", {"Electrodo", nullptr}},
    {&VlNames::Station::CamaraCultivoRevu, "TCamara", "Cámara de cultivo de REVU", {"Microscopio", nullptr}},
    {&VlNames::Station::TerminalRegistro, "TTerminal", "Terminal: registro de REVU y enlace", {"RegistroRevu", "Consola"}},
    {&VlNames::Station::EstacionLavado, "TLavado", "Estación de lavado del regolito", {"Charola", nullptr}},
    {&VlNames::Station::CajaCamaraControl, "TCaja", "Caja «CÁMARA DE CONTROL»", {"CajaControl", nullptr}},
    {&VlNames::Station::CharolaRabano, "TRabano", "Charola de rábanos", {"Charolas", nullptr}},
    {&VlNames::Station::CharolaPapa, "TPapa", "Charola de papa", {"Charolas", nullptr}},
    {&VlNames::Station::CuadroBuses, "TBuses", "Cuadro de buses · reparto de los 40 kW", {"PanelEnergia", nullptr}},
    {&VlNames::Station::TableroRecursos, "TTablero", "Tablero del hábitat", {"Tablero", "TableroTareas"}},
    {&VlNames::Station::EscotillaA, "TEscA", "Escotilla A", {nullptr, nullptr}},
    {&VlNames::Station::EscotillaB, "TEscB", "Escotilla B", {nullptr, nullptr}},
};

const FName PageReto("reto");
const FName PageInfo("info");
const FName PageWaitMessage("esperar_mensaje");
const FName PageAdvance("avanzar");
const FName PageBuses("buses");

constexpr int32_t PhotosRequired = 3;
constexpr int32_t FaultyLogLine = 6;
// The regolith holds 6 mg of perchlorate per gram; the soil is safe below 0.01 % by mass, and each
// wash takes away 80 % of what is left.
constexpr double PerchlorateMgPerGram = 6.0;
constexpr double SafePerchloratePct = 0.01;
constexpr double WashRemovalFraction = 0.8;
// Distillation gives back 98 % of the wash water.
constexpr double WaterRecoveredFraction = 0.98;
// Latent heat of vaporisation of water, kJ per kg; a litre taken as a kilogram.
constexpr double LatentHeat_kJPerKg = 2257.0;
constexpr double SecondsPerHour = 3600.0;

const FStationRow* FindStation(FName StationId)
{
    for (const FStationRow& Row : Stations)
    {
        if (*Row.Id == StationId)
        {
            return &Row;
        }
    }
    return nullptr;
}

// The open challenge's template, or false when none is open.
bool IsChallengeOpen(const UGameInstance* Game, EVlChallengeTemplate Template)
{
    const UVlEducationSubsystem* Education = Story::Education(Game);
    return Education != nullptr && Education->HasActiveChallenge() &&
           Education->GetActiveInstance().Template == Template;
}

// The action is the current one and the narrative service is there to record it.
UVlNarrativeSubsystem* StoryFor(UGameInstance* Game, FName RequiredAction)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    if (Narrative == nullptr || VlCap24Play::GetCurrentAction(Game) != RequiredAction)
    {
        return nullptr;
    }
    return Narrative;
}

// Sets a step's flag and tells the guide; the common end of most actions.
bool Complete(UGameInstance* Game, UVlNarrativeSubsystem& Narrative, FName Flag)
{
    Narrative.SetFlag(Flag);
    Story::Notify(Game);
    return true;
}
} // namespace

namespace VlCap24Play
{
std::vector<FName> GetStationIds()
{
    std::vector<FName> Ids;
    for (const FStationRow& Row : Stations)
    {
        Ids.push_back(*Row.Id);
    }
    return Ids;
}

FText GetStationTitle(FName StationId)
{
    const FStationRow* Row = FindStation(StationId);
    return Row != nullptr ? Story::Text(Row->TitleKey, Row->Title) : FText::FromName(StationId);
}

std::vector<FName> GetStationMeshKey(FName StationId)
{
    std::vector<FName> Keys;
    if (const FStationRow* Row = FindStation(StationId))
    {
        for (const char* Key : Row->Keys)
        {
            if (Key != nullptr)
            {
                Keys.emplace_back(Key);
            }
        }
    }
    return Keys;
}

bool IsChapter24(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr && Narrative->GetCurrentChapterId() == VlNames::Chapter::Cap24;
}

FName GetCurrentBeat(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr ? Narrative->GetCurrentBeatId() : FName();
}

bool IsThreeSolsBeat(const UGameInstance* Game)
{
    return GetCurrentBeat(Game) == VlNames::Beat::C24TresSoles;
}

FName GetCurrentAction(const UGameInstance* Game)
{
    const UVlMissionSubsystem* Guide = Story::Mission(Game);
    if (Guide == nullptr || !Guide->HasStep())
    {
        return FName();
    }
    const FVlMissionStep Step = Guide->GetCurrentStep();
    // A station stops offering its action the moment the flag is set, before the guide moves on.
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    if (Narrative != nullptr && !Step.CompletionFlag.IsNone() && Narrative->HasFlag(Step.CompletionFlag))
    {
        return FName();
    }
    return Step.ActionId;
}

FName GetStationPage(const UGameInstance* Game, FName StationId)
{
    using namespace VlNames::Station;
    if (!IsChapter24(Game))
    {
        return StationId == TableroRecursos || StationId == CuadroBuses ? PageInfo : FName();
    }
    const FName Current = GetCurrentAction(Game);
    if (StationId == TableroRecursos)
    {
        return Current == Action::Tablero || Current == Action::TableroTareas ? Current : PageInfo;
    }
    if (StationId == Microscopio || StationId == CamaraCultivoRevu)
    {
        if (Current == Action::Microscopio)
        {
            return Current;
        }
        if (IsChallengeOpen(Game, EVlChallengeTemplate::CompararImagenes))
        {
            return PageReto;
        }
        return StationId == Microscopio ? PageInfo : FName();
    }
    if (StationId == Electrodo)
    {
        return IsChallengeOpen(Game, EVlChallengeTemplate::CurvaCalibracion) ? PageReto : PageInfo;
    }
    if (StationId == CajaCamaraControl)
    {
        return Current == Action::Abrir || Current == Action::Foto ? Current : FName();
    }
    if (StationId == TerminalRegistro)
    {
        if (Current == Action::Registro || Current == Action::Enviar)
        {
            return Current;
        }
        return GetSecondsUntilReply(Game) > 0.0 ? PageWaitMessage : PageInfo;
    }
    if (StationId == EstacionLavado)
    {
        return Current == Action::Lavar ? Current : FName();
    }
    if (StationId == CharolaRabano || StationId == CharolaPapa)
    {
        return Current == Action::Sembrar && !IsTraySown(Game, StationId) ? Current : FName();
    }
    if (StationId == CuadroBuses)
    {
        if (Current == Action::Potencia)
        {
            return Current;
        }
        return IsThreeSolsBeat(Game) ? PageAdvance : PageBuses;
    }
    return FName();
}

FText GetStationPrompt(const UGameInstance* Game, FName StationId)
{
    struct FPromptRow
    {
        const FName* Page;
        const char* Key;
        const char* Text;
    };
    static const FPromptRow Prompts[] = {
        {&Action::Tablero, "PTablero", "Revisar el tablero del hábitat"},
        {&Action::TableroTareas, "PTareas", "Tablero de tareas: ¿quién sale y cuándo?"},
        {&Action::Microscopio, "PMicro", "Mirar la plántula al microscopio"},
        {&Action::Abrir, "PAbrir", "Abrir la caja"},
        {&Action::Foto, "PFoto", "Tomar fotos como prueba"},
        {&Action::Registro, "PRegistro", "Revisar el registro de REVU"},
        {&Action::Enviar, "PEnviar", "Enviar el mensaje a la Tierra"},
        {&PageWaitMessage, "PEspera", "Ver el mensaje en vuelo"},
        {&Action::Lavar, "PLavar", "Elegir cuántos lavados"},
        {&Action::Potencia, "PPotencia", "Repartir los 40 kW"},
        {&PageAdvance, "PAvanzar", "Avanzar un sol"},
        {&PageBuses, "PBuses", "Abrir el cuadro de buses"},
    };
    const FName Page = GetStationPage(Game, StationId);
    if (Page.IsNone())
    {
        return FText();
    }
    if (Page == PageReto)
    {
        return StationId == VlNames::Station::Electrodo ? Story::Text("PElectrodo", "Medir con el electrodo")
                                                        : Story::Text("PComparar", "Comparar las dos plantas");
    }
    if (Page == Action::Sembrar)
    {
        return StationId == VlNames::Station::CharolaRabano
                   ? Story::Text("PSembrarR", "Sembrar rábanos")
                   : Story::Text("PSembrarP", "Enterrar los tubérculos de papa");
    }
    for (const FPromptRow& Row : Prompts)
    {
        if (*Row.Page == Page)
        {
            return Story::Text(Row.Key, Row.Text);
        }
    }
    return FText::Format(Story::Text("PInfo", "Mirar: {0}"), GetStationTitle(StationId));
}

EVlCrew GetEvaCrew(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    const EVlCrew Crew =
        Narrative != nullptr ? UVlTypesLibrary::CrewFromId(Narrative->GetDecision(Story::WhoGoesOut)) : EVlCrew::Ninguno;
    return Crew != EVlCrew::Ninguno ? Crew : EVlCrew::VavadRediv;
}

int32_t GetPhotosTaken(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr ? Story::GetCount(*Narrative, Story::Photos) : 0;
}

int32_t GetPhotosRequired()
{
    return PhotosRequired;
}

FText GetPhotoCaption(int32_t Index)
{
    switch (Index)
    {
    case 0:
        return Story::Text("Foto0", "La etiqueta de envío: «CÁMARA DE CONTROL», facturada.");
    case 1:
        return Story::Text("Foto1", "El interior: solo espuma, sin cámara de cultivo.");
    default:
        return Story::Text("Foto2", "El sello de la caja, intacto desde la Tierra.");
    }
}

std::vector<std::string> GetRevuLogLines(int32_t& FaultyIndex)
{
    FaultyIndex = FaultyLogLine;
    // The timed lines put two blanks after the time; the faulty line has no time of its own.
    return {
        "18:40  CÁMARA DE CULTIVO: SIEMBRA COMPLETA (RÁBANO, LECHUGA, TRIGO ENANO)",
        "18:41  LED: CICLO DE LUZ INICIADO",
        "18:41  CALENTADOR DE LA CÁMARA: ENCENDIDO",
        "19:55  SOL BAJO EL HORIZONTE",
        "20:12  BATERÍA: GESTIÓN NOCTURNA ACTIVA",
        "23:30  ENLACE: PASO DE LA DIZADEZID TERMINADO",
        "BUS C: DESCONECTADO 02:13–06:40",
        "06:58  SOL SOBRE EL HORIZONTE",
        "07:30  CÁMARA DE CULTIVO: SIN GERMINACIÓN",
        "07:31  DIAGNÓSTICO: PERCLORATO 6 % (MÓDULO DE VÉRTICE) · SUELO NO APTO",
    };
}

int32_t GetLogMisses(const UGameInstance* Game)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr ? Story::GetCount(*Narrative, Story::LogMisses) : 0;
}

bool IsTraySown(const UGameInstance* Game, FName TrayId)
{
    const UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    return Narrative != nullptr && Narrative->HasFlag(Story::Suffixed(Story::SownPrefix, TrayId));
}

double GetSecondsUntilReply(const UGameInstance* Game)
{
    const UVlCommsSubsystem* Comms = Story::Comms(Game);
    if (Comms == nullptr)
    {
        return -1.0;
    }
    for (const FVlCommsMessage& Message : Comms->GetInFlight())
    {
        if (Message.Tag == Story::GoodNewsTag)
        {
            return Comms->GetSecondsUntilArrival(Message.Id);
        }
    }
    return -1.0;
}

const FVlCap24Constants& GetConstants()
{
    static const FVlCap24Constants Constants;
    return Constants;
}

double GetInitialPerchloratePct()
{
    return VlFood::MgPerGramToPercent(PerchlorateMgPerGram);
}

FVlWashResult ComputeWashes(int32_t Washes)
{
    FVlWashResult Result;
    Result.Washes = std::max(Washes, 0);
    Result.InitialPct = GetInitialPerchloratePct();
    Result.RemainingPct = VlFood::ResidueAfterWashes(Result.InitialPct, Result.Washes, WashRemovalFraction);
    Result.WashesNeeded = VlFood::WashesNeeded(Result.InitialPct, SafePerchloratePct, WashRemovalFraction);
    Result.bSafe = Result.RemainingPct < SafePerchloratePct;
    Result.WaterUsed_L = Result.Washes * GetConstants().WaterPerWash_L;
    Result.WaterRecovered_L = Result.WaterUsed_L * WaterRecoveredFraction;
    Result.WaterLost_L = Result.WaterUsed_L - Result.WaterRecovered_L;
    Result.DistillHeat_kWh = Result.WaterRecovered_L * LatentHeat_kJPerKg / SecondsPerHour;
    return Result;
}

void MarkBoardSeen(UGameInstance* Game)
{
    if (UVlNarrativeSubsystem* Narrative = Story::Narrative(Game))
    {
        Narrative->SetFlag(Story::BoardSeen);
    }
    Story::Notify(Game);
}

void MarkAutopsyDone(UGameInstance* Game)
{
    if (UVlNarrativeSubsystem* Narrative = Story::Narrative(Game))
    {
        Narrative->SetFlag(Story::AutopsyDone);
    }
    Story::Notify(Game);
}

bool FetchBox(UGameInstance* Game)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Abrir);
    UVlMissionClock* Clock = Story::Clock(Game);
    UVlResourceSubsystem* Resources = Story::Resources(Game);
    if (Narrative == nullptr || Clock == nullptr || Resources == nullptr)
    {
        return false;
    }
    const EVlCrew Crew = GetEvaCrew(Game);
    const double DoseBefore_mSv = Resources->GetCrewDose(Crew).Total_mSv;
    const double Hours = Narrative->GetNumber(Story::EvaHours, 0.0);
    // The chapter keeps the member outside for this step, so the resource service accrues the
    // surface dose over the trip's hours.
    Clock->AdvanceBy(Hours * SecondsPerHour,
                     FText::Format(Story::Text("ReasonEva", "{0} trae la caja desde la tarima de DAZOZEV"),
                                   UVlTypesLibrary::CrewDisplayName(Crew)));
    Narrative->SetNumber(Story::EvaDoseTaken, Resources->GetCrewDose(Crew).Total_mSv - DoseBefore_mSv);
    return Complete(Game, *Narrative, Story::BoxOpened);
}

int32_t TakePhoto(UGameInstance* Game)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Foto);
    if (Narrative == nullptr)
    {
        return GetPhotosTaken(Game);
    }
    const int32_t Taken = std::min(Story::GetCount(*Narrative, Story::Photos), PhotosRequired - 1) + 1;
    Narrative->SetNumber(Story::Photos, Taken);
    Story::Notify(Game);
    if (Taken >= PhotosRequired)
    {
        Narrative->SetFlag(Story::PhotosTaken);
    }
    return Taken;
}

bool PickLogLine(UGameInstance* Game, int32_t Index)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Registro);
    if (Narrative == nullptr)
    {
        return false;
    }
    if (Index != FaultyLogLine)
    {
        Narrative->SetNumber(Story::LogMisses, Story::GetCount(*Narrative, Story::LogMisses) + 1.0);
        return false;
    }
    return Complete(Game, *Narrative, Story::LogReviewed);
}

bool ChooseWashes(UGameInstance* Game, int32_t Washes)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Lavar);
    if (Narrative == nullptr || !ComputeWashes(Washes).bSafe)
    {
        return false;
    }
    Narrative->SetNumber(Story::Washes, Washes);
    return Complete(Game, *Narrative, Story::WashesChosen);
}

bool SowTray(UGameInstance* Game, FName TrayId)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Sembrar);
    if (Narrative == nullptr || IsTraySown(Game, TrayId))
    {
        return false;
    }
    Narrative->SetFlag(Story::Suffixed(Story::SownPrefix, TrayId));
    Story::Notify(Game);
    if (IsTraySown(Game, VlNames::Station::CharolaRabano) && IsTraySown(Game, VlNames::Station::CharolaPapa))
    {
        Narrative->SetFlag(Story::SowingDone);
    }
    return true;
}

bool ConfirmPower(UGameInstance* Game)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Potencia);
    return Narrative != nullptr && Complete(Game, *Narrative, Story::PowerFixed);
}

bool SendMessage(UGameInstance* Game)
{
    UVlNarrativeSubsystem* Narrative = StoryFor(Game, Action::Enviar);
    return Narrative != nullptr && Complete(Game, *Narrative, Story::MessageSent);
}

bool WaitForReply(UGameInstance* Game)
{
    return VlCap24Reply::AdvanceToArrival(Game).bArrived;
}
} // namespace VlCap24Play
