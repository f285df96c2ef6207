#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VlCap24TestGame.h"

namespace
{
using VlCap24Play::GetStationIds;
namespace Station = VlNames::Station;

class Cap24PlayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Game.Start()); }

    // Plays to the beat; fails the test when it is not reached.
    void PlayTo(const char* BeatId) { ASSERT_TRUE(Game.SkipTo(BeatId)) << "stopped at " << Game.Beat().ToString(); }

    UGameInstance* GI() const { return Game.Game(); }

    FVlCap24Game Game;
};

TEST(Cap24Stations, TwelveStationsWithTitlesAndTheStepsHighlightKeys)
{
    const std::vector<FName> Ids = GetStationIds();
    ASSERT_EQ(Ids.size(), 12u);
    EXPECT_EQ(Ids.front(), FName("microscopio"));
    EXPECT_EQ(Ids.back(), FName("escotilla_b"));
    EXPECT_EQ(VlCap24Play::GetStationTitle(Station::CuadroBuses).ToString(), "Cuadro de buses · reparto de los 40 kW");
    EXPECT_EQ(VlCap24Play::GetStationTitle(Station::CajaCamaraControl).GetKey(), "TCaja");
    EXPECT_EQ(VlCap24Play::GetStationTitle(Station::CajaCamaraControl).GetNamespace(), "VlCap24Play");
    EXPECT_EQ(VlCap24Play::GetStationTitle("no_existe").ToString(), "no_existe");
    EXPECT_EQ(VlCap24Play::GetStationMeshKey(Station::TerminalRegistro),
              (std::vector<FName>{"RegistroRevu", "Consola"}));
    EXPECT_EQ(VlCap24Play::GetStationMeshKey(Station::TableroRecursos),
              (std::vector<FName>{"Tablero", "TableroTareas"}));
    EXPECT_TRUE(VlCap24Play::GetStationMeshKey(Station::EscotillaA).empty());
    EXPECT_TRUE(VlCap24Play::GetStationMeshKey("no_existe").empty());
}

TEST(Cap24Stations, WithoutAGameOrOutsideTheChapterOnlyTheBoardsCanBeLookedAt)
{
    for (const FName Id : GetStationIds())
    {
        const bool bBoard = Id == Station::TableroRecursos || Id == Station::CuadroBuses;
        EXPECT_EQ(VlCap24Play::GetStationPage(nullptr, Id), bBoard ? FName("info") : FName()) << Id.ToString();
    }
    FVlCap24Game Game;
    ASSERT_TRUE(Game.StartChapter(VlNames::Chapter::Cap12, EVlAcademicLevel::Cadete, 0.0));
    EXPECT_EQ(Game.Page(Station::CuadroBuses), "info");
    EXPECT_EQ(Game.Page(Station::Electrodo), "");
    EXPECT_FALSE(VlCap24Play::AutoPlayStep(Game.Game()));
    EXPECT_FALSE(VlCap24Play::SkipToBeat(nullptr, FName(), 10));
    EXPECT_EQ(VlCap24Play::GetSecondsUntilReply(nullptr), -1.0);
    EXPECT_EQ(VlCap24Play::GetEvaCrew(nullptr), EVlCrew::VavadRediv);
}

TEST_F(Cap24PlayTest, WithNoStepTheBoardShowsInfoAndTheBoxIsIdle)
{
    Game.Mission()->ClearStep();
    EXPECT_EQ(Game.Action(), "");
    EXPECT_EQ(Game.Page(Station::TableroRecursos), "info");
    EXPECT_EQ(Game.Page(Station::CajaCamaraControl), "");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::TableroRecursos).ToString(), "Mirar: Tablero del hábitat");
    EXPECT_TRUE(VlCap24Play::GetStationPrompt(GI(), Station::CajaCamaraControl).IsEmpty());
}

