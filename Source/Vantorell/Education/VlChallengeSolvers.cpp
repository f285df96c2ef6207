/*
 * Turns a variant and its drawn parameters into a gradable challenge. A caller gets a solver by
 * name from the registry and runs it on an instance whose Values and Seed are already set. The
 * numeric solvers compute the answer through the simulation's formulas, derive the typical wrong
 * answers from it or from the same inputs, and put intermediate figures back into Values. The two
 * pool solvers shuffle a copy of the pool with a stream seeded from the instance and append
 * options in that order, so an option's index identifies it in the expected answer.
 */
#include "Vantorell/Education/VlChallengeSolvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Platform/Core/StringUtil.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Sim/VlChem.h"
#include "Vantorell/Sim/VlComms.h"
#include "Vantorell/Sim/VlFood.h"
#include "Vantorell/Sim/VlInfo.h"
#include "Vantorell/Sim/VlMessageQueue.h"

namespace
{
// X band, the mission's link frequency.
constexpr double XBandGHz = 8.4;

// Washing lesson: the target residue and the share of perchlorate each wash removes.
constexpr double WashTargetPct = 0.01;
// Each wash leaves a fifth of the residue it finds. SolveLavados repeats the inverse, 1 / 0.8 =
// 1.25, as a literal, so the two must change together.
constexpr double WashRemovalFraction = 0.8;

// The message-ordering cards: at most six, each created in its own 13-minute slot.
constexpr std::size_t MaxQueueCards = 6;
constexpr int32_t QueueSlotMinutes = 13;

FName IndexedName(const char* Format, int32_t Index)
{
    return FName(VlString::Printf(Format, Index));
}

// Only the start of the kind is compared, ignoring case. An unknown or empty kind, as from a pool
// entry without a bar, becomes Personal instead of failing.
EVlMessagePriority PriorityFromKind(const std::string& Kind)
{
    if (VlString::StartsWithIgnoreCase(Kind, "Emerg"))
    {
        return EVlMessagePriority::Emergencia;
    }
    if (VlString::StartsWithIgnoreCase(Kind, "Tele"))
    {
        return EVlMessagePriority::Telemetria;
    }
    if (VlString::StartsWithIgnoreCase(Kind, "Cien"))
    {
        return EVlMessagePriority::Ciencia;
    }
    return EVlMessagePriority::Personal;
}
} // namespace

const VlChallengeSolvers::FRegistry& VlChallengeSolvers::GetRegistry()
{
    // A new solver needs an entry here, as the lookup and the name list read nothing else. The
    // search stops at the first match, so a repeated name would hide the later entry.
    static const FRegistry Registry = {
        {FName("apuntar_antena"), &SolveApuntarAntena},
        {FName("retraso_luz"), &SolveRetrasoLuz},
        {FName("ancho_haz"), &SolveAnchoHaz},
        {FName("presupuesto_enlace"), &SolvePresupuestoEnlace},
        {FName("cola_prioridad"), &SolveColaPrioridad},
        {FName("entropia"), &SolveEntropia},
        {FName("comparar_plantas"), &SolveCompararPlantas},
        {FName("unidades_mgg"), &SolveUnidadesMgg},
        {FName("lavados"), &SolveLavados},
        {FName("nernst"), &SolveNernst},
        {FName("curva_calibracion"), &SolveCurvaCalibracion},
    };
    return Registry;
}

FVlChallengeSolver VlChallengeSolvers::FindSolver(FName SolverName)
{
    for (const auto& [Name, Solver] : GetRegistry())
    {
        if (Name == SolverName)
        {
            return Solver;
        }
    }
    return nullptr;
}

std::vector<FName> VlChallengeSolvers::GetSolverNames()
{
    std::vector<FName> Names;
    for (const auto& Entry : GetRegistry())
    {
        Names.push_back(Entry.first);
    }
    return Names;
}

void VlChallengeSolvers::ShuffleOptions(std::vector<std::string>& Options, FRandomStream& Stream)
{
    // The signed index lets an empty list start at -1 and skip the loop. Each pass takes one draw
    // even when the element stays in place, so what a caller draws from the stream afterwards
    // depends on the list's length.
    for (int32_t I = static_cast<int32_t>(Options.size()) - 1; I >= 1; --I)
    {
        // The single-precision product could round up to I + 1 for very long lists; stay inside.
        const int32_t J = std::min(Stream.RandHelper(I + 1), I);
        if (I != J)
        {
            std::swap(Options[static_cast<std::size_t>(I)], Options[static_cast<std::size_t>(J)]);
        }
    }
}

