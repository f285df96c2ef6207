/*
 * Finds the four crossings of the dawn, sets the mission clock one hour before the first, and lays
 * out the chapter as a chain of beats that ends after the Earth's reply. ApplyChapterStart writes
 * the crossings into the narrative service as story numbers, and RunDawnAction reads them back
 * from there instead of searching again. Many beats wait for flags, while enter and exit hooks
 * change the comms service: antenna installed, antenna pointed, message queued, reply sent.
 * Services are looked up where they are used and checked for null.
 */
#include "Vantorell/Narrative/Chapters/VlChapter12.h"

#include <cmath>
#include <utility>

#include "Platform/Core/Log.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Education/VlChallengeBeat.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/Chapters/VlChapterSteps.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
constexpr const char* TextNamespace = "VlChapter12";

// Story numbers of the dawn, written at the start.
const FName BlueStartNumber("c12_alba_inicio_s");
const FName DawnNumber("c12_alba_s");
const FName BlueEndNumber("c12_alba_fin_s");
const FName SunriseNumber("c12_salida_sol_s");

const FName VisorFlag("c12_visor_listo");
const FName LookFlag("c12_mirar_listo");
const FName TasksFlag("c12_tareas_espera");
const FName ReplySeenFlag("c12_respuesta_vista");
const FName MailSeenFlag("c12_correo_visto");
// Set by the closing action and left out of GetChapterFlags, unlike the five flags above.
const FName LinkFlag("c12_enlace_establecido");

const FName AimChallenge("apuntar_y_esperar");
const FName OrderChallenge("ordenar_mensajes");

// One tag serves three places: the check for a message already queued, the message itself and the
// beat that waits for its arrival.
const FName FirstMessageTag("aqui_base_redaved");
const FName ReplyTag("respuesta_control_cap12");

const FName MusicCue("Music");
const FName SkyCue("SetSky");

// Local hours that stand in for the four crossings when the Sun's search finds none.
constexpr double FallbackBlueStartHour = 5.0;
// Each later hour is searched forward from the blue start, so these must stay above 5.0 and in
// rising order: an hour of 4.9 would be found almost a whole sol later, after the sunrise.
constexpr double FallbackDawnHour = 5.25;
constexpr double FallbackBlueEndHour = 5.5;
constexpr double FallbackSunriseHour = 6.0;

constexpr double FirstMessageSizeKbit = 8.0;

using VlChapterSteps::EDemo;
using VlChapterSteps::Make;

FText Text(const char* Key, const char* Source)
{
    return FText::MakeLocalized(TextNamespace, Key, Source);
}

void EmitCue(UVlChapterScript& Script, FName CueType, FName Param)
{
    if (UVlNarrativeSubsystem* Story = Script.GetNarrative())
    {
        Story->EmitCue(CueType, Param);
    }
}
} // namespace

// Two passes, all or nothing: the Sun's crossings first, and if even one of the four is missing,
// all four are replaced by local hours. Mixing the two kinds could put the moments out of order.
FVlDawnTimes UVlChapter12::FindDawnTimes(const std::function<double(double, double)>& FindRising,
                                         const std::function<double(double, double)>& FindHour, double SearchFrom)
{
    FVlDawnTimes Times;
    Times.BlueStartSeconds = FindRising(-8.0, SearchFrom);
    if (Times.BlueStartSeconds > 0.0)
    {
        Times.DawnSeconds = FindRising(-6.0, Times.BlueStartSeconds);
        Times.BlueEndSeconds = FindRising(-4.0, Times.BlueStartSeconds);
        Times.SunriseSeconds = FindRising(0.0, Times.BlueStartSeconds);
    }
    // Each time has to be strictly positive, which rejects the -1 of an unset field and a NaN as
    // well.
    const bool bAllFound = Times.BlueStartSeconds > 0.0 && Times.DawnSeconds > 0.0 && Times.BlueEndSeconds > 0.0 &&
                           Times.SunriseSeconds > 0.0;
    if (bAllFound)
    {
        return Times;
    }
    UE_LOG(LogVantorell, Error,
           "Guion cap12: no se encontro el alba desde el segundo %.0f; se usan las %.2f, %.2f, %.2f y %.2f h locales.",
           SearchFrom, FallbackBlueStartHour, FallbackDawnHour, FallbackBlueEndHour, FallbackSunriseHour);
    Times.bFallback = true;
    Times.BlueStartSeconds = FindHour(FallbackBlueStartHour, SearchFrom);
    // Searched from the first, so all four fall in the same night and keep their order.
    Times.DawnSeconds = FindHour(FallbackDawnHour, Times.BlueStartSeconds);
    Times.BlueEndSeconds = FindHour(FallbackBlueEndHour, Times.BlueStartSeconds);
    Times.SunriseSeconds = FindHour(FallbackSunriseHour, Times.BlueStartSeconds);
    return Times;
}

