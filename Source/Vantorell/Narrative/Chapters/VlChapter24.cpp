/*
 * Plays the greenhouse chapter as a chain of beats: a dead seedling is examined, the regolith is
 * washed and sown, the heater must hold through three sols, and the good news is sent to the
 * Earth. Step beats wait for flags; their hooks call this class's methods to move the crew, spend
 * the wash water and watch the heater. The player's choices and the start of the watch are read
 * from the narrative service. The watch listens to the clock, and on a failed night asks the save
 * service to restart the sol.
 */
#include "Vantorell/Narrative/Chapters/VlChapter24.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Core/Log.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Education/VlChallengeBeat.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/Chapters/VlChapterSteps.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/Sim/VlFood.h"

namespace
{
constexpr const char* TextNamespace = "VlChapter24";

const FName BoardFlag("c24_tablero_visto");
const FName AutopsyFlag("c24_autopsia_hecha");
const FName EvaFlag("c24_salida_elegida");
const FName BoxFlag("c24_caja_abierta");
const FName PhotosFlag("c24_fotos_tomadas");
const FName LogFlag("c24_registro_revisado");
const FName WashesFlag("c24_lavados_elegidos");
const FName SowingFlag("c24_siembra_lista");
const FName PowerFlag("c24_potencia_fijada");
const FName SentFlag("c24_mensaje_enviado");
// Set by chapter 15's bus inspection, which this game does not have: the log line falls to Zara.
const FName BusMarkedFlag("c15_bus_c_marcado");

// Read anew by GetEvaCrew at each move, so it has to stay the same between going out and coming
// back; otherwise one person would leave and another return.
const FName EvaDecision("c24_quien_sale");
const FName WashesNumber("c24_lavados");
// Mission second at which the three-sol watch began; both the end of the beat and StartHeaterWatch
// reckon from it.
const FName WatchStartNumber("c24_tres_soles_inicio");
const FName PerchlorateNumber("c24_perclorato_final_pct");
const FName WashWaterNumber("c24_agua_lavado_l");

const FName LogLineKey("cap24_c24_06_registro");
const FName ZorudoPartyKey("cap24_zorudo_fiesta");
const FName VavadPartyKey("cap24_vavad_fiesta");

const FName GoodNewsTag("marte_si_da_de_comer");
// More washes than the habitat's water could ever pay for.
constexpr double MaxWashes = 1000.0;
constexpr double GoodNewsSizeKbit = 8.0;

using VlChapterSteps::EDemo;
using VlChapterSteps::Make;

FText Text(const char* Key, const char* Source)
{
    return FText::MakeLocalized(TextNamespace, Key, Source);
}

FName SolvedFlag(FName ChallengeId)
{
    return UVlEducationSubsystem::MakeSolvedFlag(ChallengeId);
}

bool HasHeard(const UVlChapterScript& Script, FName LineKey)
{
    const UVlNarrativeSubsystem* Story = Script.GetNarrative();
    // Without a narrative service this is false, so a beat that ends on a heard line stays open.
    return Story != nullptr && Story->HasHeardLine(LineKey);
}

void QueueLine(UVlNarrativeSubsystem& Story, FName SpeakerId, FText LineText, bool bLiteral, FName LineKey)
{
    FVlDialogueLine Line;
    Line.SpeakerId = SpeakerId;
    Line.Text = std::move(LineText);
    Line.bLiteral = bLiteral;
    Line.LineKey = LineKey;
    Story.EnqueueLine(Line);
}

UVlChapter24& Chapter(UVlChapterScript& Script)
{
    return static_cast<UVlChapter24&>(Script);
}
} // namespace

FName UVlChapter24::GetChapterId() const
{
    return VlNames::Chapter::Cap24;
}

std::vector<FName> UVlChapter24::GetChapterFlags() const
{
    return {BoardFlag,
            AutopsyFlag,
            EvaFlag,
            BoxFlag,
            PhotosFlag,
            SolvedFlag(VlNames::Challenge::CurvaCalibracion),
            SolvedFlag(VlNames::Challenge::ErrorDeRevu),
            LogFlag,
            WashesFlag,
            SowingFlag,
            PowerFlag,
            SentFlag};
}

