/*
 * Checks the challenge solvers one at a time, without the subsystem that normally starts them. A
 * test puts input values or a pool of "kind|text" entries into an instance or variant, runs a
 * solver on it, and reads back what the solver wrote: expected answer, tolerance, typical wrong
 * answers, options or order. Several tests then pass the finished instance to the grading code,
 * because a tolerance or a wrong answer only has meaning through how it is graded. Solvers that
 * shuffle or draw depend on the seed, so those tests set it first and run twice to prove the
 * result repeats.
 */
#include "Vantorell/Education/VlChallengeSolvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Vantorell/Education/VlChallengeGrading.h"

namespace
{
// Runs a solver, looked up by name, with an empty variant, so it can only work from Values. The
// checks are EXPECT rather than ASSERT because ASSERT needs a void function; an unknown name is
// therefore reported and the instance comes back holding just its inputs. Pass false for
// bExpectBuilds to require that the solver refuses.
FVlChallengeInstance Solved(FName Solver, std::initializer_list<std::pair<const char*, double>> Values, bool bExpectBuilds = true)
{
    FVlChallengeInstance Instance;
    for (const auto& [Name, Value] : Values)
    {
        Instance.Values.Set(Name, Value);
    }
    const FVlChallengeSolver Solve = VlChallengeSolvers::FindSolver(Solver);
    EXPECT_NE(Solve, nullptr) << Solver.ToString();
    if (Solve != nullptr)
    {
        EXPECT_EQ(Solve(FVlChallengeVariant(), Instance), bExpectBuilds) << Solver.ToString();
    }
    return Instance;
}

// Grades a number that must be wrong and returns the error name the grading wrote. If the number
// is accepted, the expectation here fails, so callers need values outside the solver's tolerance.
FName TypicalErrorOf(const FVlChallengeInstance& Instance, double Number)
{
    FVlChallengeAnswer Answer;
    Answer.Number = Number;
    FName Error;
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error));
    return Error;
}

FVlChallengeVariant PoolVariant(std::vector<std::string> Pool)
{
    FVlChallengeVariant Variant;
    Variant.Pool = std::move(Pool);
    return Variant;
}
} // namespace

// The names are compared as a sequence, so moving a solver within the registry fails this test
// just as adding or removing one does.
TEST(VlChallengeSolvers, RegistryHoldsTheElevenSolversInFillingOrder)
{
    const std::vector<FName> Expected = {"apuntar_antena", "retraso_luz",      "ancho_haz", "presupuesto_enlace",
                                         "cola_prioridad", "entropia",         "comparar_plantas",
                                         "unidades_mgg",   "lavados",          "nernst",    "curva_calibracion"};
    EXPECT_EQ(VlChallengeSolvers::GetSolverNames(), Expected);
    EXPECT_EQ(VlChallengeSolvers::FindSolver("no_existe"), nullptr);
    EXPECT_NE(VlChallengeSolvers::FindSolver("NERNST"), nullptr) << "names compare without case";
}

TEST(VlChallengeSolvers, NumericSolversGiveTheLessonsAnswers)
{
    // One row per solver: inputs, expected answer and allowed difference. A Within of 0.0 demands
    // the exact value, which suits the whole number of washes, while the link budget allows 6
    // either way.
    struct FCase
    {
        const char* Solver;
        std::vector<std::pair<const char*, double>> Values;
        double Expected;
        double Within;
        const char* Why;
    };
    // The light delay can be checked by hand: 235e9 m at about 299,792 km/s is 783.9 s, or 13.06
    // minutes. For the electrode, the 25 degree slope of 59.16 mV scales with absolute
    // temperature: 59.16 * 278.15 / 298.15 = 55.2.
    const std::vector<FCase> Cases = {
        {"retraso_luz", {{"distancia_mkm", 235}}, 783.9, 0.1, "235 million km take about 13 minutes"},
        {"ancho_haz", {{"diametro_m", 1}}, 2.498, 0.01, "a 1 m dish in X band"},
        {"presupuesto_enlace", {{"potencia_w", 100}, {"distancia_mkm", 235}}, 384.0, 6.0, "the base's link"},
        {"unidades_mgg", {{"mgg", 6}}, 0.6, 1e-12, "10 mg/g is 1 %"},
        {"lavados", {{"inicial_pct", 0.6}}, 3.0, 0.0, "0.6 % needs three washes"},
        {"nernst", {{"temp_c", 5}}, 55.2, 0.1, "a cold electrode"},
        {"entropia", {{"p_frecuente", 0.25}}, 2.0, 1e-12, "four equal symbols"},
    };
    for (const FCase& Case : Cases)
    {
        FVlChallengeInstance Instance;
        for (const auto& [Name, Value] : Case.Values)
        {
            Instance.Values.Set(Name, Value);
        }
        // A refusal stops the whole table, so ExpectedNumber is not read from an instance that was
        // not built.
        ASSERT_TRUE(VlChallengeSolvers::FindSolver(Case.Solver)(FVlChallengeVariant(), Instance)) << Case.Why;
        EXPECT_NEAR(Instance.ExpectedNumber, Case.Expected, Case.Within) << Case.Why;
    }
}