std::pair<std::string, std::string> VlChallengeSolvers::SplitPoolEntry(const std::string& Entry)
{
    const std::size_t Bar = Entry.find('|');
    if (Bar == std::string::npos)
    {
        return {std::string(), Entry};
    }
    // Later bars stay in the shown text: "a|b|c" gives the kind "a" and the text "b|c".
    return {Entry.substr(0, Bar), Entry.substr(Bar + 1)};
}

bool VlChallengeSolvers::SolveApuntarAntena(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    // Beam width of a 1 m dish. Half of it becomes the tolerance, because a beam reaches half its
    // width to either side of its axis.
    const double BeamDeg = VlComms::BeamWidthDeg(XBandGHz, 1.0);
    Instance.ExpectedNumber = Instance.Values.Get("tierra_az", 0.0);
    Instance.ExpectedNumber2 = Instance.Values.Get("tierra_el", 0.0);
    Instance.Tolerance = BeamDeg * 0.5;
    Instance.Values.Set("haz_grados", BeamDeg);
    return true;
}

bool VlChallengeSolvers::SolveRetrasoLuz(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double DistanceMkm = Instance.Values.Get("distancia_mkm", 0.0);
    const double DistanceKm = DistanceMkm * 1.0e6;
    const double Expected = VlComms::OneWayDelaySeconds(DistanceKm);
    Instance.ExpectedNumber = Expected;
    Instance.Tolerance = Expected * 0.01;
    Instance.TypicalWrongAnswers.Set("ida_y_vuelta", VlComms::RoundTripDelaySeconds(DistanceKm));
    Instance.TypicalWrongAnswers.Set("en_minutos", Expected / 60.0);
    // The distance in millions of km taken as km.
    Instance.TypicalWrongAnswers.Set("sin_millones", VlComms::OneWayDelaySeconds(DistanceMkm));
    return true;
}

bool VlChallengeSolvers::SolveAnchoHaz(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double DiameterM = Instance.Values.Get("diametro_m", 1.0);
    const double Expected = VlComms::BeamWidthDeg(XBandGHz, DiameterM);
    Instance.ExpectedNumber = Expected;
    Instance.Tolerance = Expected * 0.03;
    Instance.Values.Set("lambda_cm", VlComms::WavelengthM(XBandGHz) * 100.0);
    // The second question exists only when an elevation is present; Find tells a missing one from
    // 0 degrees, which Get with a default could not. It has its own tolerance of half a beam,
    // since Tolerance is 3 % of the first answer.
    if (const double* EarthElevationDeg = Instance.Values.Find("tierra_el"))
    {
        Instance.ExpectedNumber2 = *EarthElevationDeg;
        Instance.Values.Set("tolerancia_2", Expected * 0.5);
    }
    // Beam width is proportional to wavelength, so a wavelength left in centimetres gives a result
    // 100 times too large.
    Instance.TypicalWrongAnswers.Set("lambda_en_cm", Expected * 100.0);
    Instance.TypicalWrongAnswers.Set("sin_70", Expected / 70.0);
    return true;
}

bool VlChallengeSolvers::SolvePresupuestoEnlace(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    FVlLinkBudgetInput Input;
    Input.TxPower_W = Instance.Values.Get("potencia_w", 100.0);
    Input.TxGain_dBi = VlComms::DishGainDbi(XBandGHz, 1.0, 0.6);
    Input.RxGain_dBi = VlComms::DishGainDbi(XBandGHz, 34.0, 0.69);
    Input.Distance_km = Instance.Values.Get("distancia_mkm", 235.0) * 1.0e6;
    Input.Frequency_GHz = XBandGHz;
    Input.NoiseTemperature_K = 25.0;
    Input.PointingError_deg = 0.0;
    Input.BeamWidth_deg = 2.5;
    Input.ExtraLoss_dB = 0.0;
    // The wrong answers below repeat the reserve and the margin as the literals 2.0 and 3.0, so a
    // change here must be made there too.
    Input.Reserve_dB = 2.0;
    Input.Margin_dB = 3.0;
    const FVlLinkBudget Budget = VlComms::ComputeLinkBudget(Input);

    const double ExpectedKbps = Budget.DataRate_bps / 1000.0;
    Instance.ExpectedNumber = ExpectedKbps;
    Instance.Tolerance = ExpectedKbps * 0.05;
    Instance.Values.Set("ganancia_tx_dbi", Input.TxGain_dBi);
    Instance.Values.Set("ganancia_rx_dbi", Input.RxGain_dBi);
    Instance.Values.Set("perdida_db", Budget.FreeSpaceLoss_dB);
    Instance.Values.Set("cno_dbhz", Budget.CarrierToNoise_dBHz);
    // Forgetting to take off the reserve and the margin (or only the margin) gives these rates.
    Instance.TypicalWrongAnswers.Set("sin_reservas", ExpectedKbps * std::pow(10.0, (3.0 + 2.0) / 10.0));
    // Decibels become a factor of 10^(dB / 10): 3 dB is about 2 and 5 dB about 3.16, so an
    // expected 100 kbps gives wrong answers near 200 and 316.
    Instance.TypicalWrongAnswers.Set("sin_margen", ExpectedKbps * std::pow(10.0, 3.0 / 10.0));
    return true;
}