EVlAcademicLevel UVlChapter24::GetAcademicLevel() const
{
    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GetGameInstance());
    // Read from the settings at each call, not stored here. Without settings the level is Cadete,
    // which skips the early rover's-log challenge and leaves it to the later beat.
    return Settings != nullptr ? Settings->GetAcademicLevel() : EVlAcademicLevel::Cadete;
}

void UVlChapter24::ApplyChapterStart()
{
    UVlMissionClock* Clock = GetMissionClock();
    if (Clock != nullptr)
    {
        const double SolStart = Clock->GetSolStartSeconds(StartSol);
        double Sunrise = Clock->FindSunRisingThrough(0.0, SolStart, UVlMissionClock::SecondsPerSol);
        // Written as a negated comparison so that a NaN takes the fallback hour as well as a zero
        // or negative result.
        if (!(Sunrise > 0.0))
        {
            Sunrise = Clock->FindNextLocalHour(FallbackSunriseHour, SolStart);
        }
        Clock->SetMissionSeconds(Sunrise + AfterSunriseSeconds);
        Clock->SetPaused(false);
    }
    if (UVlResourceSubsystem* Resources = GetResourceSubsystem())
    {
        Resources->LoadScenario(VlNames::Chapter::Cap24);
    }
    if (UVlCommsSubsystem* Comms = GetCommsSubsystem())
    {
        Comms->ResetComms();
        Comms->SetAntennaInstalled(true);
        Comms->SetRelayAvailable(true);
        if (Clock != nullptr)
        {
            // Taken after the clock was set: before that, the Earth's position would belong to the
            // old mission time and the antenna would point wrong.
            const FVlSkyPosition Earth = Clock->GetEarthPosition();
            Comms->SetAntennaPointing(Earth.AzimuthDeg, Earth.ElevationDeg);
        }
    }
    if (UVlSpaceWeatherSubsystem* SpaceWeather = GetSpaceWeatherSubsystem())
    {
        SpaceWeather->ProjectOntoMission(Clock != nullptr ? Clock->GetMissionSeconds() : 0.0, 1.0);
    }
}

