// The texts of the cards the visor draws itself, word for word: the scene on Earth, the mailbox,
// the end of chapter 12, the bridge to chapter 24 and the notebook's short form.

#include "VlHudTestGame.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlCommsSaveState.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/VlBoardModel.h"

namespace
{
class VlHudCardText : public VlHudGameTest
{
protected:
    struct FCard
    {
        FText Title;
        FText Footer;
        std::vector<std::string> Lines;
    };

    FCard Open(EVlHudCard Card)
    {
        Hud()->Card = Card;
        FCard Shown;
        for (const FText& Line : Hud()->BuildCardText(Shown.Title, Shown.Footer))
        {
            Shown.Lines.push_back(Line.ToString());
        }
        return Shown;
    }

    static FVlCommsMessage Message(EVlMessageDirection Direction, EVlMessageState State, const char* Tag, double Delay)
    {
        FVlCommsMessage Made;
        Made.Direction = Direction;
        Made.State = State;
        Made.Tag = Tag;
        Made.Sender = Direction == EVlMessageDirection::MarteATierra ? "zorudo_zudoz" : "control_de_mision";
        Made.Subject = FText::FromString("Asunto");
        Made.Body = FText::FromString("Cuerpo");
        Made.OneWayDelaySeconds = Delay;
        return Made;
    }

    // The communications log replaced by Messages, as a loaded save would leave it.
    void LoadLog(std::vector<FVlCommsMessage> Messages)
    {
        FVlCommsSaveState State;
        for (FVlCommsMessage& Made : Messages)
        {
            Made.Id = State.NextId++;
            State.Messages.push_back(std::move(Made));
        }
        ASSERT_TRUE(Service<UVlCommsSubsystem>()->LoadSectionJson(VlRecord::ToJsonString(State)));
    }

    std::string Name(const char* Id) const { return Service<UVlNarrativeSubsystem>()->GetCharacterName(Id).ToString(); }

    static std::string OneDecimal(double Value) { return VlString::Printf("%.1f", Value); }
    std::string Minutes() const { return OneDecimal(Service<UVlMissionClock>()->GetOneWayLightDelaySeconds() / 60.0); }
    std::string Distance() const { return OneDecimal(Service<UVlMissionClock>()->GetEarthMarsDistanceKm() * 1e-6); }
};
} // namespace

TEST_F(VlHudCardText, TheEarthCardTellsTheDelayOfTheFirstMessageHome)
{
    FCard Earth = Open(EVlHudCard::Tierra);
    EXPECT_EQ(Earth.Title.ToString(), "Tierra · centro de control de la VUD");
    EXPECT_EQ(Earth.Footer.ToString(), "E o Espacio · volver a Marte");
    ASSERT_EQ(Earth.Lines.size(), 4u);
    EXPECT_EQ(Earth.Lines[0], "La señal salió de Redaved hace " + Minutes() + " minutos: es lo que tarda la luz en cruzar " +
                                  Distance() + " millones de kilómetros.");
    EXPECT_EQ(Earth.Lines[1], "En el centro de control, Dazire di Rizur oye por fin la voz de Zorudo: «Aquí base Redaved.»");
    EXPECT_EQ(Earth.Lines[2], "Dudazu escribe la respuesta. Lejos de allí, Zazu la ve pasar en la pantalla de un celular.");
    EXPECT_EQ(Earth.Lines[3], "La respuesta ya viaja hacia Marte. Tardará lo mismo en llegar.");

    const struct
    {
        double First;
        double Second;
        const char* Why;
    } Cases[] = {
        {780.0, 0.0, "a message not yet sent has no delay and does not count"},
        {600.0, 780.0, "the last one sent wins"},
    };
    for (const auto& Case : Cases)
    {
        LoadLog({Message(EVlMessageDirection::MarteATierra, EVlMessageState::Entregado, "aqui_base_redaved", Case.First),
                 Message(EVlMessageDirection::MarteATierra, EVlMessageState::Entregado, "aqui_base_redaved", Case.Second)});
        EXPECT_TRUE(Open(EVlHudCard::Tierra).Lines[0].starts_with("La señal salió de Redaved hace 13.0 minutos:")) << Case.Why;
    }
}

TEST_F(VlHudCardText, TheMailboxListsEveryMessageWithItsDirectionSenderAndState)
{
    EXPECT_EQ(Open(EVlHudCard::Buzon).Lines, std::vector<std::string>{"No hay mensajes todavía."});

    const double Now = Service<UVlMissionClock>()->GetMissionSeconds();
    FVlCommsMessage Flying = Message(EVlMessageDirection::TierraAMarte, EVlMessageState::EnVuelo, "saludo", 700.0);
    Flying.SentAt = Now - 10.0;
    Flying.ArrivesAt = Now + 75.5;
    LoadLog({Message(EVlMessageDirection::MarteATierra, EVlMessageState::EnCola, "informe", 0.0), Flying,
             Message(EVlMessageDirection::MarteATierra, EVlMessageState::Entregado, "aqui_base_redaved", 700.0),
             Message(EVlMessageDirection::TierraAMarte, EVlMessageState::Entregado, "noticias", 700.0)});
    const FCard Mail = Open(EVlHudCard::Buzon);
    EXPECT_EQ(Mail.Title.ToString(), "Buzón y registro de comunicaciones");
    EXPECT_EQ(Mail.Footer.ToString(), "B o Esc · cerrar");
    const std::string Mars = Name("zorudo_zudoz");
    const std::string Earth = Name("control_de_mision");
    EXPECT_EQ(Mail.Lines, (std::vector<std::string>{
                              "↑ " + Mars + " · Asunto: «Cuerpo» — en cola",
                              "↓ " + Earth + " · Asunto: «Cuerpo» — en vuelo, llega en 1:16",
                              "↑ " + Mars + " · Asunto: «Cuerpo» — recibido en la Tierra",
                              "↓ " + Earth + " · Asunto: «Cuerpo» — recibido",
                          }));
}