FVlDawnTimes UVlChapter12::FindDawnTimes(const UVlMissionClock& Clock)
{
    return FindDawnTimes(
        [&Clock](double ElevationDeg, double FromSeconds) {
            return Clock.FindSunRisingThrough(ElevationDeg, FromSeconds, UVlMissionClock::SecondsPerSol);
        },
        [&Clock](double Hour, double FromSeconds) { return Clock.FindNextLocalHour(Hour, FromSeconds); },
        DawnSearchFromSeconds);
}

FName UVlChapter12::GetChapterId() const
{
    return VlNames::Chapter::Cap12;
}

std::vector<FName> UVlChapter12::GetChapterFlags() const
{
    return {VisorFlag,   LookFlag,
            VlNames::Flag::C12KitEntregado,     VlNames::Flag::C12LastreListo,
            VlNames::Flag::C12MastilIzado,    UVlEducationSubsystem::MakeSolvedFlag(AimChallenge),
            VlNames::Flag::C12MensajeEnviado,    UVlEducationSubsystem::MakeSolvedFlag(OrderChallenge),
            TasksFlag,   ReplySeenFlag,
            MailSeenFlag};
}

void UVlChapter12::ApplyChapterStart()
{
    UVlNarrativeSubsystem* Story = GetNarrative();
    // Without a clock the crossings are not computed, no story number is written and this stays
    // -1, which ProjectSpaceWeather still takes as a plain number.
    double DawnSeconds = -1.0;
    if (UVlMissionClock* Clock = GetMissionClock())
    {
        const FVlDawnTimes Dawn = FindDawnTimes(*Clock);
        DawnSeconds = Dawn.DawnSeconds;
        if (Story != nullptr)
        {
            Story->SetNumber(BlueStartNumber, Dawn.BlueStartSeconds);
            Story->SetNumber(DawnNumber, Dawn.DawnSeconds);
            Story->SetNumber(BlueEndNumber, Dawn.BlueEndSeconds);
            Story->SetNumber(SunriseNumber, Dawn.SunriseSeconds);
        }
        // With a blue start at second 19,050,000 the chapter opens at 19,046,400. RunDawnAction
        // counts the player as early until the blue start.
        Clock->SetMissionSeconds(Dawn.BlueStartSeconds - NightLeadSeconds);
        Clock->SetPaused(false);
    }
    EmitCue(*this, SkyCue, "noche_fin");
    if (UVlResourceSubsystem* Resources = GetResourceSubsystem())
    {
        Resources->LoadScenario(VlNames::Chapter::Cap12);
    }
    if (UVlCommsSubsystem* Comms = GetCommsSubsystem())
    {
        Comms->ResetComms();
        Comms->SetAntennaInstalled(false);
        Comms->SetRelayAvailable(false);
    }
    ProjectSpaceWeather(DawnSeconds);
}

// Works out the mission second at which the replayed window has to begin for its strongest flare
// to start FlareAfterDawnSeconds after DawnSeconds.
void UVlChapter12::ProjectSpaceWeather(double DawnSeconds)
{
    UVlSpaceWeatherSubsystem* SpaceWeather = GetSpaceWeatherSubsystem();
    if (SpaceWeather == nullptr)
    {
        return;
    }
    // The first of the strongest flares; only a positive flux counts.
    const FVlSpaceWeatherEvent* Strongest = nullptr;
    // Strongest points into this vector, so the vector has to live until the anchor is computed.
    const std::vector<FVlSpaceWeatherEvent> Flares = SpaceWeather->GetEventsOfKind(EVlSpaceWeatherKind::Fulguracion);
    for (const FVlSpaceWeatherEvent& Flare : Flares)
    {
        const double BestFlux = Strongest != nullptr ? Strongest->FlareFlux_WPerM2 : 0.0;
        if (Flare.FlareFlux_WPerM2 > BestFlux)
        {
            Strongest = &Flare;
        }
    }
    // With no usable flare this is the start of the window itself, so the replay just begins 1200
    // s after the dawn.
    double Anchor = DawnSeconds + FlareAfterDawnSeconds;
    if (Strongest != nullptr)
    {
        // Example: dawn at 19,050,000 and a flare 86,400 s into the window give 19,051,200 -
        // 86,400 = 18,964,800. The flare, 86,400 s after that start, then falls at 19,051,200,
        // twenty minutes after the dawn.
        Anchor -= (Strongest->StartUtc - SpaceWeather->GetWindowStartUtc()).GetTotalSeconds();
    }
    SpaceWeather->ProjectOntoMission(Anchor, 1.0);
}

