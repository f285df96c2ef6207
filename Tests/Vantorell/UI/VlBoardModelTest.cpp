// The habitat board, the final board and the recap built from the services of a running game.

#include "Vantorell/UI/VlBoardModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/World/VlCap24TestGame.h"

namespace
{
std::vector<std::string> Strings(const std::vector<FText>& Texts)
{
    std::vector<std::string> Out;
    for (const FText& Text : Texts)
    {
        Out.push_back(Text.ToString());
    }
    return Out;
}

bool AnyContains(const std::vector<FText>& Texts, std::string_view Part)
{
    return std::any_of(Texts.begin(), Texts.end(),
                       [Part](const FText& Text) { return Text.ToString().find(Part) != std::string::npos; });
}

const FVlBoardGroup* FindGroup(const FVlHabitatBoard& Board, std::string_view Title)
{
    for (const FVlBoardGroup& Group : Board.Groups)
    {
        if (Group.Title.ToString() == Title)
        {
            return &Group;
        }
    }
    return nullptr;
}

const FVlBoardRow* FindRow(const FVlBoardGroup& Group, std::string_view Label)
{
    for (const FVlBoardRow& Row : Group.Rows)
    {
        if (Row.Label.ToString() == Label)
        {
            return &Row;
        }
    }
    return nullptr;
}

class BoardModel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Game.Start()); }

    FVlHabitatBoard Board() const { return VlBoardModel::BuildHabitatBoard(Game.Game()); }
    const FVlBoardGroup& Group(const FVlHabitatBoard& Built, std::string_view Title) const
    {
        const FVlBoardGroup* Found = FindGroup(Built, Title);
        EXPECT_NE(Found, nullptr) << Title;
        static const FVlBoardGroup None;
        return Found != nullptr ? *Found : None;
    }

    FVlCap24Game Game;
};
} // namespace

TEST(BoardModelFormat, NumbersAreGroupedAndRoundHalfToEvenWithExactDigits)
{
    struct FCase
    {
        double Value;
        int32_t Decimals;
        const char* Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {1234567.891, 1, "1,234,567.9", "grouping with one digit"},
        {2.5, 0, "2", "half to even, down"},
        {3.5, 0, "4", "half to even, up"},
        {0.125, 2, "0.12", "an exact half keeps the even digit"},
        {7.0, 2, "7.00", "trailing zeros to the count"},
        {-0.001, 2, "0.00", "a rounded zero has no sign"},
        {12.0, -3, "12", "a negative count is none"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlBoardModel::FormatNumber(Case.Value, Case.Decimals).ToString(), Case.Expected) << Case.Why;
    }
    EXPECT_EQ(VlBoardModel::TrendGlyph(EVlTrend::Sube).ToString(), "▲");
    EXPECT_EQ(VlBoardModel::TrendGlyph(EVlTrend::Baja).ToString(), "▼");
    EXPECT_EQ(VlBoardModel::TrendGlyph(EVlTrend::Estable).ToString(), "■");
    EXPECT_EQ(VlBoardModel::TrendGlyph(static_cast<EVlTrend>(9)).ToString(), "■");
}

TEST_F(BoardModel, TheHabitatAtTheStartOfChapter24HasItsFiveGroups)
{
    const FVlHabitatBoard Built = Board();
    ASSERT_EQ(Built.Groups.size(), 5u);
    EXPECT_EQ(Built.Title.ToString(), Game.Clock()->GetClockText().ToString());
    EXPECT_EQ(Built.Groups[0].Title.ToString().rfind("Soporte", 0), 0u);
    EXPECT_EQ(Built.Groups[3].Title.ToString(), "Comida");
    EXPECT_EQ(Built.Groups[4].Title.ToString(), "Enlace con la Tierra");
    EXPECT_EQ(Built.Groups[1].Rows.size(), 7u) << "six crew doses and the space weather";
    EXPECT_EQ(Built.Groups[1].Rows.back().Label.ToString(), "Clima espacial (DONKI)");
    EXPECT_EQ(Built.Groups[2].Rows.front().Label.ToString(), "Reactor");
    for (const FVlBoardGroup& Each : Built.Groups)
    {
        for (const FVlBoardRow& Row : Each.Rows)
        {
            EXPECT_GE(Row.Fill, 0.0) << Row.Label.ToString();
            EXPECT_LE(Row.Fill, 1.0) << Row.Label.ToString();
        }
    }
    const std::vector<std::string> Summary = VlBoardModel::BuildBoardSummary(Game.Game());
    ASSERT_EQ(Summary.size(), 5u);
    EXPECT_EQ(Summary[3].rfind("Comida · Despensa ", 0), 0u) << Summary[3];
}