void UVlChapter24::BuildBeats()
{
    AddStepBeat("c24_01_tablero", Make(Text("S1", "Revisa el tablero del hábitat"),
                                       Text("S1G", "Oxígeno, CO₂, agua, energía, comida en soles de reserva, dosis "
                                                   "por persona y enlace: los cuatro equilibrios."),
                                       "tablero", "Tablero", BoardFlag, EDemo::No));
    AddStepBeat("c24_02_autopsia", Make(Text("S2", "Mira la plántula al microscopio"),
                                        Text("S2G", "Compara la raíz muerta con las fotos de referencia: ¿hielo o "
                                                    "veneno?"),
                                        "microscopio", "Microscopio", AutopsyFlag, EDemo::Yes));

    // The rover's-log challenge comes right after the microscope for the youngest players, after the
    // calibration for the others (beat "c24_05_reto"). Either beat leaves a solved or open challenge
    // as it is. The level is a setting, not saved with the game, and may change between the two
    // beats, so the later one poses the challenge whenever it is still unsolved, whatever the level:
    // waiting there for a challenge nobody posed would end the chapter.
    FVlChapterBeat& EarlyChallenge =
        VlChallengeBeat::AddChallengeBeat(*this, "c24_02_reto_explorador", VlNames::Challenge::ErrorDeRevu);
    // The challenge's own OnEnter is kept in the capture and called only for Explorador; for the
    // other levels the beat opens without posing anything.
    EarlyChallenge.OnEnter = [Pose = std::move(EarlyChallenge.OnEnter)](UVlChapterScript& Script) {
        if (Chapter(Script).GetAcademicLevel() == EVlAcademicLevel::Explorador)
        {
            Pose(Script);
        }
    };
    // The level is read again at each test. Explorador waits for the solution; at any other level
    // the first test is true, and the beat passes although its challenge may be unsolved. A player
    // who leaves Explorador while it is open moves on too, and the later beat takes it up.
    EarlyChallenge.IsComplete = [Solved = std::move(EarlyChallenge.IsComplete)](UVlChapterScript& Script,
                                                                                float ElapsedSeconds) {
        return Chapter(Script).GetAcademicLevel() != EVlAcademicLevel::Explorador || Solved(Script, ElapsedSeconds);
    };

    FVlChapterBeat& GoOut = AddStepBeat(
        "c24_03_salida", Make(Text("S3", "Decide quién sale a la tarima de DAZOZEV y cuándo"),
                              Text("S3G", "El tablero de tareas muestra el costo en dosis, oxígeno y tiempo. El "
                                          "clima espacial puede aconsejar esperar."),
                              "tablero_tareas", "TableroTareas", EvaFlag, EDemo::No));
    // The chosen person counts as outside from here until the photo beat ends, which covers
    // opening the box and taking the pictures.
    GoOut.OnExit = [](UVlChapterScript& Script) { Chapter(Script).MoveEvaCrew(EVlDoseLocation::SuperficieExterior); };
    AddStepBeat("c24_03_caja", Make(Text("S3b", "Abre la caja «CÁMARA DE CONTROL»"), FText(), "abrir", "CajaControl",
                                    BoxFlag, EDemo::No));
    FVlChapterBeat& Photos = AddStepBeat("c24_03_fotos", Make(Text("S3c", "Toma fotos como prueba"), FText(), "foto",
                                                              "CajaControl", PhotosFlag, EDemo::No));
    Photos.OnExit = [](UVlChapterScript& Script) { Chapter(Script).MoveEvaCrew(EVlDoseLocation::Habitat); };

    VlChallengeBeat::AddChallengeBeat(*this, "c24_04_calibracion", VlNames::Challenge::CurvaCalibracion);

    VlChallengeBeat::AddChallengeBeat(*this, "c24_05_reto", VlNames::Challenge::ErrorDeRevu);

    FVlChapterBeat& LogLine = AddBeat("c24_06_registro");
    LogLine.OnEnter = [](UVlChapterScript& Script) {
        if (UVlNarrativeSubsystem* Story = Script.GetNarrative())
        {
            const FName Speaker = Script.HasFlag(BusMarkedFlag) ? FName("vavad_rediv") : FName("zara_vadev");
            QueueLine(*Story, Speaker, Text("BusC", "BUS C: DESCONECTADO 02:13–06:40. Las semillas murieron de frío."),
                      false, LogLineKey);
        }
    };
    // Ends when the line has been heard, not when it is queued; if it was heard before, the beat
    // passes at once.
    LogLine.IsComplete = [](UVlChapterScript& Script, float) { return HasHeard(Script, LogLineKey); };

    AddStepBeat("c24_06_revisar", Make(Text("S6", "Encuentra el corte en el registro de REVU"), FText(), "registro",
                                       "RegistroRevu", LogFlag, EDemo::No));
    FVlChapterBeat& Wash = AddStepBeat(
        "c24_07_lavar", Make(Text("S7", "Elige cuántos lavados"),
                             Text("S7G", "Cada lavado quita el 80 % del perclorato que queda. El agua sale del "
                                         "hielo del escarpe y se recupera destilando, con energía."),
                             "lavar", "Charola", WashesFlag, EDemo::No));
    // Applied on exit, when the choice behind WashesFlag has been made. The 80 % in the hint is
    // only text: the arithmetic uses WashRemovalFraction, so the two have to agree.
    Wash.OnExit = [](UVlChapterScript& Script) { Chapter(Script).ApplyWashes(); };
    FVlChapterBeat& Sow = AddStepBeat(
        "c24_08_sembrar", Make(Text("S8", "Siembra rábanos y tubérculos de papa"),
                               Text("S8G", "Luz LED y calentador encendidos: el calentador debe ir a un bus de "
                                           "alta prioridad."),
                               "sembrar", "Charolas", SowingFlag, EDemo::No));
    // Enabling a load does not promise it power. The heater watch later asks whether the heater is
    // powered, which is a separate question from its being switched on.
    Sow.OnExit = [](UVlChapterScript& Script) {
        if (UVlResourceSubsystem* Resources = Script.GetResourceSubsystem())
        {
            Resources->SetLoadEnabled(VlNames::Load::Invernadero, true);
            Resources->SetLoadEnabled(VlNames::Load::Calentador, true);
        }
    };
    AddStepBeat("c24_09_potencia", Make(Text("S9", "Reparte los 40 kW y avanza sol a sol"),
                                        Text("S9G", "Soporte vital, VURURIZ, agua, invernadero y comunicaciones "
                                                    "compiten por la potencia. Las noches de otoño en Milankovič "
                                                    "son más largas que los días: el calentador tiene que "
                                                    "aguantarlas."),
                                        "potencia", "PanelEnergia", PowerFlag, EDemo::No));

    FVlChapterBeat& ThreeSols = AddBeat(VlNames::Beat::C24TresSoles);
    ThreeSols.OnEnter = [](UVlChapterScript& Script) { Chapter(Script).StartHeaterWatch(); };
    ThreeSols.IsComplete = [](UVlChapterScript& Script, float) {
        const UVlMissionClock* Clock = Script.GetMissionClock();
        const UVlNarrativeSubsystem* Story = Script.GetNarrative();
        if (Clock == nullptr || Story == nullptr)
        {
            return false;
        }
        const double Now = Clock->GetMissionSeconds();
        // Taking a sol as about 88,775 s, a watch begun at second 5,000,000 ends at 5,266,325.
        // With no stored start the default is Now, and Now is never past itself plus three sols,
        // so the beat cannot end before a watch has begun.
        return Now >= Story->GetNumber(WatchStartNumber, Now) + GreenhouseWatchSeconds;
    };
    ThreeSols.OnExit = [](UVlChapterScript& Script) { Chapter(Script).StopHeaterWatch(); };

    AddCueBeat("c24_10_musica", "Music", "tema_vavad");
    AddContemplateBeat(VlNames::Beat::C24Brote, 20.0f);
    FVlChapterBeat& Party = AddBeat("c24_10_fiesta");
    Party.OnEnter = [](UVlChapterScript& Script) { Chapter(Script).QueuePartyLines(); };
    Party.IsComplete = [](UVlChapterScript& Script, float) { return HasHeard(Script, VavadPartyKey); };

    AddActionBeat("c24_11_racha", [](UVlChapterScript& Script) {
        if (UVlResourceSubsystem* Resources = Script.GetResourceSubsystem())
        {
            Resources->SetAlientoLoadFraction(1.0);
        }
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            Comms->SetHighGainLocked(true);
            // Only queued here, after the high gain is locked; the next step sends it when it
            // ends.
            Comms->QueueMessage(EVlMessagePriority::Ciencia, "vavad_rediv", GoodNewsTag,
                                Text("GoodSubject", "Resultado del invernadero"),
                                Text("GoodBody", "Marte sí da de comer."), GoodNewsSizeKbit);
        }
    });
    FVlChapterBeat& Send = AddStepBeat("c24_11_enviar", Make(Text("S11", "Envía «Marte sí da de comer.»"), FText(),
                                                             "enviar", "Consola", SentFlag, EDemo::No));
    Send.OnExit = [](UVlChapterScript& Script) {
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            Comms->SendAll();
        }
    };
    FVlChapterBeat& Arrival = AddWaitMessageBeat("c24_11_llega", GoodNewsTag);
    // Sent again every frame while it still waits in the outbox: with the link down when the player
    // sent it, it leaves as soon as the link comes up.
    Arrival.IsComplete = [Arrived = std::move(Arrival.IsComplete)](UVlChapterScript& Script, float ElapsedSeconds) {
        UVlCommsSubsystem* Comms = Script.GetCommsSubsystem();
        // The queue test ends the sending once this message has left the outbox; from then on only
        // the original arrival test is left to run.
        if (Comms != nullptr && Comms->IsQueued(GoodNewsTag))
        {
            Comms->SendAll();
        }
        return Arrived(Script, ElapsedSeconds);
    };
    AddActionBeat("c24_12_final", [](UVlChapterScript& Script) {
        if (UVlEducationSubsystem* Education = Script.GetEducationSubsystem())
        {
            Education->UnlockNotebookPage("cuaderno_cap24");
        }
        if (UVlNarrativeSubsystem* Story = Script.GetNarrative())
        {
            Story->EmitCue("Tablero", "final");
        }
    });
}