// The order of the calls is the order of play. Hooks take the script as a parameter instead of
// capturing this, and each returned beat is finished with before the next one is added.
void UVlChapter12::BuildBeats()
{
    AddCueBeat("c12_00_musica", MusicCue, "tema_zorudo");
    AddStepBeat("c12_01_visor",
                Make(Text("S1", "Enciende el visor de telepresencia"),
                     Text("S1G", "La imagen pasa a las cámaras de REVU: desde ahora ves lo que ve Zorudo."), "visor",
                     "Visor", VisorFlag, EDemo::No));
    AddStepBeat(
        "c12_02_mirar",
        Make(Text("S2", "Mira con el mástil y avanza"),
             Text("S2G", "El ratón mueve el mástil; W y S avanzan; A y D giran frenando las orugas de un lado."),
             "conducir_revu", "REVU", LookFlag, EDemo::Yes));
    AddStepBeat(
        "c12_03_kit",
        Make(Text("S3", "Lleva el kit al sitio marcado de la antena"),
             Text("S3G", "Conduce unos 60 m hasta la marca. REVU acusa cada tarea con su motivo de tres notas."),
             "conducir_revu", "SitioAntena", VlNames::Flag::C12KitEntregado, EDemo::No));
    AddStepBeat("c12_04_lastre",
                Make(Text("S4", "Llena de regolito la base del mástil"),
                     Text("S4G", "Con el brazo pesado, tres paladas. Cada kilo que no viaja desde la Tierra cuenta."),
                     "palear", "BaseMastil", VlNames::Flag::C12LastreListo, EDemo::Yes));
    FVlChapterBeat& Hoist = AddStepBeat(
        "c12_05_izar", Make(Text("S5", "Iza el mástil y tensa los vientos"),
                            Text("S5G", "Mantén pulsado hasta que el medidor de verticalidad se ponga verde."), "izar",
                            "Malacate", VlNames::Flag::C12MastilIzado, EDemo::Yes));
    // ApplyChapterStart left the antenna uninstalled; it counts as installed only once the mast
    // step is over, before the aiming and sending beats.
    Hoist.OnExit = [](UVlChapterScript& Script) {
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            Comms->SetAntennaInstalled(true);
        }
    };
    AddActionBeat("c12_06_alba", [](UVlChapterScript& Script) { static_cast<UVlChapter12&>(Script).RunDawnAction(); });
    AddContemplateBeat("c12_06_contemplar", 20.0f);

    FVlChapterBeat& Aim = VlChallengeBeat::AddChallengeBeat(*this, "c12_07_apuntar", AimChallenge);
    // The antenna gets the Earth's position at the moment the beat ends, not the angles of the
    // player's answer.
    Aim.OnExit = [](UVlChapterScript& Script) {
        UVlCommsSubsystem* Comms = Script.GetCommsSubsystem();
        const UVlMissionClock* Clock = Script.GetMissionClock();
        if (Comms != nullptr && Clock != nullptr)
        {
            const FVlSkyPosition Earth = Clock->GetEarthPosition();
            Comms->SetAntennaPointing(Earth.AzimuthDeg, Earth.ElevationDeg);
        }
    };

    FVlChapterBeat& Send = AddStepBeat(
        "c12_08_enviar", Make(Text("S8", "Envía el primer mensaje"),
                              Text("S8G", "La onda sale de la antena; el contador muestra cuándo llegará a la Tierra."),
                              "enviar", "Consola", VlNames::Flag::C12MensajeEnviado, EDemo::No));
    // Queued once: a beat entered again after a load finds the message already in the log.
    Send.OnEnter = [StepEnter = std::move(Send.OnEnter)](UVlChapterScript& Script) {
        // The step's own OnEnter was moved into the capture and is called at the end, so the
        // queueing is added to it and does not replace it.
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            bool bQueued = false;
            for (const FVlCommsMessage& Message : Comms->GetLog())
            {
                bQueued = bQueued || Message.Tag == FirstMessageTag;
            }
            if (!bQueued)
            {
                Comms->QueueMessage(EVlMessagePriority::Telemetria, "zorudo_zudoz", FirstMessageTag,
                                    Text("FirstSubject", "Primer contacto"), Text("FirstBody", "Aquí base Redaved."),
                                    FirstMessageSizeKbit);
            }
        }
        StepEnter(Script);
    };
    // Sends every frame, so the message leaves as soon as the link allows.
    Send.IsComplete = [StepTest = std::move(Send.IsComplete)](UVlChapterScript& Script, float ElapsedSeconds) {
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            Comms->SendAll();
        }
        // The send above does not decide anything: the beat still ends only when the step's own
        // test passes.
        return StepTest(Script, ElapsedSeconds);
    };

    AddLineBeat("c12_08_zara", "zara_vadev",
                Text("ZaraDelay", "Nadie en casa sabe nada todavía. La señal tarda en llegar."), false, 0.0f);
    AddCueBeat("c12_09_musica", MusicCue, "llamada_ecos");
    VlChallengeBeat::AddChallengeBeat(*this, "c12_09_ordenar", OrderChallenge);
    AddStepBeat("c12_09_tareas",
                Make(Text("S9", "Mientras esperas: limpia una lente, revisa la carga de DAZOZEV y acarrea dos sacos"),
                     Text("S9G", "Cada tarea consume tiempo de misión. La señal sigue viajando."), "tarea_revu",
                     "TareasEspera", TasksFlag, EDemo::No));
    // The cut to the Earth must not come before the message has got there, so this beat holds the
    // story until the first message arrives.
    AddWaitMessageBeat("c12_09_llega", FirstMessageTag);
    AddCueBeat("c12_10_corte", "Cut", "tierra_control");
    FVlChapterBeat& Reply = AddWaitFlagBeat("c12_10_respuesta", ReplySeenFlag);
    // The reply goes out when the flag beat ends, and the next beat waits for the same ReplyTag;
    // without this send it would have nothing to wait for.
    Reply.OnExit = [](UVlChapterScript& Script) {
        if (UVlCommsSubsystem* Comms = Script.GetCommsSubsystem())
        {
            Comms->SendFromEarth(EVlMessagePriority::Personal, "dazire_di_rizur", ReplyTag,
                                 Text("ReplySubject", "Centro de control"), Text("ReplyBody", "Te oímos, Redaved."),
                                 0.0);
        }
    };
    AddWaitMessageBeat("c12_11_buzon", ReplyTag);
    AddStepBeat("c12_11_correo",
                Make(Text("S11", "Revisa el buzón del visor"), FText(), "buzon", "Buzon", MailSeenFlag, EDemo::No));
    AddActionBeat("c12_12_cierre",
                  [](UVlChapterScript& Script) { static_cast<UVlChapter12&>(Script).RunClosingAction(); });
}

