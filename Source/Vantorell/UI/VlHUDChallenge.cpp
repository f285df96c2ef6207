// The display's side of the active challenge: what the challenge panel shows and sends.

#include "Vantorell/UI/VlHUD.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/SVlChallengePanel.h"
#include "Platform/World/World.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/UI/VlHudStation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Feeds the challenge panel from the education service and carries the player's answers, hint
// requests and help requests back to it. The service holds the challenge, its attempts and its
// grading, while the display holds the work in progress: typed text, order, choice, hints and
// feedback. HandleChallengeStarted clears that work, PrecheckChallengeAnswer decides whether
// SubmitChallengeAnswer may send it, and HandleAnswer and HandleHelp store what comes back.
// ResyncChallenge compares the tracked id and seed with the service to catch a start that was
// missed. The handlers end by refreshing the panel, which does nothing while there is no panel.
#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
// Under this id the answer can't be typed or sent until the antenna holds its lock.
const FName AimChallenge("apuntar_y_esperar");
const FName CalibrationStation("electrodo");
const FName ComparisonStation("microscopio");
// Present in a challenge's values when a second number is graded too.
const FName SecondTolerance("tolerancia_2");
constexpr uint8_t SoundHint = 4;

// The station a template is worked at; None for templates worked anywhere.
FName StationOfTemplate(EVlChallengeTemplate Template)
{
    // A template that falls to the default has no station to walk to, so its panel is not held
    // back by GetGoToStationId.
    switch (Template)
    {
    case EVlChallengeTemplate::CurvaCalibracion:
        return CalibrationStation;
    case EVlChallengeTemplate::CompararImagenes:
        return ComparisonStation;
    default:
        return NAME_None;
    }
}

// The typed number as the answer reads it: decimal commas become points and blanks go.
std::string CleanNumberText(const std::string& Text)
{
    // "12, 5" becomes "12.5". A comma used for thousands also turns into a point, so "1,234.5"
    // becomes "1.234.5", which IsSendableNumber then refuses for its two points.
    std::string Clean;
    Clean.reserve(Text.size());
    for (char C : Text)
    {
        if (C == ',')
        {
            Clean += '.';
        }
        else if (!VlString::IsWhitespace(C))
        {
            Clean += C;
        }
    }
    return Clean;
}

// A plain decimal (sign, digits, one point, no exponent) that is a finite number: a run of
// digits too long for a double would otherwise reach the grading as infinity.
bool IsSendableNumber(const std::string& Clean)
{
    // The form is tested first, so the conversion only sees text that is already a plain decimal;
    // "1e5" is refused before it is converted.
    return VlString::IsPlainDecimal(Clean) && std::isfinite(VlString::Atod(Clean));
}
} // namespace

bool AVlHUD::HasActiveChallenge() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    return Education != nullptr && Education->HasActiveChallenge();
}

// Without the service this is a default instance, so callers ask HasActiveChallenge before they
// rely on its fields.
FVlChallengeInstance AVlHUD::GetActiveChallenge() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    return Education != nullptr ? Education->GetActiveInstance() : FVlChallengeInstance();
}

FVlChallengeVariant AVlHUD::GetActiveChallengeVariant() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    return Education != nullptr ? Education->GetActiveVariant() : FVlChallengeVariant();
}

// A challenge without a definition shows its id as text; without the service the title is empty.
FText AVlHUD::GetChallengeTitle() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    if (Education == nullptr)
    {
        return FText();
    }
    const FName Id = Education->GetActiveInstance().ChallengeId;
    FVlChallengeDefinition Definition;
    return Education->GetDefinition(Id, Definition) ? Definition.Title : FText::FromName(Id);
}

int32_t AVlHUD::GetChallengeAttempts() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    return Education != nullptr ? Education->GetAttempts() : 0;
}

// Help opens when the attempts reach the service's limit, and closes again if the challenge ends.
bool AVlHUD::IsChallengeHelpAvailable() const
{
    return HasActiveChallenge() && GetChallengeAttempts() >= UVlEducationSubsystem::AttemptsBeforeHelp;
}

