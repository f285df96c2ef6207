// The texts of the cards the visor draws itself (Tierra, Buzon, FinCapitulo, Transicion) and of the
// notebook's short form.

#include "Vantorell/UI/VlHUD.h"

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlBoardModel.h"

// Builds the lines, title and footer of whichever card is current; BuildCardText chooses by Card
// and the caller lays the text out. The helpers in the unnamed namespace turn the game's services
// into finished text: CardNumbers supplies the delay and distance that several cards quote, and
// MailLines walks the message log, asking MessageState to word each message's progress. No text is
// kept between calls, so rebuilding a card later can give other numbers or states. A missing
// service leads to zeros, a plainer name or fewer lines, not to a failure.
#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
// The first message home: its delay is the one the story tells.
const FName FirstMessageTag("aqui_base_redaved");
// Once the message with this tag has arrived, MailLines adds three fixed lines to the mailbox.
const FName ReplyTag("respuesta_control_cap12");

// The two numbers the cards share, each with exactly one decimal.
struct FCardNumbers
{
    // Both texts are already formatted, so a card places them in its sentence without further
    // rounding.
    FText LightMinutes;
    FText DistanceMillionKm;
};

// Setting the minimum and the maximum to one digit keeps the decimal of a whole value, so 13 still
// shows a zero after the separator, and cuts longer fractions to the same width.
FText OneDecimal(double Value)
{
    FNumberFormattingOptions Options;
    Options.SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(1);
    return FText::AsNumber(Value, &Options);
}

// The delay starts as the clock's present value and gives way to the one recorded in the first
// message home, so the cards keep quoting the same delay as the planets move on. The distance is
// read from the clock. Without a clock both start at zero.
FCardNumbers CardNumbers(const UGameInstance* Game)
{
    const UVlMissionClock* Clock = GetMissionClock(Game);
    double DelaySeconds = Clock != nullptr ? Clock->GetOneWayLightDelaySeconds() : 0.0;
    if (const UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game))
    {
        for (const FVlCommsMessage& Message : Comms->GetLog())
        {
            // A recorded delay of zero is passed over, which leaves the clock's value standing.
            // The loop doesn't stop at a match, so with several such messages the last one in the
            // log decides.
            if (Message.Tag == FirstMessageTag && Message.OneWayDelaySeconds > 0.0)
            {
                DelaySeconds = Message.OneWayDelaySeconds;
            }
        }
    }
    const double DistanceKm = Clock != nullptr ? Clock->GetEarthMarsDistanceKm() : 0.0;
    // Seconds become minutes and kilometres become millions: 780 s gives 13.0 minutes and 234 000
    // 000 km gives 234.0.
    return {OneDecimal(DelaySeconds / 60.0), OneDecimal(DistanceKm * 1e-6)};
}

// Any state other than queued or in flight is worded as received, and the direction then decides
// which planet received it. The time left is asked for at the moment of the call, so the text ages
// unless the card is rebuilt.
FText MessageState(const UVlCommsSubsystem& Comms, const FVlCommsMessage& Message)
{
    switch (Message.State)
    {
    case EVlMessageState::EnCola:
        return LOCTEXT("Queued", "en cola");
    case EVlMessageState::EnVuelo:
        return FText::Format(LOCTEXT("Flying", "en vuelo, llega en {0}"),
                             AVlHUD::FormatMissionDuration(Comms.GetSecondsUntilArrival(Message.Id)));
    default:
        return Message.Direction == EVlMessageDirection::MarteATierra ? LOCTEXT("ArrivedEarth", "recibido en la Tierra")
                                                                       : LOCTEXT("ArrivedMars", "recibido");
    }
}

// One line for each message, in the order of the log, followed by the crew's private mail.
std::vector<FText> MailLines(const UGameInstance* Game)
{
    std::vector<FText> Lines;
    const UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game);
    const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
    if (Comms != nullptr)
    {
        for (const FVlCommsMessage& Message : Comms->GetLog())
        {
            const FText Arrow = FText::AsCultureInvariant(Message.Direction == EVlMessageDirection::MarteATierra ? "↑" : "↓");
            // Without the narrative service the sender's raw name is shown in place of the
            // character's display name.
            const FText Sender =
                Narrative != nullptr ? Narrative->GetCharacterName(Message.Sender) : FText::FromName(Message.Sender);
            Lines.push_back(FText::Format(LOCTEXT("MailLine", "{0} {1} · {2}: «{3}» — {4}"), Arrow, Sender, Message.Subject,
                                          Message.Body, MessageState(*Comms, Message)));
        }
        // These lines depend on the reply having arrived, not on its place in the log, so they
        // follow all the logged messages.
        if (Comms->HasArrived(ReplyTag))
        {
            Lines.push_back(LOCTEXT("Mail1", "↓ Para Vavad Rediv: un video de Zezid."));
            Lines.push_back(LOCTEXT("Mail2", "↓ Para Varive Vivovi: un mensaje para leer a solas."));
            Lines.push_back(LOCTEXT("Mail3", "Para Zorudo Zudoz: nada de Zode."));
        }
    }
    // Reached with an empty log and also without the communications service, so the mailbox has at
    // least one line to show.
    if (Lines.empty())
    {
        Lines.push_back(LOCTEXT("MailEmpty", "No hay mensajes todavía."));
    }
    return Lines;
}
} // namespace