// Three cases by the clock. With a blue dawn from 19,050,000 to 19,052,000, a player at 19,048,000
// is advanced to the -6° moment, one at 19,051,000 stays where they are, and one at 19,053,000
// only leaves a warning in the log.
void UVlChapter12::RunDawnAction()
{
    UVlNarrativeSubsystem* Story = GetNarrative();
    UVlMissionClock* Clock = GetMissionClock();
    if (Story != nullptr && Clock != nullptr)
    {
        const double Now = Clock->GetMissionSeconds();
        // A missing number reads as -1, and the tests below then fail, so the clock is never sent
        // to a time nobody computed.
        const double BlueStart = Story->GetNumber(BlueStartNumber, -1.0);
        const double Dawn = Story->GetNumber(DawnNumber, -1.0);
        const double BlueEnd = Story->GetNumber(BlueEndNumber, -1.0);
        if (Dawn > 0.0 && Now < BlueStart)
        {
            Story->EmitCue("Transicion", "trabajo_revu");
            Clock->AdvanceTo(Dawn, Text("ReasonWork", "REVU termina de montar la antena"));
        }
        else if (BlueEnd > 0.0 && Now > BlueEnd)
        {
            UE_LOG(LogTemp, Warning, "cap12: el jugador llego al paso 6 despues del alba azul (Sol a %.1f grados).",
                   Clock->GetSunPosition().ElevationDeg);
        }
    }
    EmitCue(*this, SkyCue, "alba_azul");
    if (Story == nullptr || Clock == nullptr)
    {
        return;
    }
    const double Sunrise = Story->GetNumber(SunriseNumber, -1.0);
    // The clock is read again because the advance above may have moved it. A missing sunrise (-1)
    // or one already past schedules nothing.
    if (Sunrise > Clock->GetMissionSeconds())
    {
        // The weak pointer covers a callback that fires after the narrative service is gone; the
        // raw Story would then dangle.
        ScheduleCallbackAt(Sunrise, [WeakStory = TWeakObjectPtr<UVlNarrativeSubsystem>(Story)] {
            if (UVlNarrativeSubsystem* LiveStory = WeakStory.Get())
            {
                LiveStory->EmitCue(SkyCue, "amanecer");
            }
        });
    }
}

void UVlChapter12::RunClosingAction()
{
    // Each service is checked on its own, so a missing one does not hold back the cue and the flag
    // at the end.
    if (UVlEducationSubsystem* Education = GetEducationSubsystem())
    {
        Education->UnlockNotebookPage("cuaderno_cap12");
    }
    if (UVlResourceSubsystem* Resources = GetResourceSubsystem())
    {
        Resources->SetTeleoperating(false);
    }
    EmitCue(*this, "Tablero", "instantanea");
    SetFlag(LinkFlag);
}