void UVlChapter24::MoveEvaCrew(EVlDoseLocation Location)
{
    if (UVlResourceSubsystem* Resources = GetResourceSubsystem())
    {
        Resources->SetCrewLocation(GetEvaCrew(), Location);
    }
}

EVlCrew UVlChapter24::GetEvaCrew() const
{
    const UVlNarrativeSubsystem* Story = GetNarrative();
    // A missing service, or a decision that maps to Ninguno, gives VavadRediv, so the result is
    // never Ninguno.
    const EVlCrew Crew =
        Story != nullptr ? UVlTypesLibrary::CrewFromId(Story->GetDecision(EvaDecision)) : EVlCrew::Ninguno;
    return Crew != EVlCrew::Ninguno ? Crew : EVlCrew::VavadRediv;
}

void UVlChapter24::ApplyWashes()
{
    const double Initial_Pct = VlFood::MgPerGramToPercent(PerchlorateMgPerGram);
    // Stands in when the player's choice was never stored: the number of washes that brings the
    // residue down to the target.
    const int32_t DefaultWashes = VlFood::WashesNeeded(Initial_Pct, PerchlorateTargetPct, WashRemovalFraction);
    UVlNarrativeSubsystem* Story = GetNarrative();
    // Story numbers are doubles, so the choice is then cut to a whole count: 2.9 gives 2, 0.5 and
    // -3 give 0, 5000 gives 1000. Converting a double outside the range of int32_t would be
    // undefined.
    const double Chosen = Story != nullptr ? Story->GetNumber(WashesNumber, DefaultWashes) : DefaultWashes;
    // A NaN or negative choice washes nothing; a huge one is capped before it becomes an integer.
    const int32_t Washes = Chosen > 0.0 ? static_cast<int32_t>(std::min(std::trunc(Chosen), MaxWashes)) : 0;
    const double Water_L = Washes * WashWater_L;
    if (Story != nullptr)
    {
        Story->SetNumber(PerchlorateNumber, VlFood::ResidueAfterWashes(Initial_Pct, Washes, WashRemovalFraction));
    }
    if (UVlResourceSubsystem* Resources = GetResourceSubsystem())
    {
        Resources->ConsumeResource(EVlResource::Agua, Water_L, Text("ReasonWash", "Lavar el regolito"));
    }
    if (Story != nullptr)
    {
        Story->SetNumber(WashWaterNumber, Water_L);
    }
}