TEST_F(BoardModel, StockRowsShowTheirRatesNetSignAndSolsLeft)
{
    UVlResourceSubsystem& Resources = *Game.Resources();
    const FVlResourceSnapshot Oxygen = Resources.GetSnapshot(EVlResource::Oxigeno);
    const FVlBoardRow Row = VlBoardModel::FormatResourceRow(Resources, EVlResource::Oxigeno, 1);
    EXPECT_EQ(Row.Label.ToString(), Oxygen.DisplayName.ToString());
    EXPECT_EQ(Row.Value.ToString(), VlBoardModel::FormatNumber(Oxygen.Value, 1).ToString() + " " + Oxygen.Unit.ToString());
    const std::string Net = (Oxygen.NetPerSol >= 0 ? "+" : "\u2212") + VlBoardModel::FormatNumber(std::abs(Oxygen.NetPerSol), 1).ToString();
    EXPECT_EQ(Row.Rate.ToString(), "produce " + VlBoardModel::FormatNumber(Oxygen.ProductionPerSol, 1).ToString() +
                                       " · consume " + VlBoardModel::FormatNumber(Oxygen.ConsumptionPerSol, 1).ToString() +
                                       " · neto " + Net + " por sol");
    EXPECT_EQ(Row.Note.IsEmpty(), Oxygen.SolsRemaining >= 1e8) << "a note only for a stock that runs out";
    EXPECT_EQ(Row.Trend, Oxygen.Trend);

    // The food stock of the stranded crew runs out; a telepresence stock with nothing moving does not.
    const FVlBoardRow Food = VlBoardModel::FormatResourceRow(Resources, EVlResource::Comida, 0);
    EXPECT_NE(Food.Note.ToString().find("al ritmo actual dura "), std::string::npos) << Food.Note.ToString();
    const FVlResourceSnapshot Still = Resources.GetSnapshot(EVlResource::Integridad);
    if (Still.NetPerSol == 0.0)
    {
        const FVlBoardRow Steady = VlBoardModel::FormatResourceRow(Resources, EVlResource::Integridad, 2);
        EXPECT_NE(Steady.Rate.ToString().find("neto +0.00 por sol"), std::string::npos) << Steady.Rate.ToString();
        EXPECT_TRUE(Steady.Note.IsEmpty());
    }
}

TEST_F(BoardModel, HistoryHasOneValuePerClosedSol)
{
    EXPECT_TRUE(Board().Groups[0].Rows[0].History.empty());
    Game.Clock()->AdvanceBy(2.2 * UVlMissionClock::SecondsPerSol, FText::FromString("prueba"));
    const FVlBoardRow Oxygen = Board().Groups[0].Rows[0];
    const std::vector<FVlResourceHistoryEntry> History = Game.Resources()->GetHistory(EVlResource::Oxigeno);
    ASSERT_GE(History.size(), 2u);
    ASSERT_EQ(Oxygen.History.size(), History.size());
    EXPECT_EQ(Oxygen.History.back(), History.back().ValueAtEnd);
}

