// The visor state of the display: refilled once a frame from the services, the controller, the
// rover and the antenna, and read by the visor canvas at its next paint.

#include "Vantorell/UI/VlHUD.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/SceneComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <algorithm>
#include <cmath>

// Gathers what the visor shows into plain members once a frame, so that painting needs no service.
// UpdateVisor works through numbered steps and hands the wording of weather, messages and moods to
// small helpers. The order matters: the link is recomputed before it is read, the station
// objective fills in only when no mission step exists, and the toast comes last so that it
// includes one raised earlier in the same frame. Many members keep their last value when their
// source is absent, so the flags beside them tell whether they apply.
#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
const FName Chapter12("cap12");
// This chapter only changes whose dose is shown.
const FName Chapter24("cap24");
const FName FlagVisorReady("c12_visor_listo");
// The fade-in takes 1.5 s.
constexpr float FadePerSecond = 2.0f / 3.0f;
// The antenna readings show within 15 m of it.
constexpr double NearAntennaCm2 = 1500.0 * 1500.0;
// A body this long or shorter labels its message in flight; a longer one gives way to the subject.
constexpr int32_t InFlightBodyMaxChars = 40;

struct FMoodLook
{
    // The colour and its word travel together, so the display can't pair one mood's colour with
    // another's name.
    FLinearColor Colour;
    FText Name;
};

FMoodLook LookOfMood(EVlRevuMood Mood)
{
    // Shared by the curious mood and the default one, which are told apart by their words alone.
    const FLinearColor Calm(0.20f, 0.82f, 1.00f, 1.0f);
    switch (Mood)
    {
    case EVlRevuMood::Curioso:
        return {Calm, LOCTEXT("MoodCurioso", "curioso")};
    case EVlRevuMood::Afirmativo:
        return {FLinearColor(0.25f, 1.00f, 0.55f, 1.0f), LOCTEXT("MoodAfirmativo", "afirmativo")};
    case EVlRevuMood::Negativo:
        return {FLinearColor(1.00f, 0.55f, 0.12f, 1.0f), LOCTEXT("MoodNegativo", "negativo")};
    case EVlRevuMood::Alerta:
        return {FLinearColor(1.00f, 0.12f, 0.06f, 1.0f), LOCTEXT("MoodAlerta", "alerta")};
    case EVlRevuMood::Triste:
        return {FLinearColor(0.25f, 0.35f, 1.00f, 1.0f), LOCTEXT("MoodTriste", "triste")};
    default:
        return {Calm, LOCTEXT("MoodAtento", "atento")};
    }
}

// The guide without the objective it opens with (any letter case), trimmed.
std::string GuideWithoutObjective(const std::string& Guide, const std::string& Objective)
{
    // An empty objective would match the start of any guide, so it returns the guide unchanged.
    // Otherwise the matching opening is cut: the objective "Abre la puerta" with the guide "ABRE
    // LA PUERTA usa la palanca" leaves "usa la palanca".
    if (Objective.empty() || !VlString::StartsWithIgnoreCase(Guide, Objective))
    {
        return Guide;
    }
    return VlString::Trim(std::string_view(Guide).substr(Objective.size()));
}

// An actor without a root component counts as standing at the world's origin.
FVector RootLocation(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}
} // namespace

// A flare in progress takes precedence, then an empty class reads as a quiet sun, and otherwise
// the last flare is named. The proton and ejection parts are added independently, so they can also
// follow the quiet wording.
FText AVlHUD::FormatWeatherHeadline(const FVlSpaceWeatherConditions& Now)
{
    const FText Class = FText::FromString(Now.FlareClass);
    std::string Headline;
    if (Now.bFlareActive)
    {
        Headline = FText::Format(LOCTEXT("FlareNow", "Fulguración {0} en curso"), Class).ToString();
    }
    else if (Now.FlareClass.empty())
    {
        Headline = LOCTEXT("Quiet", "Sol tranquilo").ToString();
    }
    else
    {
        Headline = FText::Format(LOCTEXT("FlareLast", "Última fulguración: {0}"), Class).ToString();
    }
    if (Now.bProtonEvent)
    {
        Headline += LOCTEXT("Protons", " · protones (SEP)").ToString();
    }
    if (Now.bCmeArrivalPending)
    {
        Headline += LOCTEXT("Cme", " · eyección hacia Marte").ToString();
    }
    return FText::AsCultureInvariant(std::move(Headline));
}