void UVlChapter24::StartHeaterWatch()
{
    UVlMissionClock* Clock = GetMissionClock();
    if (Clock == nullptr)
    {
        return;
    }
    if (UVlNarrativeSubsystem* Story = GetNarrative())
    {
        // A sol restart or a load enters the beat again: a start within the last three sols belongs
        // to this watch, and keeping it keeps the sols the greenhouse already came through.
        const double Now = Clock->GetMissionSeconds();
        const double Started = Story->GetNumber(WatchStartNumber, -1.0);
        // HasVariable is needed because the default of -1 would itself look like a recent start
        // early in the mission. With a start at 5,000,000, a clock at 5,100,000 keeps it, while
        // 5,300,000 (past the three sols) and 4,900,000 (before the start) begin a new one. The
        // extra second lets a clock that is a moment behind the start still count.
        const bool bWatching = Story->HasVariable(WatchStartNumber) && Started <= Now + 1.0 &&
                               Now < Started + GreenhouseWatchSeconds;
        if (!bWatching)
        {
            Story->SetNumber(WatchStartNumber, Now);
        }
    }
    // Entered again (a jump back to this beat): one watch, not two.
    StopHeaterWatch();
    HeaterWatchHandle = Clock->OnAdvance.AddUObject(this, &UVlChapter24::HandleHeaterWatch);
    // Dropping the script (a replay, a load, another chapter) removes the watch with it.
    TrackBinding(Clock, Clock->OnAdvance, HeaterWatchHandle);
}