bool VlChallengeSolvers::SolveColaPrioridad(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance)
{
    if (Variant.Pool.size() < 2)
    {
        return false;
    }
    // One stream serves the shuffle first and the minutes after it. Adding, removing or moving a
    // draw would change the cards a given seed produces.
    FRandomStream Stream(Instance.Seed);
    std::vector<std::string> Pool = Variant.Pool;
    ShuffleOptions(Pool, Stream);

    const std::size_t Count = std::min(MaxQueueCards, Pool.size());
    FVlMessageQueue Queue;
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        const int32_t I = static_cast<int32_t>(Index);
        const auto [Kind, Shown] = SplitPoolEntry(Pool[Index]);
        const EVlMessagePriority Priority = PriorityFromKind(Kind);
        const int32_t Rank = UVlTypesLibrary::PriorityRank(Priority);
        // With I = 2 and a draw of 5, the card is created in minute 13 * 2 + 5 = 31.
        const int32_t Minute = QueueSlotMinutes * I + Stream.RandHelper(QueueSlotMinutes);

        Instance.Options.push_back(FText::Format(
            NSLOCTEXT("VlChallenges", "Card", "{0} · {1} · creado en el minuto {2}"),
            UVlTypesLibrary::PriorityName(Priority), FText::AsCultureInvariant(Shown), Minute));
        Instance.Values.Set(IndexedName("prioridad_%d", I), Rank);
        Instance.Values.Set(IndexedName("minuto_%d", I), Minute);

        // The id is the card's index in Options, so the ids popped below are directly the expected
        // order. The queue gets the time in seconds.
        FVlQueueItem Item;
        Item.Id = I;
        Item.PriorityRank = static_cast<uint8_t>(Rank);
        Item.Time = Minute * 60.0;
        Queue.Push(Item);
    }

    FVlQueueItem Next;
    // The queue alone decides the order, so no ordering rule is repeated here. Ids are appended,
    // so ExpectedOrder has to be empty on entry.
    while (Queue.Pop(Next))
    {
        Instance.ExpectedOrder.push_back(Next.Id);
    }
    return true;
}

bool VlChallengeSolvers::SolveEntropia(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double Frequent = Instance.Values.Get("p_frecuente", 0.0);
    // The other three symbols share the remainder equally: 0.7 for the frequent one leaves 0.1
    // each and an entropy of about 1.357 bits, against 2 bits for four equal symbols.
    const double Rest = (1.0 - Frequent) / 3.0;
    Instance.ExpectedNumber = VlInfo::EntropyBits({Frequent, Rest, Rest, Rest});
    Instance.Tolerance = 0.02;
    Instance.Values.Set("p_resto", Rest);
    // Four symbols taken as equally likely.
    Instance.TypicalWrongAnswers.Set("dos_bits", VlInfo::EntropyBits({0.25, 0.25, 0.25, 0.25}));
    return true;
}

bool VlChallengeSolvers::SolveCompararPlantas(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance)
{
    if (Variant.Pool.size() < 2)
    {
        return false;
    }
    FRandomStream Stream(Instance.Seed);
    std::vector<std::string> Pool = Variant.Pool;
    ShuffleOptions(Pool, Stream);

    for (std::size_t Index = 0; Index < Pool.size(); ++Index)
    {
        const int32_t I = static_cast<int32_t>(Index);
        const auto [Key, Shown] = SplitPoolEntry(Pool[Index]);
        Instance.Options.push_back(FText::AsCultureInvariant(Shown));
        // This key marks the right option and stays out of the option's text. If several entries
        // carry it, the last one in shuffled order wins.
        if (VlString::EqualsIgnoreCase(Key, "congelada"))
        {
            Instance.ExpectedChoice = I;
        }
        Instance.Values.Set(FName(VlString::Printf("opcion_%d_%s", I, Key.c_str())), 1.0);
    }
    // Relies on ExpectedChoice being negative on entry: that is how a pool without the right key
    // is refused. The options have been added by then.
    return Instance.ExpectedChoice >= 0;
}