// None has three meanings here: no challenge is active, the player is already at the station, or
// the template needs no station. UpdateVisor turns any other result into the objective that sends
// the player there.
FName AVlHUD::GetGoToStationId() const
{
    if (!HasActiveChallenge() || bChallengeAtStation)
    {
        return NAME_None;
    }
    return StationOfTemplate(GetActiveChallenge().Template);
}

// Tells whether the move keys belong to the panel, which is a separate matter from whether it can
// be seen. A challenge still waiting at its station leaves the keys to walking.
bool AVlHUD::IsChallengePanelActive() const
{
    if (!HasActiveChallenge() || !GetGoToStationId().IsNone())
    {
        return false;
    }
    const FVlChallengeInstance Instance = GetActiveChallenge();
    if (Instance.ChallengeId != AimChallenge)
    {
        return true;
    }
    // The antenna's challenge is worked with the dish first: the move keys aim it. Where it also
    // asks for a calculation, the panel takes the keys once the dish holds its lock and the player
    // has let go of it, so the number can be typed and checked; losing the lock gives the dish back.
    if (Instance.Template == EVlChallengeTemplate::ApuntarAntena)
    {
        return false;
    }
    const AVlPlayerController* Player = Cast<AVlPlayerController>(GetOwningPlayerController());
    if (Player != nullptr && Player->IsAiming())
    {
        return false;
    }
    // The iterator tests false on a map without an antenna, so the panel then stays without the
    // keys. Only the first antenna found is asked for its lock.
    TActorIterator<AVlBaseAntenna> Antenna(GetWorld());
    return Antenna && Antenna->IsLocked();
}

// The panel can be visible without being active, for instance while the player still has to walk
// to the station. Cards, the contemplation view, the pause menu and an unlit visor hide it.
bool AVlHUD::IsChallengePanelVisible() const
{
    return HasActiveChallenge() && bVisorValid && bVisorOn && !bContemplating && Card == EVlHudCard::Ninguna &&
           !IsPauseMenuOpen();
}

// The presence of the entry counts, not its value.
bool AVlHUD::ChallengeWantsSecondNumber() const
{
    return HasActiveChallenge() && GetActiveChallenge().Values.Contains(SecondTolerance);
}

// Tests whether the answer may be sent and gives the reason where there is one to tell. The
// message is cleared first so that an earlier reason can't linger. False with an empty message is
// possible too: no challenge is active, or the typed number can't be read.
bool AVlHUD::PrecheckChallengeAnswer(FText& OutMessage) const
{
    OutMessage = FText();
    if (!HasActiveChallenge())
    {
        return false;
    }
    const FVlChallengeInstance Instance = GetActiveChallenge();
    const EVlChallengeTemplate Template = Instance.Template;
    if (Template == EVlChallengeTemplate::ApuntarAntena)
    {
        OutMessage = LOCTEXT("AimAuto", "Se comprueba solo: sostén la barra de señal llena.");
        return false;
    }
    // The lock is tested at each check, so losing it after the number has been typed blocks the
    // answer until the dish is locked again.
    if (Instance.ChallengeId == AimChallenge)
    {
        TActorIterator<AVlBaseAntenna> Antenna(GetWorld());
        if (!Antenna || !Antenna->IsLocked())
        {
            OutMessage = LOCTEXT("AimFirst",
                                 "Primero apunta el plato a la Tierra y sostén el enlace; después comprueba tu cálculo.");
            return false;
        }
    }
    if (Template == EVlChallengeTemplate::CompararImagenes || Template == EVlChallengeTemplate::EleccionMultiple)
    {
        // A new challenge sets the choice to -1, so a negative value means that nothing has been
        // picked yet.
        if (ChallengeChoice < 0)
        {
            OutMessage = LOCTEXT("PickOne", "Elige una de las opciones.");
            return false;
        }
        return true;
    }
    if (Template == EVlChallengeTemplate::CurvaCalibracion && !bCalibrationSampleMeasured)
    {
        OutMessage = LOCTEXT("CalFirst", "Mide los tres patrones, traza la recta y mide la muestra; después lee la concentración.");
        return false;
    }
    // An ordering challenge needs no typed number: its list is complete from the start, because
    // HandleChallengeStarted fills it with every option.
    if (!Instance.ExpectedOrder.empty() || Instance.ExpectedChoice >= 0)
    {
        return true;
    }
    // Without an entry for the second number the answer could never be right: both must be typed.
    return IsSendableNumber(CleanNumberText(ChallengeAnswerText)) &&
           (!Instance.Values.Contains(SecondTolerance) || IsSendableNumber(CleanNumberText(ChallengeAnswerText2)));
}