void UVlChapter24::StopHeaterWatch()
{
    // Without a binding there is nothing to remove, so this can be called before a first start and
    // again on exit.
    if (!HeaterWatchHandle.IsValid())
    {
        return;
    }
    if (UVlMissionClock* Clock = GetMissionClock())
    {
        Clock->OnAdvance.Remove(HeaterWatchHandle);
    }
    // Cleared even when the clock is gone, so a later stop does not try to remove a binding that
    // no longer exists.
    HeaterWatchHandle.Reset();
}

// Runs at each advance of the clock during the watch. It fails the sol when the heater has no
// power while the Sun is below the horizon; it reads the present state of clock and resources, so
// the two times passed in are not used.
void UVlChapter24::HandleHeaterWatch(double FromSeconds, double ToSeconds)
{
    // A script the narrative service has already let go of (its destruction may wait for the end of
    // the frame) watches nothing.
    const UVlNarrativeSubsystem* Story = GetNarrative();
    if (Story == nullptr || Story->GetCurrentScript() != this || GetCurrentBeatId() != VlNames::Beat::C24TresSoles)
    {
        return;
    }
    UVlResourceSubsystem* Resources = GetResourceSubsystem();
    UVlMissionClock* Clock = GetMissionClock();
    UVlSaveSubsystem* Save = GetSaveSubsystem(GetGameInstance());
    // A restart already pending stops here, so one dark night does not ask for a second restart at
    // its next advance.
    if (Resources == nullptr || Clock == nullptr || Save == nullptr || Save->HasPendingSolReset())
    {
        return;
    }
    if (Resources->IsLoadPowered(VlNames::Load::Calentador) || Clock->GetSunPosition().ElevationDeg >= 0.0)
    {
        return;
    }
    Save->RequestSolRestart(Text("HintHeater", "La semilla volvió a morir de frío: el calentador se quedó sin "
                                               "energía de noche. Ponlo en un bus de alta prioridad."));
    // Asks the clock to break off the advance in progress, so a long skip does not run on past the
    // night that failed.
    Clock->bInterruptRequested = true;
}

void UVlChapter24::QueuePartyLines()
{
    UVlNarrativeSubsystem* Story = GetNarrative();
    if (Story == nullptr)
    {
        return;
    }
    // The search fragment stops before the accented letter, so it is plain ASCII. If nothing is
    // found, the text below takes its place and the queue does not get an empty line.
    FText Zorudo = Story->FindKeyLine(VlNames::Chapter::Cap24, "REVU no se equivoc");
    if (Zorudo.IsEmpty())
    {
        Zorudo = Text("Zorudo", "«¡REVU no se equivocó! ¡Le dieron números falsos!»");
    }
    FText Vavad = Story->FindKeyLine(VlNames::Chapter::Cap24, "Una semilla no se rinde");
    if (Vavad.IsEmpty())
    {
        Vavad = Text("Vavad", "«Una semilla no se rinde. La matan.»");
    }
    // Zorudo first, Vavad second: the party beat ends once Vavad's line is heard, so in the other
    // order it could end with Zorudo's still waiting.
    QueueLine(*Story, "zorudo_zudoz", std::move(Zorudo), true, ZorudoPartyKey);
    QueueLine(*Story, "vavad_rediv", std::move(Vavad), true, VavadPartyKey);
}