TEST_F(BoardModel, PowerRowsFollowTheLoadsAndTheReactor)
{
    UVlResourceSubsystem& Resources = *Game.Resources();
    Resources.SetLoadEnabled("comunicaciones", false);
    Resources.SetLoadEnabled("forja", false);
    FVlHabitatBoard Built = Board();
    const FVlBoardGroup& Power = Group(Built, "Energía");
    for (const FVlBoardRow& Row : Power.Rows)
    {
        EXPECT_EQ(Row.Label.ToString().find("orja"), std::string::npos) << "a switched-off forge has no row";
    }
    const FVlPowerLoad* Comms = nullptr;
    const std::vector<FVlPowerLoad> Loads = Resources.GetPowerLoads();
    for (const FVlPowerLoad& Load : Loads)
    {
        Comms = Load.Id == FName("comunicaciones") ? &Load : Comms;
    }
    ASSERT_NE(Comms, nullptr);
    const FVlBoardRow* Off = FindRow(Power, Comms->DisplayName.ToString());
    ASSERT_NE(Off, nullptr);
    EXPECT_NE(Off->Rate.ToString().find(" · apagada"), std::string::npos) << Off->Rate.ToString();
    EXPECT_EQ(Off->WarningLevel, EVlWarningLevel::Aviso);
    EXPECT_EQ(Off->Fill, 0.0) << "nothing granted to a load that is off";

    Resources.SetReactorOutput(1.0);
    Built = Board();
    const FVlBoardRow& Reactor = Group(Built, "Energía").Rows.front();
    EXPECT_EQ(Reactor.WarningLevel, EVlWarningLevel::Critico);
    EXPECT_EQ(Reactor.Fill, 1.0);
    EXPECT_TRUE(AnyContains(Built.Warnings, "Energía · Reactor: " + Reactor.Value.ToString()));
    bool bShedShown = false;
    for (const FVlBoardRow& Row : Group(Built, "Energía").Rows)
    {
        bShedShown |= Row.Rate.ToString().find(" · desconectada por falta de potencia") != std::string::npos;
    }
    EXPECT_TRUE(bShedShown) << "one kilowatt cannot feed every load";
}

TEST_F(BoardModel, DoseBarsFillTowardTheCareerLimit)
{
    const auto Check = [this] {
        const FVlHabitatBoard Built = Board();
        for (const FVlCrewDose& Dose : Game.Resources()->GetAllCrewDoses())
        {
            if (Dose.Crew == EVlCrew::DazireDiRizur || Dose.Crew == EVlCrew::Revu || Dose.Crew == EVlCrew::Ninguno)
            {
                continue; // Earth's voice and the rover have no dose row
            }
            const FVlBoardRow* Row = FindRow(Built.Groups[1], UVlTypesLibrary::CrewDisplayName(Dose.Crew).ToString());
            ASSERT_NE(Row, nullptr);
            EXPECT_NEAR(Row->Fill, std::min(Dose.Total_mSv / 600.0, 1.0), 1e-9);
            EXPECT_EQ(Row->Trend, EVlTrend::Sube);
            EXPECT_EQ(Row->WarningLevel, Dose.Level);
            EXPECT_EQ(Row->Value.ToString(), VlBoardModel::FormatNumber(Dose.Total_mSv, 1).ToString() + " mSv");
        }
    };
    Check();
    const EVlCrew Crew = EVlCrew::ZorudoZudoz;
    Game.Resources()->AddCrewDose(Crew, 700.0 - Game.Resources()->GetCrewDose(Crew).Total_mSv);
    const FVlHabitatBoard Built = Board();
    const FVlBoardRow* Row = FindRow(Built.Groups[1], UVlTypesLibrary::CrewDisplayName(Crew).ToString());
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->Fill, 1.0) << "past the limit the bar is full";
    EXPECT_NE(Row->WarningLevel, EVlWarningLevel::Normal) << "past the 600 mSv warning";
    Check();
}

TEST_F(BoardModel, ADownLinkIsAWarning)
{
    Game.Comms()->SetAntennaInstalled(false);
    Game.Comms()->SetRelayAvailable(false);
    const FVlHabitatBoard Built = Board();
    const FVlBoardRow& Link = Group(Built, "Enlace con la Tierra").Rows.front();
    EXPECT_EQ(Link.Label.ToString(), UVlTypesLibrary::LinkModeName(EVlLinkMode::SinEnlace).ToString());
    EXPECT_EQ(Link.WarningLevel, EVlWarningLevel::Aviso);
    EXPECT_EQ(Link.Fill, 0.0);
    EXPECT_TRUE(AnyContains(Built.Warnings, "Enlace con la Tierra · " + Link.Label.ToString()));
}