TEST(VlChallengeSolvers, TolerancesFollowEachLesson)
{
    // 7.839 is 1 % of the 783.9 s answer, whereas the unit and Nernst checks below expect the
    // fixed sizes 0.005 and 0.2.
    EXPECT_NEAR(Solved("retraso_luz", {{"distancia_mkm", 235}}).Tolerance, 7.839, 0.001);
    const FVlChallengeInstance Beam = Solved("ancho_haz", {{"diametro_m", 1}});
    EXPECT_NEAR(Beam.Tolerance, Beam.ExpectedNumber * 0.03, 1e-12);
    // A wavelength of 3.569 cm over a 1 m dish, times 70, gives the 2.498 degree beam expected in
    // the table above.
    EXPECT_NEAR(Beam.Values.Get("lambda_cm", 0), 3.569, 0.001);
    EXPECT_FALSE(Beam.Values.Contains("tolerancia_2")) << "no Earth elevation, no second number";
    EXPECT_DOUBLE_EQ(Solved("unidades_mgg", {{"mgg", 6}}).Tolerance, 0.005);
    EXPECT_DOUBLE_EQ(Solved("nernst", {{"temp_c", 5}}).Tolerance, 0.2);
}

TEST(VlChallengeSolvers, TypicalWrongAnswersNameTheMistake)
{
    // 783.9 is itself rounded, so recognising twice that value, or its sixtieth part, relies on
    // typical errors being matched with some slack and not by exact equality.
    EXPECT_EQ(TypicalErrorOf(Solved("retraso_luz", {{"distancia_mkm", 235}}), 2 * 783.9), FName("ida_y_vuelta"));
    EXPECT_EQ(TypicalErrorOf(Solved("retraso_luz", {{"distancia_mkm", 235}}), 783.9 / 60), FName("en_minutos"));
    // The right answer is 0.6 %. Giving 6 repeats the mg/g figure unchanged, and 0.06 is 6 divided
    // by 100 instead of by 10.
    EXPECT_EQ(TypicalErrorOf(Solved("unidades_mgg", {{"mgg", 6}}), 6), FName("leido_como_porcentaje"));
    EXPECT_EQ(TypicalErrorOf(Solved("unidades_mgg", {{"mgg", 6}}), 0.06), FName("entre_cien"));
    EXPECT_EQ(TypicalErrorOf(Solved("nernst", {{"temp_c", 5}}), 59.16), FName("siempre_25"));

    // Both mistakes of the washing lesson give 2; the one added first is reported.
    const FVlChallengeInstance Washes = Solved("lavados", {{"inicial_pct", 0.6}});
    EXPECT_DOUBLE_EQ(Washes.TypicalWrongAnswers.Get("resta_lineal", 0), 2.0);
    EXPECT_DOUBLE_EQ(Washes.TypicalWrongAnswers.Get("uno_menos", 0), 2.0);
    EXPECT_EQ(TypicalErrorOf(Washes, 2), FName("resta_lineal"));

    // With four equal symbols the true entropy is also 2 bits, so grading a 2 would accept it. The
    // stored entry is read directly for that reason, not through TypicalErrorOf.
    const FVlChallengeInstance Entropy = Solved("entropia", {{"p_frecuente", 0.25}});
    EXPECT_DOUBLE_EQ(Entropy.TypicalWrongAnswers.Get("dos_bits", 0), 2.0);
}

