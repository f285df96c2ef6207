// The station panel as the player works it with the keys: what each page shows, which options it
// offers and what carrying them out does to the chapter.

#include "VlStationPanelTestGame.h"

#include "Vantorell/Core/VlResourceSubsystem.h"

namespace
{
namespace Station = VlNames::Station;

using VlStationPanel = VlStationPanelGameTest;

bool SameColour(const FLinearColor& A, const FLinearColor& B)
{
    return A.R == B.R && A.G == B.G && A.B == B.B && A.A == B.A;
}

TEST_F(VlStationPanel, TheWashPlannerWarnsUntilTheSoilIsSafeThenWashesAndCloses)
{
    PlayTo("c24_07_lavar");
    Hud()->WashCount = 5;
    Open(Station::EstacionLavado);
    ASSERT_EQ(Hud()->Card, EVlHudCard::Estacion);

    // Opening the station plans one wash again.
    FVlShownText Preview = TextWith("lavados →");
    EXPECT_EQ(Preview.Text, "1 lavados → queda 0.1200 % (meta: menos de 0.01 %)");
    EXPECT_TRUE(SameColour(Preview.Colour, VlStyle::Warning));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Un lavado más", "Un lavado menos",
                                                  "Todavía envenenaría las plántulas: hacen falta más lavados", "Cerrar"}));
    EXPECT_FALSE(Panel().IsOptionEnabled(2));
    ExpectCloseAndKeysLast();

    Choose(0);
    Tap(EKeys::Enter);
    Preview = TextWith("lavados →");
    EXPECT_EQ(Preview.Text, "3 lavados → queda 0.0048 % (meta: menos de 0.01 %)");
    EXPECT_TRUE(SameColour(Preview.Colour, VlStyle::Positive));
    EXPECT_TRUE(Shows("Agua: 30 L usados · 29.4 L recuperados destilando (18.4 kWh de calor) · 0.60 L perdidos"));
    ASSERT_EQ(IndexOf("Lavar 3 veces"), 2);
    EXPECT_TRUE(Panel().IsOptionEnabled(2));

    Choose(2);
    EXPECT_TRUE(HasFlag("c24_lavados_elegidos"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_EQ(Hud()->StationFeedback.ToString(), "Regolito lavado.");
}

TEST_F(VlStationPanel, TheWashCountStopsAtEightAndAtNone)
{
    PlayTo("c24_07_lavar");
    Open(Station::EstacionLavado);
    Tap(EKeys::Enter, 9);
    EXPECT_EQ(Hud()->WashCount, 8);
    EXPECT_TRUE(Shows("8 lavados → queda 0.0000 %"));
    Choose(1);
    Tap(EKeys::Enter, 9);
    EXPECT_EQ(Hud()->WashCount, 0);
    EXPECT_TRUE(Shows("0 lavados → queda 0.6000 %"));
}

TEST_F(VlStationPanel, ADisabledOptionDoesNothingAndMakesNoSound)
{
    // Before the washing step the plan can be made but not carried out.
    PlayTo("c24_06_revisar");
    Open(Station::EstacionLavado);
    Tap(EKeys::Enter, 2);
    ASSERT_EQ(IndexOf("Lavar 3 veces"), 2);
    ASSERT_FALSE(Panel().IsOptionEnabled(2));
    Select(2);
    const int32_t Confirms = CueCount("UI_Confirmar");
    Tap(EKeys::Enter);
    EXPECT_EQ(CueCount("UI_Confirmar"), Confirms);
    EXPECT_FALSE(HasFlag("c24_lavados_elegidos"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
}

TEST_F(VlStationPanel, TheCursorIsKeptOnTheOptionsAndMarksTheSelectedOne)
{
    PlayTo("c24_07_lavar");
    Open(Station::EstacionLavado);
    Hud()->StationCursor = 9;
    Panel().Rebuild();
    EXPECT_EQ(Hud()->StationCursor, 3);
    Tap(EKeys::Down);
    EXPECT_EQ(Hud()->StationCursor, 3);
    Tap(EKeys::Up, 5);
    EXPECT_EQ(Hud()->StationCursor, 0);

    Select(1);
    const std::vector<std::shared_ptr<SButton>> Shown = Buttons();
    ASSERT_EQ(Shown.size(), 4u);
    for (size_t Index = 0; Index < Shown.size(); ++Index)
    {
        EXPECT_EQ(Shown[Index]->GetButtonStyle() == VlStyle::GetSelectedButtonStyle(), Index == 1) << Index;
    }
}

TEST_F(VlStationPanel, ThreeWrongLogLinesBringZarasHelpAndTheFaultyLineCloses)
{
    PlayTo("c24_06_revisar");
    Open(Station::TerminalRegistro);
    ASSERT_EQ(Labels().size(), 11u);
    EXPECT_EQ(Labels()[6], "BUS C: DESCONECTADO 02:13–06:40");

    Choose(0);
    const FVlShownText Wrong = TextWith("Esa línea no explica");
    EXPECT_TRUE(SameColour(Wrong.Colour, VlStyle::Warning));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_FALSE(Shows("Zara:"));
    Tap(EKeys::Enter, 2);
    EXPECT_TRUE(Shows("Zara: «Mira la línea del bus C."));
    EXPECT_EQ(Labels()[6], "▶ BUS C: DESCONECTADO 02:13–06:40");
    ExpectCloseAndKeysLast();

    Choose(6);
    EXPECT_TRUE(HasFlag("c24_registro_revisado"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_TRUE(Hud()->bStationFeedbackOk);
}

TEST_F(VlStationPanel, ABusRowMovesItsLoadToTheBusItAnnounces)
{
    PlayTo("c24_09_potencia");
    Open(Station::CuadroBuses);
    const int32_t Heater = IndexOf("Calentador de semillas");
    ASSERT_GE(Heater, 0);
    EXPECT_NE(Labels()[static_cast<size_t>(Heater)].find("bus C · con energía   (pasar al bus A)"), std::string::npos)
        << Labels()[static_cast<size_t>(Heater)];
    for (const char* Expected : {"bus A · con energía   (pasar al bus B)", "bus B · con energía   (pasar al bus C)",
                                 "bus C · con energía   (pasar al bus A)"})
    {
        Choose(Heater);
        EXPECT_NE(Labels()[static_cast<size_t>(Heater)].find(Expected), std::string::npos)
            << Labels()[static_cast<size_t>(Heater)];
    }
    EXPECT_EQ(VlCap24Play::GetLoadBus(Game.get(), "calentador"), 2);
    ExpectCloseAndKeysLast();
}

TEST_F(VlStationPanel, VururizStepsStopAtTheFullLoadAndNearTheFloor)
{
    PlayTo("c24_09_potencia");
    const struct
    {
        double Fraction;
        bool bUp;
        bool bDown;
    } Cases[] = {
        {1.0, false, true},  // already at the full load
        {0.5, true, true},   // room both ways
        {0.1, true, false},  // at the floor
    };
    for (const auto& Case : Cases)
    {
        VlCap24Play::SetAlientoLoad(Game.get(), Case.Fraction);
        Open(Station::CuadroBuses);
        const int32_t Up = IndexOf("VURURIZ +10 %");
        const int32_t Down = IndexOf("VURURIZ −10 %");
        ASSERT_GE(Up, 0);
        ASSERT_GE(Down, 0);
        EXPECT_EQ(Panel().IsOptionEnabled(Up), Case.bUp) << Case.Fraction;
        EXPECT_EQ(Panel().IsOptionEnabled(Down), Case.bDown) << Case.Fraction;
    }
    // Carried out, a step changes the share shown.
    VlCap24Play::SetAlientoLoad(Game.get(), 0.5);
    Open(Station::CuadroBuses);
    Choose(IndexOf("VURURIZ +10 %"));
    EXPECT_NEAR(Service<UVlResourceSubsystem>()->GetAlientoLoadFraction(), 0.6, 1e-9);
    EXPECT_TRUE(Shows("VURURIZ al 60 %"));
}

TEST_F(VlStationPanel, FixingThePowerKeepsTheStationOpenToAdvanceTheSols)
{
    PlayTo("c24_09_potencia");
    Open(Station::CuadroBuses);
    Choose(IndexOf("Calentador de semillas"));
    ASSERT_EQ(VlCap24Play::GetLoadBus(Game.get(), "calentador"), 0);
    Choose(IndexOf("Fijar el reparto"));
    EXPECT_TRUE(HasFlag("c24_potencia_fijada"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_TRUE(Shows("Reparto fijado. Ahora, sol a sol."));
    ASSERT_EQ(IndexOf("Avanzar un sol (0 de 3 hechos)"), IndexOf("Avanzar un sol"));

    Choose(IndexOf("Avanzar un sol"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_TRUE(Shows("Sol 1 de 3: el calentador aguantó la noche."));
    EXPECT_GE(IndexOf("Avanzar un sol (1 de 3 hechos)"), 0);
}

TEST_F(VlStationPanel, TheBoxOpensOnItsStepThenTakesThreePhotographs)
{
    PlayTo("c24_03_caja");
    Open(Station::CajaCamaraControl);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Abrir la caja", "Cerrar"}));
    Choose(0);
    EXPECT_TRUE(HasFlag("c24_caja_abierta"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_TRUE(SameColour(TextWith("Solo hay espuma.").Colour, VlStyle::Warning));

    // The photographs are offered at once, one at a time.
    ASSERT_EQ(Labels().size(), 2u);
    EXPECT_EQ(Labels()[0], "Tomar la foto 1 de 3: La etiqueta de envío: «CÁMARA DE CONTROL», facturada.");
    EXPECT_TRUE(Panel().IsOptionEnabled(0));
    Choose(0);
    EXPECT_EQ(Labels()[0], "Tomar la foto 2 de 3: El interior: solo espuma, sin cámara de cultivo.");
    Tap(EKeys::Enter, 2);
    EXPECT_TRUE(HasFlag("c24_fotos_tomadas"));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Cerrar"}));
    for (const char* Line : {"Foto 1: La etiqueta", "Foto 2: El interior", "Foto 3: El sello"})
    {
        EXPECT_TRUE(SameColour(TextWith(Line).Colour, VlStyle::Positive)) << Line;
    }
    ExpectCloseAndKeysLast();
}

TEST_F(VlStationPanel, TheTaskBoardSendsTheChosenMemberOutAndCloses)
{
    PlayTo("c24_03_salida");
    Open(Station::TableroRecursos);
    ASSERT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_TRUE(Shows("Salida de 1.35 h: esclusa y traje, 320 m de ida y vuelta a 0.91 m/s"));
    const int32_t Lowest = IndexOf("← menos dosis acumulada");
    ASSERT_GE(Lowest, 0);
    EXPECT_GE(IndexOf("Ver el tablero completo"), 0);
    ExpectCloseAndKeysLast();

    Choose(Lowest);
    EXPECT_TRUE(HasFlag("c24_salida_elegida"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_NE(Hud()->StationFeedback.ToString().find("se prepara para salir."), std::string::npos);
}

TEST_F(VlStationPanel, TheMicroscopeNotesTheFrostOnlyOnItsStep)
{
    PlayTo("c24_02_autopsia");
    Open(Station::Microscopio);
    EXPECT_TRUE(Shows("Muestra de REVU: paredes celulares rotas por cristales de hielo."));
    EXPECT_EQ(Labels().front(), "Anotar en el registro: daño por congelación, no por perclorato");
    Choose(0);
    EXPECT_TRUE(HasFlag("c24_autopsia_hecha"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);

    // Later the growth chamber shows the same pictures with nothing to note.
    Open(Station::CamaraCultivoRevu);
    EXPECT_TRUE(Shows("Referencia: hojas amarillas y puntas de raíz necrosadas."));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Cerrar"}));
}

TEST_F(VlStationPanel, TheMessageGoesOutAndTheTerminalThenOffersToWorkWhileItTravels)
{
    PlayTo("c24_11_enviar");
    Open(Station::TerminalRegistro);
    EXPECT_TRUE(Shows("Retraso de ida hoy:"));
    Choose(IndexOf("Enviar: «Marte sí da de comer.»"));
    EXPECT_TRUE(HasFlag("c24_mensaje_enviado"));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_TRUE(Shows("llega a la Tierra en"));
    ASSERT_GT(VlCap24Play::GetSecondsUntilReply(Game.get()), 0.0);

    Choose(IndexOf("Cuidar el invernadero mientras viaja"));
    EXPECT_NE(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_EQ(Hud()->GetCurrentStation(), nullptr);
    EXPECT_LE(VlCap24Play::GetSecondsUntilReply(Game.get()), 0.0);
}

TEST_F(VlStationPanel, TheBackKeyClosesAndAStationWithNothingToDoSaysSo)
{
    PlayTo("c24_07_lavar");
    Open(Station::EscotillaA);
    EXPECT_TRUE(Shows("Nada que hacer aquí ahora."));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Cerrar"}));
    Tap(EKeys::Escape);
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_EQ(Hud()->GetCurrentStation(), nullptr);

    // The tray before its step: sowing shows, greyed.
    Open(Station::CharolaPapa);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Enterrar los tubérculos", "Cerrar"}));
    EXPECT_FALSE(Panel().IsOptionEnabled(0));
    Choose(1);
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
}
} // namespace