TEST(BoardModelServices, MissingServicesGiveTheNeutralBoard)
{
    EXPECT_TRUE(VlBoardModel::BuildHabitatBoard(nullptr).Groups.empty());
    EXPECT_TRUE(VlBoardModel::BuildHabitatBoard(nullptr).Title.IsEmpty());
    EXPECT_TRUE(VlBoardModel::BuildBoardSummary(nullptr).empty());

    FLogCapture Quiet(false);
    FTSTicker::GetCoreTicker().Reset();
    {
        // Resources and the clock alone: no space-weather row and no link group.
        TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
        Game->Init({UVlMissionClock::StaticClass(), UVlResourceSubsystem::StaticClass()});
        ASSERT_TRUE(GetResourceSubsystem(Game.get())->LoadScenario("cap24"));
        const FVlHabitatBoard Board = VlBoardModel::BuildHabitatBoard(Game.get());
        ASSERT_EQ(Board.Groups.size(), 4u);
        EXPECT_EQ(Board.Groups[1].Rows.size(), 6u);
        EXPECT_EQ(FindGroup(Board, "Enlace con la Tierra"), nullptr);

        // The clock alone gives the empty board.
        TUniqueObjectPtr<UGameInstance> ClockOnly = NewObject<UGameInstance>(nullptr);
        ClockOnly->Init({UVlMissionClock::StaticClass()});
        EXPECT_TRUE(VlBoardModel::BuildHabitatBoard(ClockOnly.get()).Groups.empty());
        const FVlFinalBoard Final = VlBoardModel::BuildFinalBoard(ClockOnly.get());
        EXPECT_TRUE(Final.Decisions.empty()) << "no story, no messages";
        EXPECT_EQ(Final.Learned.size(), 2u);
        ClockOnly->Shutdown();
        Game->Shutdown();
    }
    FTSTicker::GetCoreTicker().Reset();
}

TEST(BoardModelFinal, WithoutAGameTheFinalBoardStillThanksItsSources)
{
    const FVlFinalBoard Final = VlBoardModel::BuildFinalBoard(nullptr);
    EXPECT_EQ(Final.Title.ToString(), "Fin de la rebanada · Marte sí da de comer");
    EXPECT_TRUE(Final.Groups.empty());
    EXPECT_TRUE(Final.Decisions.empty());
    ASSERT_EQ(Final.Learned.size(), 2u) << "one per chapter page, at Cadete";
    EXPECT_EQ(Final.Learned[0].ToString().rfind("La antena y la espera: ", 0), 0u) << Final.Learned[0].ToString();
    EXPECT_NE(Final.Learned[0].ToString().find("acimut"), std::string::npos) << "the Cadete section";
    EXPECT_EQ(Final.Credits.size(), 10u);
    EXPECT_EQ(VlBoardModel::GetDataCredits().size(), 10u);
    EXPECT_EQ(VlBoardModel::GetStoryRecap().size(), 4u);
    EXPECT_TRUE(VlBoardModel::GetDataCredits()[8].IsEmpty());
}