// The tolerance is half the beam: 2.498 / 2 = 1.249 degrees.
TEST(VlChallengeSolvers, AimIsGradedWithinHalfTheBeamOnTheSky)
{
    const FVlChallengeInstance Aim = Solved("apuntar_antena", {{"tierra_az", 80}, {"tierra_el", 10}});
    EXPECT_NEAR(Aim.Values.Get("haz_grados", 0), 2.498, 0.001);
    EXPECT_NEAR(Aim.Tolerance, 1.249, 0.001);

    FVlChallengeInstance Sky = Aim;
    Sky.Template = EVlChallengeTemplate::ApuntarAntena;
    FName Error;
    FVlChallengeAnswer Answer;
    // One degree of azimuth at 10 degrees of elevation spans about 0.985 degrees on the sky (cos
    // 10), inside the 1.249 allowed. The 10 degree miss below still spans about 9.85.
    Answer.Number = 81;
    Answer.Number2 = 10;
    EXPECT_TRUE(VlChallengeGrading::CheckAnswer(Sky, Answer, Error)) << "1 degree of azimuth at low elevation";
    Answer.Number = 90;
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Sky, Answer, Error)) << "10 degrees off";
}

// Supplying tierra_el is what adds a second expected number and its tolerancia_2; the tolerance
// test above shows the key is absent without it.
TEST(VlChallengeSolvers, BeamWidthWithEarthElevationChecksTheSecondNumber)
{
    const FVlChallengeInstance Beam = Solved("ancho_haz", {{"diametro_m", 1}, {"tierra_el", 30}});
    EXPECT_DOUBLE_EQ(Beam.ExpectedNumber2, 30);
    EXPECT_NEAR(Beam.Values.Get("tolerancia_2", 0), Beam.ExpectedNumber * 0.5, 1e-12);

    FVlChallengeAnswer Answer;
    // The first number is exact, so only the elevation decides. Half the beam is about 1.249: 30.5
    // is off by 0.5 and passes, 40 is off by 10 and fails under the name of the second number.
    Answer.Number = Beam.ExpectedNumber;
    Answer.Number2 = 30.5;
    FName Error;
    EXPECT_TRUE(VlChallengeGrading::CheckAnswer(Beam, Answer, Error));
    Answer.Number2 = 40;
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Beam, Answer, Error));
    EXPECT_EQ(Error, FName("elevacion"));
}

// The line is linear in log10 of the concentration. A 1 mg/g standard has logarithm 0 and sits at
// the 150 mV intercept; 0.1 mg/g lies one decade lower and reads about 209.16 mV, and 10 mg/g
// about 90.84.
TEST(VlChallengeSolvers, CalibrationReadsTheSampleBackFromTheLine)
{
    const FVlChallengeInstance Curve = Solved("curva_calibracion", {{"temp_c", 25},
                                                                    {"intercepto_mv", 150},
                                                                    {"patron_0_mgg", 0.1},
                                                                    {"patron_1_mgg", 1},
                                                                    {"patron_2_mgg", 10},
                                                                    {"muestra_mgg", 10}});
    EXPECT_NEAR(Curve.ExpectedNumber, 10.0, 1e-9) << "a sample equal to a standard";
    EXPECT_NEAR(Curve.Tolerance, 0.3, 1e-9);
    EXPECT_NEAR(Curve.Values.Get("patron_1_mv", 0), 150.0, 1e-9);
    EXPECT_NEAR(Curve.Values.Get("patron_0_mv", 0) - Curve.Values.Get("patron_1_mv", 0), 59.16, 0.01)
        << "the potential falls by the Nernst slope per decade";
    // The two fallbacks differ (0 and 1) so that the comparison cannot pass when both keys are
    // missing.
    EXPECT_NEAR(Curve.Values.Get("muestra_mv", 0), Curve.Values.Get("patron_2_mv", 1), 1e-9);
    EXPECT_NEAR(Curve.TypicalWrongAnswers.Get("en_porcentaje", 0), 1.0, 1e-9);
}

// A logarithm needs a positive concentration. The four calls cover a zero standard, an absent
// standard, a zero sample and an absent sample; an absent value must be refused just like a zero.
TEST(VlChallengeSolvers, CalibrationRefusesStandardsOrSamplesThatAreNotPositive)
{
    Solved("curva_calibracion", {{"patron_0_mgg", 0.1}, {"patron_1_mgg", 0}, {"patron_2_mgg", 10}, {"muestra_mgg", 2}},
           false);
    Solved("curva_calibracion", {{"patron_0_mgg", 0.1}, {"patron_2_mgg", 10}, {"muestra_mgg", 2}}, false);
    Solved("curva_calibracion", {{"patron_0_mgg", 0.1}, {"patron_1_mgg", 1}, {"patron_2_mgg", 10}, {"muestra_mgg", 0}},
           false);
    Solved("curva_calibracion", {{"patron_0_mgg", 0.1}, {"patron_1_mgg", 1}, {"patron_2_mgg", 10}}, false);
}