// What each station offers when the chapter has just entered a beat; stations not listed show their
// idle page (the boards and the terminal "info", the buses "buses", the others nothing).
TEST(Cap24Pages, EachBeatOffersItsStation)
{
    struct FCase
    {
        EVlAcademicLevel Level;
        const char* Beat;
        std::map<std::string, std::string> Differs;
    };
    const FCase Cases[] = {
        {EVlAcademicLevel::Explorador, "c24_01_tablero", {{"tablero_recursos", "tablero"}}},
        {EVlAcademicLevel::Explorador, "c24_02_autopsia", {{"microscopio", "microscopio"}, {"camara_cultivo_revu", "microscopio"}}},
        {EVlAcademicLevel::Explorador, "c24_02_reto_explorador", {{"microscopio", "reto"}, {"camara_cultivo_revu", "reto"}}},
        {EVlAcademicLevel::Explorador, "c24_03_salida", {{"tablero_recursos", "tablero_tareas"}}},
        {EVlAcademicLevel::Explorador, "c24_03_caja", {{"caja_camara_control", "abrir"}}},
        {EVlAcademicLevel::Explorador, "c24_03_fotos", {{"caja_camara_control", "foto"}}},
        {EVlAcademicLevel::Explorador, "c24_04_calibracion", {{"electrodo", "reto"}}},
        {EVlAcademicLevel::Explorador, "c24_06_revisar", {{"terminal_registro", "registro"}}},
        {EVlAcademicLevel::Explorador, "c24_07_lavar", {{"estacion_lavado", "lavar"}}},
        {EVlAcademicLevel::Explorador, "c24_08_sembrar", {{"charola_rabano", "sembrar"}, {"charola_papa", "sembrar"}}},
        {EVlAcademicLevel::Explorador, "c24_09_potencia", {{"cuadro_buses", "potencia"}}},
        {EVlAcademicLevel::Explorador, "c24_09_tres_soles", {{"cuadro_buses", "avanzar"}}},
        {EVlAcademicLevel::Explorador, "c24_11_enviar", {{"terminal_registro", "enviar"}}},
        {EVlAcademicLevel::Explorador, "c24_11_llega", {{"terminal_registro", "esperar_mensaje"}}},
        // The rover's-log challenge is a number to work out above the youngest level: no station shows it.
        {EVlAcademicLevel::Cadete, "c24_05_reto", {}},
    };
    const std::map<std::string, std::string> Idle = {
        {"microscopio", "info"},     {"electrodo", "info"},       {"camara_cultivo_revu", ""},
        {"terminal_registro", "info"}, {"estacion_lavado", ""},   {"caja_camara_control", ""},
        {"charola_rabano", ""},      {"charola_papa", ""},        {"cuadro_buses", "buses"},
        {"tablero_recursos", "info"}, {"escotilla_a", ""},        {"escotilla_b", ""},
    };
    for (const FCase& Case : Cases)
    {
        FVlCap24Game Game;
        ASSERT_TRUE(Game.Start(Case.Level));
        ASSERT_TRUE(Game.SkipTo(Case.Beat)) << Case.Beat << ": stopped at " << Game.Beat().ToString();
        std::map<std::string, std::string> Expected = Idle;
        for (const auto& [Id, Page] : Case.Differs)
        {
            Expected[Id] = Page;
        }
        EXPECT_EQ(Game.Pages(), Expected) << Case.Beat;
    }
}

TEST_F(Cap24PlayTest, PromptsFollowThePage)
{
    PlayTo("c24_04_calibracion");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::Electrodo).ToString(), "Medir con el electrodo");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::CuadroBuses).ToString(), "Abrir el cuadro de buses");
    PlayTo("c24_08_sembrar");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::CharolaRabano).ToString(), "Sembrar rábanos");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::CharolaPapa).ToString(), "Enterrar los tubérculos de papa");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::CharolaPapa).GetKey(), "PSembrarP");
}

TEST_F(Cap24PlayTest, BoardAndMicroscopeStepsCompleteThroughTheirActions)
{
    EXPECT_EQ(Game.Page(Station::TableroRecursos), "tablero");
    VlCap24Play::MarkBoardSeen(GI());
    EXPECT_EQ(Game.Page(Station::TableroRecursos), "info") << "the flag ends the offer at once";
    Game.Narrative()->Tick(0.0f);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_tablero_visto"));
    EXPECT_EQ(Game.Beat(), FName("c24_02_autopsia"));
    EXPECT_EQ(Game.Page(Station::Microscopio), "microscopio");
    VlCap24Play::MarkAutopsyDone(GI());
    Game.Narrative()->Tick(0.0f);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_autopsia_hecha"));
}

// Every station action outside its own step changes nothing and says no.
TEST_F(Cap24PlayTest, ActionsOutsideTheirStepAreRefused)
{
    ASSERT_EQ(Game.Action(), "tablero");
    const double Before = Game.Now();
    EXPECT_FALSE(VlCap24Play::FetchBox(GI()));
    EXPECT_EQ(VlCap24Play::TakePhoto(GI()), 0);
    EXPECT_FALSE(VlCap24Play::PickLogLine(GI(), 6));
    EXPECT_FALSE(VlCap24Play::ChooseWashes(GI(), 3));
    EXPECT_FALSE(VlCap24Play::SowTray(GI(), Station::CharolaRabano));
    EXPECT_FALSE(VlCap24Play::ConfirmPower(GI()));
    EXPECT_FALSE(VlCap24Play::SendMessage(GI()));
    EXPECT_FALSE(VlCap24Play::WaitForReply(GI()));
    EXPECT_FALSE(VlCap24Play::ChooseEva(GI(), EVlCrew::ZaraVadev, false));
    EXPECT_EQ(Game.Now(), Before);
    for (const char* Name : {"c24_caja_abierta", "c24_fotos", "c24_registro_revisado", "c24_registro_fallos",
                             "c24_lavados", "c24_sembrado_charola_rabano", "c24_potencia_fijada",
                             "c24_mensaje_enviado", "c24_quien_sale"})
    {
        EXPECT_FALSE(Game.Narrative()->HasVariable(Name)) << Name;
    }
    EXPECT_EQ(Game.Beat(), FName("c24_01_tablero"));
}