TEST(BoardModelFinal, APlayedChapter24GivesItsDecisionsAndItsMessage)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start(EVlAcademicLevel::Ingeniero));
    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900)) << "stopped at " << Game.Beat().ToString();
    const FVlFinalBoard Final = VlBoardModel::BuildFinalBoard(Game.Game());
    EXPECT_EQ(Final.Groups.size(), 5u);
    const std::vector<std::string> Lines = Strings(Final.Decisions);
    ASSERT_EQ(Lines.size(), 4u) << ::testing::PrintToString(Lines);

    UVlNarrativeSubsystem& Story = *Game.Narrative();
    const FName Walker = Story.GetDecision("c24_quien_sale");
    ASSERT_FALSE(Walker.IsNone());
    EXPECT_EQ(Lines[0].rfind("Salió a buscar la caja: " + Story.GetCharacterName(Walker).ToString() + ", ", 0), 0u)
        << Lines[0];
    EXPECT_NE(Lines[0].find(VlBoardModel::FormatNumber(Story.GetNumber("c24_eva_dosis_real", -1.0), 3).ToString() +
                            " mSv."),
              std::string::npos)
        << Lines[0];
    EXPECT_EQ(Lines[1].rfind("Lavados del regolito: 3. Perclorato final ", 0), 0u) << Lines[1];
    EXPECT_NE(Lines[1].find("(meta 0.01 %)"), std::string::npos) << Lines[1];
    EXPECT_NE(Lines[1].find("costo del lavado en agua: 30 L"), std::string::npos) << Lines[1];
    EXPECT_EQ(Lines[2], "Calentador de las semillas en el bus A. Soles reiniciados porque la semilla murió de frío: 0.");
    EXPECT_EQ(Lines[3].rfind("«Marte sí da de comer.» tardó ", 0), 0u) << Lines[3];
    EXPECT_NE(Lines[3].find(" minutos en llegar a la Tierra."), std::string::npos);

    ASSERT_EQ(Final.Learned.size(), 2u);
    EXPECT_NE(Final.Learned[1].ToString().find("La dosis de la salida se estima"), std::string::npos)
        << "the engineer's part of the chapter-24 page: " << Final.Learned[1].ToString();
    EXPECT_TRUE(AnyContains(Final.Credits, "DONKI"));
    EXPECT_TRUE(AnyContains(Final.Credits, "Canadian Space Agency"));
    EXPECT_TRUE(AnyContains(Final.Credits, "IA"));
}

TEST(BoardModelFinal, TheStoryValuesAreReadAsTheChapterRecordsThem)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start(EVlAcademicLevel::Imposible));
    UVlNarrativeSubsystem& Story = *Game.Narrative();
    Story.RecordDecision("c24_quien_sale", "vavad_rediv");
    Story.RecordDecision("c24_cuando", "ESPERAR");
    Story.SetNumber("c24_eva_dosis_estimada", 0.1234);
    Story.SetNumber("c24_lavados", 2.7);
    Story.SetVariable("c24_reinicios", "no es un número");

    UVlCommsSubsystem& Comms = *Game.Comms();
    for (int32_t Copy = 0; Copy < 2; ++Copy)
    {
        Comms.QueueMessage(EVlMessagePriority::Ciencia, "vavad_rediv", "marte_si_da_de_comer",
                           FText::FromString("Resultado"), FText::FromString("Marte sí da de comer."), 1.0);
    }
    ASSERT_EQ(Comms.SendAll(), 2) << "the link at the chapter's start sends";
    Comms.QueueMessage(EVlMessagePriority::Ciencia, "vavad_rediv", "marte_si_da_de_comer", FText::FromString("Resultado"),
                       FText::FromString("Marte sí da de comer."), 1.0);

    const std::vector<std::string> Lines = Strings(VlBoardModel::BuildFinalBoard(Game.Game()).Decisions);
    ASSERT_EQ(Lines.size(), 5u) << ::testing::PrintToString(Lines);
    EXPECT_NE(Lines[0].find("después de esperar a que pasara el evento solar"), std::string::npos) << Lines[0];
    EXPECT_NE(Lines[0].find("Dosis de la salida: 0.123 mSv."), std::string::npos) << "the estimate stands in";
    EXPECT_EQ(Lines[1].rfind("Lavados del regolito: 2. ", 0), 0u) << Lines[1];
    EXPECT_NE(Lines[1].find("costo del lavado en agua: 27 L"), std::string::npos) << Lines[1];
    EXPECT_EQ(Lines[2], "Calentador de las semillas en el bus C. Soles reiniciados porque la semilla murió de frío: 0.");
    EXPECT_EQ(Lines[3].rfind("«Marte sí da de comer.» tardó ", 0), 0u);
    EXPECT_EQ(Lines[4].rfind("«Marte sí da de comer.» tardó ", 0), 0u) << "the unsent copy gives no line";

    Story.RecordDecision("c24_cuando", "ya");
    EXPECT_NE(VlBoardModel::BuildFinalBoard(Game.Game()).Decisions[0].ToString().find("en el momento"), std::string::npos);
}