// Rounds up, so a message still on its way doesn't read 0:00 before its time is over: 754.2 s
// becomes 755 and shows as 12:35. Negative, infinite and undefined values give 0:00. Minutes don't
// roll over into hours, so 3725 s shows as 62:05.
FText AVlHUD::FormatMissionDuration(double Seconds)
{
    const int64_t Whole = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(std::isfinite(Seconds) ? Seconds : 0.0)));
    return FText::AsCultureInvariant(VlString::Printf("%lld:%02lld", static_cast<long long>(Whole / 60),
                                                      static_cast<long long>(Whole % 60)));
}

// Runs the precheck again, so no caller can send an answer the panel would refuse; its message is
// dropped because this method has nowhere to show it.
void AVlHUD::SubmitChallengeAnswer()
{
    UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    FText Ignored;
    if (Education == nullptr || !PrecheckChallengeAnswer(Ignored))
    {
        return;
    }
    FVlChallengeAnswer Answer;
    Answer.Number = VlString::Atod(CleanNumberText(ChallengeAnswerText));
    // Where no second number is asked for, zero is sent and whatever text is in that entry is
    // ignored.
    Answer.Number2 = ChallengeWantsSecondNumber() ? VlString::Atod(CleanNumberText(ChallengeAnswerText2)) : 0.0;
    Answer.Order = ChallengeOrder;
    Answer.Choice = ChallengeChoice;
    // The grading comes back through OnAnswerChecked.
    Education->SubmitAnswer(Answer);
}

void AVlHUD::ShowNextHint()
{
    UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    if (Education == nullptr || !Education->HasActiveChallenge())
    {
        return;
    }
    const FText Hint = Education->RequestHint();
    if (!Hint.IsEmpty())
    {
        PlayUiSound(SoundHint);
        // A hint that is already listed is not added twice, although its sound plays again.
        const bool bKnown = std::any_of(ChallengeHints.begin(), ChallengeHints.end(),
                                        [&Hint](const FText& Taken) { return Taken.EqualTo(Hint); });
        if (!bKnown)
        {
            ChallengeHints.push_back(Hint);
        }
    }
    RefreshChallengePanel();
}

void AVlHUD::RequestChallengeHelp()
{
    UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    if (Education == nullptr || !IsChallengeHelpAvailable())
    {
        return;
    }
    const double Seconds = Education->RequestHelp();
    // Zero or less leaves no waiting time to announce, so the help text stays as it was.
    if (Seconds > 0.0)
    {
        ChallengeHelpText = FText::Format(
            LOCTEXT("HelpAsked", "Pedida a la Tierra. Llegará en {0} de misión: ida y vuelta de la luz más el tiempo del equipo en tierra."),
            FormatMissionDuration(Seconds));
    }
    RefreshChallengePanel();
}

// Swaps an entry with the one Delta places away and moves the cursor with it, so repeated presses
// carry the same entry along. With the order 0, 1, 2, index 0 and delta 1 give 1, 0, 2 and cursor
// 1. A move past either end is ignored.
void AVlHUD::MoveOrderEntry(int32_t Index, int32_t Delta)
{
    const int32_t Count = static_cast<int32_t>(ChallengeOrder.size());
    const int32_t Target = Index + Delta;
    if (Index < 0 || Index >= Count || Target < 0 || Target >= Count)
    {
        return;
    }
    std::swap(ChallengeOrder[static_cast<size_t>(Index)], ChallengeOrder[static_cast<size_t>(Target)]);
    ChallengeCursor = Target;
    RefreshChallengePanel();
}