FText AVlHUD::FormatWeatherSource(const FVlSpaceWeatherConditions& Now)
{
    std::string Source = VlString::Printf("DONKI · NASA · %s UTC", Now.ReplayUtc.ToString("%Y-%m-%d %H:%M").c_str());
    // A rate or noise that is not above zero is left out of the line rather than shown as zero.
    if (Now.MeasuredSurfaceRate_uGyPerHour > 0.0)
    {
        Source += VlString::Printf(" · MSL-RAD %.1f µGy/h (medido)", Now.MeasuredSurfaceRate_uGyPerHour);
    }
    if (Now.LinkNoise_dB > 0.0)
    {
        Source += VlString::Printf(" · ruido de enlace %.1f dB (diseño)", Now.LinkNoise_dB);
    }
    return FText::FromString(std::move(Source));
}

FText AVlHUD::FormatInFlightLine(const FVlCommsMessage& Message, double SecondsToGo)
{
    const std::string& Body = Message.Body.ToString();
    // Counts characters, not bytes, so the ñ in "señal" counts once. A body of 40 characters is
    // still shown whole; with 41 the subject takes its place.
    const FText Label = VlString::CodePointCount(Body) <= InFlightBodyMaxChars ? Message.Body : Message.Subject;
    const FText Time = FormatMissionDuration(SecondsToGo);
    if (Message.Direction == EVlMessageDirection::TierraAMarte)
    {
        return FText::Format(LOCTEXT("ToMars", "Desde la Tierra: «{0}» llega en {1}"), Label, Time);
    }
    return FText::Format(LOCTEXT("ToEarth", "«{0}» → llega a la Tierra en {1}"), Label, Time);
}

// The world is searched only while the cached reference gives nothing. On a map without an antenna
// the search is therefore repeated at every call.
AVlBaseAntenna* AVlHUD::FindBaseAntenna()
{
    if (AVlBaseAntenna* Cached = CachedAntenna.Get())
    {
        return Cached;
    }
    if (const UWorld* World = GetWorld())
    {
        TActorIterator<AVlBaseAntenna> First(World);
        CachedAntenna = First ? *First : nullptr;
    }
    return CachedAntenna.Get();
}