TEST_F(Cap24PlayTest, FetchingTheBoxTakesThePlannedHoursOutside)
{
    PlayTo("c24_03_caja");
    const EVlCrew Member = VlCap24Play::GetEvaCrew(GI());
    const double Hours = Game.Narrative()->GetNumber("c24_eva_horas", 0.0);
    ASSERT_GT(Hours, 1.0);
    const double DoseBefore = Game.Resources()->GetCrewDose(Member).Total_mSv;
    const double Before = Game.Now();
    ASSERT_TRUE(VlCap24Play::FetchBox(GI()));
    EXPECT_NEAR(Game.Now() - Before, Hours * 3600.0, 1e-6);
    const double Taken = Game.Narrative()->GetNumber("c24_eva_dosis_real", 0.0);
    EXPECT_GT(Taken, 0.0);
    EXPECT_NEAR(Game.Resources()->GetCrewDose(Member).Total_mSv - DoseBefore, Taken, 1e-5);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_caja_abierta"));
    EXPECT_FALSE(VlCap24Play::FetchBox(GI())) << "once";
}

TEST_F(Cap24PlayTest, ThreePhotographsCompleteTheStepAndAFourthChangesNothing)
{
    PlayTo("c24_03_fotos");
    ASSERT_EQ(VlCap24Play::GetPhotosRequired(), 3);
    EXPECT_EQ(VlCap24Play::TakePhoto(GI()), 1);
    EXPECT_EQ(VlCap24Play::TakePhoto(GI()), 2);
    EXPECT_FALSE(Game.Narrative()->HasFlag("c24_fotos_tomadas"));
    EXPECT_EQ(VlCap24Play::TakePhoto(GI()), 3);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_fotos_tomadas"));
    EXPECT_EQ(VlCap24Play::TakePhoto(GI()), 3);
    EXPECT_EQ(VlCap24Play::GetPhotosTaken(GI()), 3);
    EXPECT_EQ(VlCap24Play::GetPhotoCaption(1).ToString(), "El interior: solo espuma, sin cámara de cultivo.");
    EXPECT_EQ(VlCap24Play::GetPhotoCaption(7).GetKey(), "Foto2");
}

TEST_F(Cap24PlayTest, OnlyTheCutLineOfTheRoversLogCompletesTheReview)
{
    PlayTo("c24_06_revisar");
    int32_t Faulty = -1;
    const std::vector<std::string> Lines = VlCap24Play::GetRevuLogLines(Faulty);
    ASSERT_EQ(Lines.size(), 10u);
    ASSERT_EQ(Faulty, 6);
    EXPECT_EQ(Lines[6], "BUS C: DESCONECTADO 02:13–06:40");
    EXPECT_EQ(Lines[0].substr(0, 7), "18:40  ");
    EXPECT_FALSE(VlCap24Play::PickLogLine(GI(), 0));
    EXPECT_FALSE(VlCap24Play::PickLogLine(GI(), -3));
    EXPECT_EQ(VlCap24Play::GetLogMisses(GI()), 2);
    EXPECT_FALSE(Game.Narrative()->HasFlag("c24_registro_revisado"));
    EXPECT_TRUE(VlCap24Play::PickLogLine(GI(), 6));
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_registro_revisado"));
}

TEST(Cap24Washes, WashesAgainstTheSafePerchlorateLevel)
{
    struct FCase
    {
        int32_t Asked;
        int32_t Washes;
        double RemainingPct;
        bool bSafe;
        const char* Why;
    };
    const FCase Cases[] = {
        {-2, 0, 0.6, false, "a negative count washes nothing"},
        {0, 0, 0.6, false, "raw regolith: 6 mg/g"},
        {2, 2, 0.024, false, "two washes still leave it toxic"},
        {3, 3, 0.0048, true, "three is the fewest that make it safe"},
        {5, 5, 0.000192, true, "more is safe too"},
    };
    for (const FCase& Case : Cases)
    {
        const FVlWashResult Result = VlCap24Play::ComputeWashes(Case.Asked);
        EXPECT_EQ(Result.Washes, Case.Washes) << Case.Why;
        EXPECT_NEAR(Result.InitialPct, 0.6, 1e-12) << Case.Why;
        EXPECT_NEAR(Result.RemainingPct, Case.RemainingPct, 1e-6) << Case.Why;
        EXPECT_EQ(Result.bSafe, Case.bSafe) << Case.Why;
        EXPECT_EQ(Result.WashesNeeded, 3) << Case.Why;
    }
    const FVlWashResult Three = VlCap24Play::ComputeWashes(3);
    EXPECT_NEAR(Three.WaterUsed_L, 30.0, 1e-9);
    EXPECT_NEAR(Three.WaterRecovered_L, 29.4, 1e-9);
    EXPECT_NEAR(Three.WaterLost_L, 0.6, 1e-9);
    EXPECT_NEAR(Three.DistillHeat_kWh, 18.432, 1e-3);
}