TEST_F(VlHudCardText, OnceTheReplyHasArrivedTheMailboxEndsWithTheCrewsPrivateMail)
{
    LoadLog({Message(EVlMessageDirection::TierraAMarte, EVlMessageState::EnVuelo, "respuesta_control_cap12", 700.0)});
    EXPECT_EQ(Open(EVlHudCard::Buzon).Lines.size(), 1u) << "still on its way";
    LoadLog({Message(EVlMessageDirection::TierraAMarte, EVlMessageState::Entregado, "respuesta_control_cap12", 700.0)});
    const FCard Mail = Open(EVlHudCard::Buzon);
    ASSERT_EQ(Mail.Lines.size(), 4u);
    EXPECT_EQ(Mail.Lines[1], "↓ Para Vavad Rediv: un video de Zezid.");
    EXPECT_EQ(Mail.Lines[2], "↓ Para Varive Vivovi: un mensaje para leer a solas.");
    EXPECT_EQ(Mail.Lines[3], "Para Zorudo Zudoz: nada de Zode.");
}

TEST_F(VlHudCardText, TheEndOfChapterCardAndTheBridgeToChapterTwentyFour)
{
    const FCard End = Open(EVlHudCard::FinCapitulo);
    EXPECT_EQ(End.Title.ToString(), "Capítulo 12 · Una voz a 13 minutos");
    EXPECT_EQ(End.Footer.ToString(), "E · cerrar");
    EXPECT_EQ(End.Lines, (std::vector<std::string>{
                             "Enlace con la Tierra establecido.",
                             "Retraso de ida: " + Minutes() + " minutos (" + Distance() +
                                 " millones de km). Nadie puede acortarlo: solo se gasta trabajando.",
                             "Lo aprendido pasa al Cuaderno: un plato de 1 m en banda X tiene un haz de unos 2.5°; hay que "
                             "apuntar con menos de un grado.",
                         }));

    const FCard Bridge = Open(EVlHudCard::Transicion);
    EXPECT_EQ(Bridge.Title.ToString(), "Soles 1–17");
    EXPECT_EQ(Bridge.Footer.ToString(), "E · continuar");
    ASSERT_EQ(Bridge.Lines.size(), 5u);
    const std::vector<FText> Recap = VlBoardModel::GetStoryRecap();
    for (size_t Line = 0; Line < 4; ++Line)
    {
        EXPECT_EQ(Bridge.Lines[Line], Recap[Line].ToString());
    }
    EXPECT_EQ(Bridge.Lines[4], "Capítulo 24 · El error de REVU. Juegas con Vavad Rediv, botánica de la misión.");
}

TEST_F(VlHudCardText, TheNotebookCardShowsTheChallengeTheDelayFormulaAndTheUnlockedPages)
{
    FCard Note = Open(EVlHudCard::Cuaderno);
    EXPECT_EQ(Note.Title.ToString(), "Cuaderno");
    EXPECT_EQ(Note.Footer.ToString(), "N o Esc · cerrar");
    EXPECT_EQ(Note.Lines, (std::vector<std::string>{
                              "Retraso de la señal = distancia ÷ velocidad de la luz (300 000 km/s).",
                              "Hoy: " + Distance() + " millones de km → " + Minutes() + " minutos de ida.",
                          }));

    UVlEducationSubsystem* Education = Service<UVlEducationSubsystem>();
    ASSERT_TRUE(Education->StartChallengeAtLevel("ordenar_mensajes", EVlAcademicLevel::Cadete, 3));
    Education->UnlockNotebookPage("haz_de_antena");
    Note = Open(EVlHudCard::Cuaderno);
    const FVlChallengeVariant Variant = Hud()->GetActiveChallengeVariant();
    ASSERT_EQ(Note.Lines.size(), 2 + Variant.Steps.size() + 3);
    EXPECT_EQ(Note.Lines[0], Hud()->GetChallengeTitle().ToString() + " · " + Variant.BibleTask.ToString());
    EXPECT_EQ(Note.Lines[1], Variant.WorkedExample.ToString());
    for (size_t Step = 0; Step < Variant.Steps.size(); ++Step)
    {
        EXPECT_EQ(Note.Lines[2 + Step], std::to_string(Step + 1) + ". " + Variant.Steps[Step].ToString());
    }
    EXPECT_EQ(Note.Lines.back(), "Página desbloqueada: haz_de_antena");
}

TEST_F(VlHudCardText, TheCardsDrawnByTheirOwnWidgetsHaveNoText)
{
    for (EVlHudCard Card : {EVlHudCard::Ninguna, EVlHudCard::Estacion, EVlHudCard::Tablero, EVlHudCard::Final})
    {
        Hud()->Card = Card;
        FText Title = FText::FromString("antes");
        FText Footer = FText::FromString("antes");
        EXPECT_TRUE(Hud()->BuildCardText(Title, Footer).empty()) << VlEnum::ValueName(Card);
        EXPECT_EQ(Title.ToString(), "antes");
        EXPECT_EQ(Footer.ToString(), "antes");
    }
}