// Refills the members from top to bottom. Without one of the four core services it stops early and
// leaves the rest exactly as the previous frame set them, the toast's countdown included.
void AVlHUD::UpdateVisor(float DeltaSeconds)
{
    // 1-2. Valid without a tour that hides it and with the four core services.
    bVisorValid = !bTourHidesVisor;
    const UGameInstance* Game = GetGameInstance();
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
    UVlMissionClock* Clock = GetMissionClock(Game);
    UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game);
    UVlResourceSubsystem* Resources = GetResourceSubsystem(Game);
    if (Narrative == nullptr || Clock == nullptr || Comms == nullptr || Resources == nullptr)
    {
        bVisorValid = false;
        return;
    }
    const FName ChapterId = Narrative->GetCurrentChapterId();

    // 3. Lit, and the fade-in that replays each time it comes on.
    bVisorOn = ChapterId == Chapter12 ? Narrative->HasFlag(FlagVisorReady) : true;
    // Going dark sets the time back to zero, which is what makes the fade start again at the next
    // lighting.
    VisorOnSeconds = bVisorOn ? VisorOnSeconds + DeltaSeconds : 0.0f;
    // After 0.75 s the visor is half faded in, and from 1.5 s on it stays at 1.
    VisorFade = std::clamp(VisorOnSeconds * FadePerSecond, 0.0f, 1.0f);

    // 4-5.
    bContemplating = bContemplationCue;
    ClockText = Clock->GetClockText();
    ChapterTitle = ChapterId.IsNone() ? FText() : Narrative->GetChapterTitle(ChapterId);

    // 6. Dose of the crew member the chapter follows.
    const EVlCrew Crew = ChapterId == Chapter24 ? EVlCrew::VavadRediv : EVlCrew::ZorudoZudoz;
    const FVlCrewDose Dose = Resources->GetCrewDose(Crew);
    DoseCrewName = UVlTypesLibrary::CrewDisplayName(Crew);
    DoseMSv = Dose.Total_mSv;
    DoseRateMSvPerDay = Dose.Rate_mSvPerDay;
    DoseLocationText = UVlTypesLibrary::DoseLocationName(Dose.Location);

    // 7. Link, recomputed first.
    Comms->UpdateLink();
    // Read after the update, as are the quality and pointing values further down; taken earlier,
    // they could still describe the previous frame.
    LinkMode = Comms->GetLinkMode();
    LinkModeText = UVlTypesLibrary::LinkModeName(LinkMode);
    LightDelayMinutes = Clock->GetOneWayLightDelaySeconds() / 60.0;
    SignalQuality = Comms->GetSignalQuality();
    DataRateKbps = Comms->GetDataRateKbps();

    // 8. Space weather; kept without its service.
    if (const UVlSpaceWeatherSubsystem* Weather = UGameInstance::GetSubsystem<UVlSpaceWeatherSubsystem>(Game))
    {
        const FVlSpaceWeatherConditions Now = Weather->GetConditions();
        WeatherHeadline = FormatWeatherHeadline(Now);
        // An ejection on its way is named in the headline but doesn't raise the alert by itself.
        bWeatherAlert = Now.bFlareActive || Now.bProtonEvent;
        WeatherDetail = Now.Summary;
        WeatherSource = FormatWeatherSource(Now);
    }

    // 9. Objective and guide; kept without a step.
    const UVlMissionSubsystem* Guide = UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game);
    // The flag drops as soon as there is no step, although the texts are kept; the next step
    // relies on it to decide whether the station objective may take over.
    bObjectiveShown = Guide != nullptr && Guide->HasStep();
    if (bObjectiveShown)
    {
        ObjectiveText = Guide->GetCurrentStep().Objective;
        const std::string Detail = GuideWithoutObjective(Guide->GetGuideText().ToString(), ObjectiveText.ToString());
        // A guide that only repeats the objective leaves nothing after the cut, and is then hidden
        // even if the service calls it visible.
        bGuideShown = Guide->IsGuideVisible() && !Detail.empty();
        GuideText = FText::FromString(Detail);
    }

    // 10. The station to walk to, when there is no step.
    if (!bObjectiveShown)
    {
        // The id turns to None once the player is at the station, which makes this objective
        // disappear by itself.
        if (const FName Station = GetGoToStationId(); !Station.IsNone())
        {
            bObjectiveShown = true;
            ObjectiveText = FText::Format(LOCTEXT("GoTo", "Ve a: {0}"), VlCap24Play::GetStationTitle(Station));
            GuideText = FText();
            bGuideShown = false;
        }
    }

    // 11. Focus.
    const AVlPlayerController* Player = Cast<AVlPlayerController>(GetOwningPlayerController());
    const UVlInteractableComponent* Focused = Player != nullptr ? Player->FocusedInteractable.Get() : nullptr;
    // A disabled target shows no prompt, while its hold values are still passed on below.
    FocusPrompt = Focused != nullptr && Focused->bEnabled ? Focused->Prompt : FText();
    bHoldRequired = Focused != nullptr && Focused->HoldSeconds > 0.0f;
    HoldProgress = Focused != nullptr ? Focused->HoldProgress : 0.0f;

    // 12. Subtitles; the last line is kept while none plays.
    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game);
    // Without the settings service subtitles count as switched on.
    bSubtitleShown = Narrative->HasActiveLine() && (Settings == nullptr || Settings->GetSettings().bSubtitles);
    if (bSubtitleShown)
    {
        const FVlDialogueLine Line = Narrative->GetActiveLine();
        // A name given in the line itself wins over the one looked up from the speaker's id.
        SubtitleSpeaker = Line.SpeakerName.IsEmpty() ? Narrative->GetCharacterName(Line.SpeakerId) : Line.SpeakerName;
        SubtitleText = Line.Text;
    }

    // 13. The rover; its members are kept while another pawn is driven.
    const APlayerController* Controller = GetOwningPlayerController();
    // The cast gives null when the controlled pawn is not the rover, and also when there is no
    // pawn.
    AVlRevuPawn* Rover = Controller != nullptr ? Cast<AVlRevuPawn>(Controller->GetPawn()) : nullptr;
    bRevuPresent = Rover != nullptr;
    if (Rover != nullptr)
    {
        RevuEnergyFraction = Rover->GetEnergyFraction();
        RevuEnergyKWh = Rover->GetEnergy_kWh();
        RevuPowerKW = Rover->GetPower_kW();
        RevuTiltDeg = Rover->GetTiltDeg();
        // Reversing shows as a positive speed: -0.3 reads 0.3.
        RevuSpeedMps = std::abs(Rover->GetForwardSpeed());
        const FMoodLook Mood = LookOfMood(Rover->GetMood());
        RevuMoodColor = Mood.Colour;
        RevuMoodText = Mood.Name;
        bRevuExteriorView = Rover->IsExteriorView();
        const bool bAcknowledging = Rover->IsAcknowledging();
        // Only the change from not acknowledging to acknowledging raises the toast. Without the
        // remembered flag it would be raised again on every frame of the acknowledgement and its
        // time would keep restarting.
        if (bAcknowledging && !bRevuAckSeen)
        {
            ShowToast(LOCTEXT("Ack", "REVU · tarea registrada"));
        }
        bRevuAckSeen = bAcknowledging;
    }

    // 14. The antenna; its members are kept without one.
    const AVlBaseAntenna* Antenna = FindBaseAntenna();
    // Squared centimetres are compared, which spares a square root: at 12 m, 1 440 000 is below 2
    // 250 000, so the antenna is near. Exactly 15 m is not. Without the rover the antenna doesn't
    // count as near, however close the player stands.
    bNearAntenna = Antenna != nullptr && Rover != nullptr &&
                   FVector::DistSquared(RootLocation(*Antenna), RootLocation(*Rover)) < NearAntennaCm2;
    if (Antenna != nullptr)
    {
        AntennaStage = static_cast<int32_t>(Antenna->GetStage());
        BallastKg = Antenna->GetBallastMass_Kg();
        BallastTargetKg = Antenna->GetBallastTarget_Kg();
        MastTiltDeg = Antenna->GetMastTiltDeg();
        AimAzimuthDeg = Antenna->GetAimAzimuthDeg();
        AimElevationDeg = Antenna->GetAimElevationDeg();
        bLinkLocked = Antenna->IsLocked();
    }

    // 15-17. Aiming.
    bAimMode = Player != nullptr && Player->IsAiming();
    AimSignalQuality = Comms->GetSignalQuality();
    PointingErrorDeg = Comms->GetPointingErrorDeg();
    BeamWidthDeg = Comms->GetBeamWidthDeg();
    // The numbers are hidden only at the Explorador level; without the settings service they are
    // shown.
    bShowAimNumbers = Settings == nullptr || Settings->GetSettings().AcademicLevel != EVlAcademicLevel::Explorador;

    // 18. Messages in flight.
    InFlightLines.clear();
    // The list is rebuilt each frame, so the times count down and a message drops out once the
    // service no longer lists it as in flight.
    for (const FVlCommsMessage& Message : Comms->GetInFlight())
    {
        InFlightLines.push_back(FormatInFlightLine(Message, Comms->GetSecondsUntilArrival(Message.Id)));
    }

    // 19. The toast counts down and fades over its last second.
    ToastSecondsLeft = std::max(0.0f, ToastSecondsLeft - DeltaSeconds);
    // The text is kept after its time is over; the alpha of zero is what hides it. With 0.4 s left
    // the alpha is 0.4, and with more than a second left it is 1.
    ToastText = ToastMessage;
    ToastAlpha = std::clamp(ToastSecondsLeft, 0.0f, 1.0f);
}