bool VlChallengeSolvers::SolveUnidadesMgg(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double MgPerGram = Instance.Values.Get("mgg", 0.0);
    // 1 mg/g is 0.1 %, so 5 mg/g gives 0.5; the two wrong answers are then 5 and 0.05.
    Instance.ExpectedNumber = VlChem::MgPerGramToPercent(MgPerGram);
    Instance.Tolerance = 0.005;
    Instance.TypicalWrongAnswers.Set("leido_como_porcentaje", MgPerGram);
    Instance.TypicalWrongAnswers.Set("entre_cien", MgPerGram * 0.01);
    return true;
}

bool VlChallengeSolvers::SolveLavados(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double InitialPct = Instance.Values.Get("inicial_pct", 0.0);
    // From 5 %, the residue falls to 1, 0.2, 0.04 and 0.008 %, which passes the 0.01 % target
    // after four washes. The linear mistake gives 4.99 * 1.25 / 5 = 1.2475, rounded up to 2.
    const int32_t Washes = VlFood::WashesNeeded(InitialPct, WashTargetPct, WashRemovalFraction);
    Instance.ExpectedNumber = Washes;
    Instance.Tolerance = 0.01;
    Instance.Values.Set("objetivo_pct", WashTargetPct);
    Instance.Values.Set("quita_pct", WashRemovalFraction * 100.0);
    Instance.Values.Set("queda_pct", VlFood::ResidueAfterWashes(InitialPct, Washes, WashRemovalFraction));
    // As if each wash removed 80 % of the initial amount, not of what is left.
    Instance.TypicalWrongAnswers.Set("resta_lineal", std::ceil((InitialPct - WashTargetPct) * 1.25 / InitialPct));
    Instance.TypicalWrongAnswers.Set("uno_menos", Washes - 1);
    return true;
}

bool VlChallengeSolvers::SolveNernst(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double TempC = Instance.Values.Get("temp_c", 0.0);
    Instance.ExpectedNumber = VlChem::NernstSlope_mV(TempC, 1);
    Instance.Tolerance = 0.2;
    // Both wrong answers use the same formula at another temperature. Subtracting 273.15 cancels
    // the conversion to kelvin, so 10 °C goes in as -263.15 and counts as 10 K.
    Instance.TypicalWrongAnswers.Set("siempre_25", VlChem::NernstSlope_mV(25.0, 1));
    // The Celsius number taken as kelvin.
    Instance.TypicalWrongAnswers.Set("celsius_como_kelvin", VlChem::NernstSlope_mV(TempC - 273.15, 1));
    return true;
}

bool VlChallengeSolvers::SolveCurvaCalibracion(const FVlChallengeVariant&, FVlChallengeInstance& Instance)
{
    const double SlopeMv = VlChem::NernstSlope_mV(Instance.Values.Get("temp_c", 25.0), 1);
    const double InterceptMv = Instance.Values.Get("intercepto_mv", 0.0);
    const double SampleMgPerGram = Instance.Values.Get("muestra_mgg", 0.0);
    // The negated comparison refuses NaN as well as zero and negative values.
    if (!(SampleMgPerGram > 0.0))
    {
        return false;
    }

    std::array<double, 3> LogConcentration{};
    std::array<double, 3> PotentialMv{};
    for (int32_t K = 0; K < 3; ++K)
    {
        const double* Standard = Instance.Values.Find(IndexedName("patron_%d_mgg", K));
        // All three standards are required. A refusal at a later one leaves the millivolt values
        // already stored for the earlier ones.
        if (Standard == nullptr || !(*Standard > 0.0))
        {
            return false;
        }
        // A standard of 0.1 mg/g has logarithm -1 and lies one slope above the intercept; one of
        // 10 mg/g lies one slope below.
        LogConcentration[K] = std::log10(*Standard);
        // The electrode's potential falls by the Nernst slope per tenfold concentration.
        PotentialMv[K] = InterceptMv - SlopeMv * LogConcentration[K];
        Instance.Values.Set(IndexedName("patron_%d_mv", K), PotentialMv[K]);
    }

    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(LogConcentration, PotentialMv);
    // Uses the same formula as the standards, so the sample lies on their line. An intercept of
    // 200 mV and a slope of 59.16 mV put 10 mg/g at 140.84 mV.
    const double SampleMv = InterceptMv - SlopeMv * std::log10(SampleMgPerGram);
    Instance.Values.Set("muestra_mv", SampleMv);

    const double Expected = VlChem::ConcentrationFromPotential(Fit, SampleMv);
    Instance.ExpectedNumber = Expected;
    Instance.Tolerance = Expected * 0.03;
    Instance.TypicalWrongAnswers.Set("en_porcentaje", VlChem::MgPerGramToPercent(Expected));
    return true;
}