TEST(VlChallengeSolvers, ShuffleIsFixedBySeedAndKeepsTheElements)
{
    const std::vector<std::string> Pool = {"a", "b", "c", "d", "e", "f"};
    std::vector<std::string> First = Pool;
    std::vector<std::string> Again = Pool;
    FRandomStream StreamA(42);
    FRandomStream StreamB(42);
    VlChallengeSolvers::ShuffleOptions(First, StreamA);
    VlChallengeSolvers::ShuffleOptions(Again, StreamB);
    EXPECT_EQ(First, Again);
    // Pool is already in alphabetical order, so sorting the shuffled copy must give it back
    // exactly; a lost or repeated element would show here.
    std::vector<std::string> Sorted = First;
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_EQ(Sorted, Pool);

    // Seeds 1 to 10 leave out 42, the seed behind First. Two orders can still coincide by chance,
    // so up to two matches are tolerated.
    int32_t Reordered = 0;
    for (int32_t Seed = 1; Seed <= 10; ++Seed)
    {
        std::vector<std::string> Other = Pool;
        FRandomStream Stream(Seed);
        VlChallengeSolvers::ShuffleOptions(Other, Stream);
        Reordered += Other != First ? 1 : 0;
    }
    EXPECT_GE(Reordered, 8) << "other seeds usually give other orders";
}

TEST(VlChallengeSolvers, ShuffleSwapsWithTheDrawnIndex)
{
    // Two elements: one draw, j = floor(f * 2); element 1 moves only when j is 0.
    FRandomStream Probe(3);
    // Probe has the same seed as Stream, so it reveals in advance the fraction the shuffle will
    // draw. A fraction of 0.3 gives j = 0 and a swap; 0.7 gives j = 1 and the pair stays as it
    // was.
    const bool bSwap = Probe.GetFraction() < 0.5f;
    std::vector<std::string> Pair = {"x", "y"};
    FRandomStream Stream(3);
    VlChallengeSolvers::ShuffleOptions(Pair, Stream);
    EXPECT_EQ(Pair, bSwap ? std::vector<std::string>({"y", "x"}) : std::vector<std::string>({"x", "y"}));
}

TEST(VlChallengeSolvers, MessageQueueOrdersByPriorityThenCreation)
{
    FVlChallengeInstance Instance;
    Instance.Seed = 11;
    // Seven entries exceed the limit of six cards. Kinds appear in mixed case, and one is not
    // among the four used by the others.
    const FVlChallengeVariant Variant = PoolVariant({"Personal|saludo", "Ciencia|fotos", "Emergencia|fuga",
                                                     "Telemetria|baterias", "personal|cumple", "CIENCIA|viento",
                                                     "otra|sin prioridad"});
    ASSERT_TRUE(VlChallengeSolvers::SolveColaPrioridad(Variant, Instance));
    ASSERT_EQ(Instance.Options.size(), 6u) << "six cards at most";
    ASSERT_EQ(Instance.ExpectedOrder.size(), 6u);

    std::vector<double> Ranks;
    for (int32_t Card : Instance.ExpectedOrder)
    {
        const double Minute = Instance.Values.Get(FName("minuto_" + std::to_string(Card)), -1);
        // The minute ranges of the cards do not overlap: card 0 falls in 0 to 12, card 1 in 13 to
        // 25, and so on. A lower card index therefore means an earlier message, which the tie
        // check below depends on.
        EXPECT_GE(Minute, 13.0 * Card);
        EXPECT_LE(Minute, 13.0 * Card + 12);
        Ranks.push_back(Instance.Values.Get(FName("prioridad_" + std::to_string(Card)), -1));
    }
    // Ranks ascend, so a smaller number is sent sooner.
    EXPECT_TRUE(std::is_sorted(Ranks.begin(), Ranks.end()));
    for (std::size_t I = 1; I < Ranks.size(); ++I)
    {
        if (Ranks[I] == Ranks[I - 1])
        {
            EXPECT_LT(Instance.ExpectedOrder[I - 1], Instance.ExpectedOrder[I]) << "equal priority: earlier card first";
        }
    }

    FVlChallengeInstance Again;
    Again.Seed = 11;
    ASSERT_TRUE(VlChallengeSolvers::SolveColaPrioridad(Variant, Again));
    EXPECT_EQ(Again.ExpectedOrder, Instance.ExpectedOrder);
    // Equal sizes must be certain before the loop, which indexes both lists with one counter.
    ASSERT_EQ(Again.Options.size(), Instance.Options.size());
    for (std::size_t I = 0; I < Again.Options.size(); ++I)
    {
        EXPECT_EQ(Again.Options[I].ToString(), Instance.Options[I].ToString());
    }
}