// The title and footer are written only by the cards handled here. For any other card they keep
// what the caller passed in and the returned list is empty.
std::vector<FText> AVlHUD::BuildCardText(FText& OutTitle, FText& OutFooter) const
{
    const UGameInstance* Game = GetGameInstance();
    std::vector<FText> Lines;
    switch (Card)
    {
    case EVlHudCard::Tierra:
    {
        const FCardNumbers Numbers = CardNumbers(Game);
        OutTitle = LOCTEXT("EarthTitle", "Tierra · centro de control de la VUD");
        OutFooter = LOCTEXT("EarthFooter", "E o Espacio · volver a Marte");
        Lines.push_back(FText::Format(LOCTEXT("Earth1", "La señal salió de Redaved hace {0} minutos: es lo que tarda la "
                                                        "luz en cruzar {1} millones de kilómetros."),
                                      Numbers.LightMinutes, Numbers.DistanceMillionKm));
        Lines.push_back(LOCTEXT("Earth2",
                                "En el centro de control, Dazire di Rizur oye por fin la voz de Zorudo: «Aquí base Redaved.»"));
        Lines.push_back(
            LOCTEXT("Earth3", "Dudazu escribe la respuesta. Lejos de allí, Zazu la ve pasar en la pantalla de un celular."));
        Lines.push_back(LOCTEXT("Earth4", "La respuesta ya viaja hacia Marte. Tardará lo mismo en llegar."));
        break;
    }
    case EVlHudCard::Buzon:
        OutTitle = LOCTEXT("MailTitle", "Buzón y registro de comunicaciones");
        OutFooter = LOCTEXT("MailFooter", "B o Esc · cerrar");
        Lines = MailLines(Game);
        break;
    case EVlHudCard::FinCapitulo:
    {
        const FCardNumbers Numbers = CardNumbers(Game);
        OutTitle = LOCTEXT("EndTitle", "Capítulo 12 · Una voz a 13 minutos");
        OutFooter = LOCTEXT("EndFooter", "E · cerrar");
        Lines.push_back(LOCTEXT("End1", "Enlace con la Tierra establecido."));
        Lines.push_back(FText::Format(LOCTEXT("End2", "Retraso de ida: {0} minutos ({1} millones de km). Nadie puede "
                                                      "acortarlo: solo se gasta trabajando."),
                                      Numbers.LightMinutes, Numbers.DistanceMillionKm));
        Lines.push_back(LOCTEXT("End3", "Lo aprendido pasa al Cuaderno: un plato de 1 m en banda X tiene un haz de unos "
                                        "2.5°; hay que apuntar con menos de un grado."));
        break;
    }
    case EVlHudCard::Transicion:
        OutTitle = LOCTEXT("TransTitle", "Soles 1–17");
        OutFooter = LOCTEXT("TransFooter", "E · continuar");
        // The recap is assigned to the whole list, so the line announcing the next chapter has to
        // be added after it or it would be lost.
        Lines = VlBoardModel::GetStoryRecap();
        Lines.push_back(
            LOCTEXT("TransNext", "Capítulo 24 · El error de REVU. Juegas con Vavad Rediv, botánica de la misión."));
        break;
    case EVlHudCard::Cuaderno:
    {
        OutTitle = LOCTEXT("NoteTitle", "Cuaderno");
        OutFooter = LOCTEXT("NoteFooter", "N o Esc · cerrar");
        // Without an active challenge the notebook opens directly with the signal delay rule.
        if (HasActiveChallenge())
        {
            const FVlChallengeVariant Variant = GetActiveChallengeVariant();
            Lines.push_back(FText::Format(LOCTEXT("NoteNow", "{0} · {1}"), GetChallengeTitle(), Variant.BibleTask));
            Lines.push_back(Variant.WorkedExample);
            for (size_t Step = 0; Step < Variant.Steps.size(); ++Step)
            {
                // Steps are stored from index 0 but numbered from 1 for the reader, so entry 0 is
                // shown as step 1.
                Lines.push_back(FText::Format(LOCTEXT("NoteStep", "{0}. {1}"), static_cast<int32_t>(Step + 1),
                                              Variant.Steps[Step]));
            }
        }
        const FCardNumbers Numbers = CardNumbers(Game);
        Lines.push_back(LOCTEXT("NoteDelay", "Retraso de la señal = distancia ÷ velocidad de la luz (300 000 km/s)."));
        // The distance is passed first here and the minutes second, the reverse of the other
        // cards, because the placeholders are filled by position.
        Lines.push_back(FText::Format(LOCTEXT("NoteNowDelay", "Hoy: {0} millones de km → {1} minutos de ida."),
                                      Numbers.DistanceMillionKm, Numbers.LightMinutes));
        if (const UVlEducationSubsystem* Education = GetEducationSubsystem(Game))
        {
            for (const FName& Page : Education->GetUnlockedPages())
            {
                // The page's own name is printed as it stands; no title is looked up for it.
                Lines.push_back(FText::Format(LOCTEXT("NotePage", "Página desbloqueada: {0}"), FText::FromName(Page)));
            }
        }
        break;
    }
    default:
        break;
    }
    return Lines;
}