TEST_F(Cap24PlayTest, TooFewWashesAreRefused)
{
    PlayTo("c24_07_lavar");
    EXPECT_FALSE(VlCap24Play::ChooseWashes(GI(), 2));
    EXPECT_FALSE(Game.Narrative()->HasVariable("c24_lavados"));
    EXPECT_TRUE(VlCap24Play::ChooseWashes(GI(), 3));
    EXPECT_EQ(Game.Narrative()->GetNumber("c24_lavados", 0.0), 3.0);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_lavados_elegidos"));
}

TEST_F(Cap24PlayTest, BothTraysSownOnceEach)
{
    PlayTo("c24_08_sembrar");
    EXPECT_TRUE(VlCap24Play::SowTray(GI(), Station::CharolaRabano));
    EXPECT_FALSE(VlCap24Play::SowTray(GI(), Station::CharolaRabano)) << "a tray is sown once";
    EXPECT_EQ(Game.Page(Station::CharolaRabano), "");
    EXPECT_EQ(Game.Page(Station::CharolaPapa), "sembrar");
    EXPECT_FALSE(Game.Narrative()->HasFlag("c24_siembra_lista"));
    EXPECT_TRUE(VlCap24Play::SowTray(GI(), Station::CharolaPapa));
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_siembra_lista"));
    EXPECT_TRUE(VlCap24Play::IsTraySown(GI(), Station::CharolaPapa));
}

TEST_F(Cap24PlayTest, TheMessageTravelsAndTheWaitDeliversIt)
{
    PlayTo("c24_11_enviar");
    EXPECT_EQ(VlCap24Play::GetSecondsUntilReply(GI()), -1.0);
    ASSERT_TRUE(VlCap24Play::SendMessage(GI()));
    Game.Narrative()->Tick(0.0f);
    EXPECT_EQ(Game.Page(Station::TerminalRegistro), "esperar_mensaje");
    EXPECT_EQ(VlCap24Play::GetStationPrompt(GI(), Station::TerminalRegistro).ToString(), "Ver el mensaje en vuelo");
    const double Seconds = VlCap24Play::GetSecondsUntilReply(GI());
    EXPECT_GT(Seconds, 0.0);
    const double Before = Game.Now();
    EXPECT_TRUE(VlCap24Play::WaitForReply(GI()));
    EXPECT_NEAR(Game.Now() - Before, Seconds + 0.5, 1e-6);
    EXPECT_TRUE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
    EXPECT_FALSE(VlCap24Play::WaitForReply(GI()));
    EXPECT_EQ(Game.Page(Station::TerminalRegistro), "info");
}

TEST_F(Cap24PlayTest, WaitStoppedShortOfTheArrivalIsNoSuccess)
{
    PlayTo("c24_11_llega");
    ASSERT_GT(VlCap24Play::GetSecondsUntilReply(GI()), 0.0);
    // A scheduled moment before the arrival cuts the advance there, and the listener stops it.
    Game.Clock()->ScheduleIn(1.0, "prueba_corte");
    const TUniqueObjectPtr<UVlAdvanceStopper> Stopper = NewObject<UVlAdvanceStopper>(nullptr);
    Stopper->Clock = Game.Clock();
    const FDelegateHandle Handle = Game.Clock()->OnAdvance.AddUObject(Stopper.get(), &UVlAdvanceStopper::Stop);
    EXPECT_FALSE(VlCap24Play::WaitForReply(GI()));
    EXPECT_FALSE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
    Game.Clock()->OnAdvance.Remove(Handle);
    EXPECT_TRUE(VlCap24Play::WaitForReply(GI()));
    EXPECT_TRUE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
}

TEST_F(Cap24PlayTest, NobodyChosenMeansVavadGoesOut)
{
    EXPECT_EQ(VlCap24Play::GetEvaCrew(GI()), EVlCrew::VavadRediv);
    Game.Narrative()->RecordDecision("c24_quien_sale", "nadie_conocido");
    EXPECT_EQ(VlCap24Play::GetEvaCrew(GI()), EVlCrew::VavadRediv);
    Game.Narrative()->RecordDecision("c24_quien_sale", "zara_vadev");
    EXPECT_EQ(VlCap24Play::GetEvaCrew(GI()), EVlCrew::ZaraVadev);
}
} // namespace