void AVlHUD::RefreshChallengePanel()
{
    if (ChallengePanel)
    {
        ChallengePanel->RebuildChallengePanel();
    }
}

// Starts the player's work afresh. Each field that belongs to one challenge has to be reset here,
// or the previous challenge's text, hints or measurements would show up in the new one.
void AVlHUD::HandleChallengeStarted(const FVlChallengeInstance& Instance)
{
    // With the id and seed recorded, the next ResyncChallenge finds a match and doesn't wipe the
    // work again.
    TrackedChallengeId = Instance.ChallengeId;
    TrackedChallengeSeed = Instance.Seed;
    ChallengeOrder.resize(Instance.Options.size());
    // The entries are indexes into the options, starting in the order given: three options produce
    // 0, 1, 2.
    std::iota(ChallengeOrder.begin(), ChallengeOrder.end(), 0);
    ChallengeAnswerText.clear();
    ChallengeAnswerText2.clear();
    ChallengeFeedback = FText();
    ChallengeHelpText = FText();
    ChallengeHints.clear();
    bChallengeFeedbackCorrect = false;
    bChallengeHolding = false;
    bShowWorkedExample = false;
    bCalibrationLineDrawn = false;
    bCalibrationSampleMeasured = false;
    ChallengeCursor = 0;
    ChallengeChoice = -1;
    CalibrationStandardsMeasured = 0;
    // A challenge worked at a station waits for the player there, when the map has that station.
    const FName Station = StationOfTemplate(Instance.Template);
    // Counting the player as present when the map lacks the station matters: GetGoToStationId
    // would otherwise name a place that can't be reached, and the panel would not take the keys.
    bChallengeAtStation = Station.IsNone() || VlHudStation::FindStation(GetWorld(), Station) == nullptr;
    RefreshChallengePanel();
}

void AVlHUD::ResyncChallenge()
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    if (Education != nullptr)
    {
        const bool bActive = Education->HasActiveChallenge();
        const FVlChallengeInstance Active = bActive ? Education->GetActiveInstance() : FVlChallengeInstance();
        const FName Id = bActive ? Active.ChallengeId : NAME_None;
        const int32_t Seed = bActive ? Active.Seed : 0;
        // Both are compared because the same challenge can come back with another seed, and that
        // has to count as a new start.
        if (bActive && (Id != TrackedChallengeId || Seed != TrackedChallengeSeed))
        {
            // A challenge restored from a save, or started before this display existed.
            HandleChallengeStarted(Active);
        }
        else if (!bActive && (!TrackedChallengeId.IsNone() || TrackedChallengeSeed != 0))
        {
            // Only the tracking and the hold are cleared when a challenge ends. The feedback and
            // typed text remain until the next start resets them.
            TrackedChallengeId = NAME_None;
            TrackedChallengeSeed = 0;
            bChallengeHolding = false;
        }
    }
    // The number entry's keyboard focus follows the selection and the panel's visibility.
    if (ChallengePanel)
    {
        ChallengePanel->KeepEntryFocus();
    }
}

void AVlHUD::HandleAnswer(const FVlChallengeResult& Result)
{
    bChallengeFeedbackCorrect = Result.bCorrect;
    // The service's own feedback comes first; the short general wording fills in when it is empty.
    ChallengeFeedback = !Result.Feedback.IsEmpty() ? Result.Feedback
                        : Result.bCorrect          ? LOCTEXT("Correct", "Correcto.")
                                                   : LOCTEXT("Wrong", "Todavía no.");
    RefreshChallengePanel();
}

void AVlHUD::HandleHelp(const FText& Text, bool bFromEarth)
{
    // The explanation uses the same field as the waiting notice from RequestChallengeHelp, so its
    // arrival replaces that notice.
    ChallengeHelpText = bFromEarth ? FText::Format(LOCTEXT("HelpEarth", "Ayuda de la Tierra: {0}"), Text)
                                   : FText::Format(LOCTEXT("HelpMate", "Un compañero te explica: {0}"), Text);
    RefreshChallengePanel();
}