TEST(VlChallengeSolvers, MessageCardShowsPriorityTextAndMinute)
{
    FVlChallengeInstance Instance;
    Instance.Seed = 5;
    // Both entries share a kind, so card 0 starts with the same priority text whichever one the
    // shuffle puts there.
    ASSERT_TRUE(VlChallengeSolvers::SolveColaPrioridad(PoolVariant({"Emergencia|fuga", "Emergencia|humo"}), Instance));
    const std::string Card = Instance.Options[0].ToString();
    // The minute is stored as a double; without the cast std::to_string would print decimals that
    // the card text does not have.
    const std::string Minute = std::to_string(static_cast<int32_t>(Instance.Values.Get("minuto_0", -1)));
    EXPECT_EQ(Card.rfind("Emergencia · ", 0), 0u) << Card;
    EXPECT_NE(Card.find(" · creado en el minuto " + Minute), std::string::npos) << Card;
}

TEST(VlChallengeSolvers, PlantComparisonExpectsTheFrozenPlant)
{
    FVlChallengeInstance Instance;
    Instance.Seed = 9;
    const FVlChallengeVariant Variant = PoolVariant({"perclorato|amarilla", "Congelada|paredes rotas", "sana|verde"});
    ASSERT_TRUE(VlChallengeSolvers::SolveCompararPlantas(Variant, Instance));
    ASSERT_EQ(Instance.Options.size(), 3u);
    // ExpectedChoice indexes the options after shuffling. It has to be non-negative here, because
    // the cast below would turn a negative value into a huge index.
    ASSERT_GE(Instance.ExpectedChoice, 0);
    EXPECT_EQ(Instance.Options[static_cast<std::size_t>(Instance.ExpectedChoice)].ToString(), "paredes rotas");
    EXPECT_DOUBLE_EQ(
        Instance.Values.Get(FName("opcion_" + std::to_string(Instance.ExpectedChoice) + "_Congelada"), 0), 1.0);

    FVlChallengeInstance Again;
    Again.Seed = 9;
    ASSERT_TRUE(VlChallengeSolvers::SolveCompararPlantas(Variant, Again));
    EXPECT_EQ(Again.ExpectedChoice, Instance.ExpectedChoice);
}

// Each refusal has its own cause. The first two pools hold a single entry, the second of them a
// frozen plant, so the count is what fails; the last has two plants but none frozen, so no choice
// could be correct.
TEST(VlChallengeSolvers, OptionSolversNeedEnoughMaterial)
{
    FVlChallengeInstance Instance;
    EXPECT_FALSE(VlChallengeSolvers::SolveColaPrioridad(PoolVariant({"Emergencia|sola"}), Instance));
    EXPECT_FALSE(VlChallengeSolvers::SolveCompararPlantas(PoolVariant({"congelada|sola"}), Instance));
    FVlChallengeInstance NoFrozen;
    EXPECT_FALSE(VlChallengeSolvers::SolveCompararPlantas(PoolVariant({"sana|verde", "seca|arrugada"}), NoFrozen));
}

// The split happens at the first bar only, so the text part may contain bars of its own.
TEST(VlChallengeSolvers, PoolEntryWithoutBarHasNoKind)
{
    EXPECT_EQ(VlChallengeSolvers::SplitPoolEntry("texto suelto"), std::make_pair(std::string(), std::string("texto suelto")));
    EXPECT_EQ(VlChallengeSolvers::SplitPoolEntry("a|b|c"), std::make_pair(std::string("a"), std::string("b|c")));
}
