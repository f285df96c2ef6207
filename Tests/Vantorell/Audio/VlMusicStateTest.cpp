/*
 * Checks the VlMusic rules as plain functions: which track and offset a state has, how one state
 * passes into another, when a change may start, and which story beats and cues ask for a state.
 * The tests share no fixture and feed in ordinary values, so a rule can be checked without a world
 * or a director. The larger rule sets are tables of rows with a Why text, and a new rule usually
 * means a new row.
 */
#include "Vantorell/Audio/VlMusicState.h"

#include <gtest/gtest.h>

using S = EVlMusicState;
using Q = EVlMusicQuantize;

TEST(VlMusicState, StatesNameTheirTrackAndOffset)
{
    EXPECT_EQ(VlMusic::GetMusicTrack(S::Apuntar), FName("MUS_Alba_Azul"));
    EXPECT_FLOAT_EQ(VlMusic::GetMusicStateOffsetDb(S::Apuntar), -4.0f);
    EXPECT_EQ(VlMusic::GetMusicTrack(S::Correo), FName("MUS_Espera_Tierra_2"));
    EXPECT_FLOAT_EQ(VlMusic::GetMusicStateOffsetDb(S::Correo), -3.0f);
    EXPECT_TRUE(VlMusic::GetMusicTrack(S::Laboratorio).IsNone());
    EXPECT_TRUE(VlMusic::GetMusicTrack(S::Silencio).IsNone());
    EXPECT_EQ(VlMusic::GetUnderDialogueTrack(S::Respuesta), FName("MUS_Respuesta_Tierra_BajoDialogo"));
    EXPECT_EQ(VlMusic::GetMusicStateName(S::Espera3), "Espera3");
    // 40 is outside the known states. The name falls back to "?" and the track to None, so a bad
    // value is silent rather than fatal.
    EXPECT_EQ(VlMusic::GetMusicStateName(static_cast<S>(40)), "?");
    EXPECT_TRUE(VlMusic::GetMusicTrack(static_cast<S>(40)).IsNone());
}

TEST(VlMusicState, TransitionRuleFollowsTheStatesInvolved)
{
    struct FCase
    {
        S From;
        S To;
        Q Quantize;
        float FadeOut;
        float FadeIn;
        // In these rows it is true exactly when Quantize is NextCycle or TrackEnd, even for
        // Respuesta to Silencio, where both fades are 0.
        bool bEqualPower;
        const char* Why;
    };
    // Where two rules meet, the rows fix which one wins. Laboratorio to Correo crosses over 10 s
    // on the next cycle, but Respuesta to Correo waits for the track's end with no fade-out, so
    // the rule for leaving Respuesta comes before the one for entering Correo.
    const FCase Cases[] = {
        {S::Silencio, S::Menu, Q::None, 2, 1, false, "title fades in"},
        {S::Menu, S::Exploracion, Q::None, 2, 0, false, "leaving the menu"},
        {S::Exploracion, S::Alba, Q::NextCycle, 10, 10, true, "roaming tracks cross on a cycle"},
        {S::Alba, S::Apuntar, Q::None, 0, 0, false, "same track, only the offset changes"},
        {S::Apuntar, S::Espera1, Q::NextCycle, 10, 10, true, "into the wait"},
        {S::Espera1, S::Espera2, Q::NextCycle, 10, 10, true, "wait steps"},
        {S::Espera3, S::Respuesta, Q::None, 0.5f, 0, false, "the answer cuts in"},
        {S::Respuesta, S::Correo, Q::TrackEnd, 0, 10, true, "the answer plays out"},
        {S::Respuesta, S::Silencio, Q::TrackEnd, 0, 0, true, "the answer plays out"},
        {S::Correo, S::Silencio, Q::None, 4, 0, false, "mail fades"},
        {S::Laboratorio, S::PrimerBrote, Q::None, 2, 0, false, "default"},
        {S::PrimerBrote, S::Silencio, Q::PhrasePoint, 1, 0, false, "the last track ends on a cut point"},
        {S::Espera2, S::Correo, Q::NextCycle, 10, 10, true, "mail is no roaming state, even on the same track"},
        {S::Laboratorio, S::Correo, Q::NextCycle, 10, 10, true, "into the mail"},
        {S::Exploracion, S::Laboratorio, Q::None, 4, 0, false, "fading to the lab"},
        {S::Alba, S::Alba, Q::None, 0, 0, false, "no change"},
    };
    for (const FCase& Case : Cases)
    {
        const FVlMusicTransition T = VlMusic::GetMusicTransition(Case.From, Case.To);
        EXPECT_EQ(T.Quantize, Case.Quantize) << Case.Why;
        EXPECT_FLOAT_EQ(T.FadeOutSeconds, Case.FadeOut) << Case.Why;
        EXPECT_FLOAT_EQ(T.FadeInSeconds, Case.FadeIn) << Case.Why;
        EXPECT_EQ(T.bEqualPower, Case.bEqualPower) << Case.Why;
    }
}

TEST(VlMusicState, QuantisedChangesSnapToTheTrackGrid)
{
    struct FCase
    {
        Q Quantize;
        const char* Track;
        double Elapsed;
        // A position on the track's own time line in seconds, not a delay: 13.2 gives 20.0, not
        // 6.8.
        double Expected;
        const char* Why;
    };
    // The cycle is 10 s long. Without a tolerance, 30.000001 would round up to 40 and the change
    // would come a whole cycle late; with it the result may lie a hair before Elapsed.
    const FCase Cases[] = {
        {Q::NextCycle, "MUS_Zorudo_Exploracion_Base", 13.2, 20.0, "next 10 s line"},
        {Q::NextCycle, "MUS_Zorudo_Exploracion_Base", 30.0, 30.0, "on a line already"},
        {Q::NextCycle, "MUS_Zorudo_Exploracion_Base", 30.000001, 30.0, "a hair past a line counts as on it"},
        {Q::PhrasePoint, "MUS_Vavad_PrimerBrote", 25.0, 40.0, "next cut point"},
        {Q::PhrasePoint, "MUS_Vavad_PrimerBrote", 90.0, 108.0, "past the last cut the track ends by itself"},
        {Q::TrackEnd, "MUS_Respuesta_Tierra", 12.0, 60.0, "a one-shot track's end"},
        {Q::TrackEnd, "MUS_Alba_Azul", 12.0, 20.0, "a looping track changes on a cycle"},
        {Q::TrackEnd, "MUS_Nada", 12.0, 12.0, "no row: now"},
        {Q::None, "MUS_Alba_Azul", 12.5, 12.5, "unquantised"},
    };
    for (const FCase& Case : Cases)
    {
        // The 1e-9 tolerance is finer than the 1e-6 overshoot in the third row, so returning
        // Elapsed unchanged would fail there.
        EXPECT_NEAR(VlMusic::QuantizeMusicStart(Case.Quantize, Case.Track, Case.Elapsed), Case.Expected, 1e-9) << Case.Why;
    }
}

TEST(VlMusicState, WaitStageIsTheQuarterOfTheJourney)
{
    // A fraction of 0.3 lies in the second quarter, so it is stage 2. A boundary belongs to the
    // later stage (0.25 gives 2, 0.5 gives 3), and fractions outside 0 to 1 are held to stages 1
    // and 4.
    const std::pair<double, int32_t> Cases[] = {{0.0, 1}, {0.3, 2}, {0.6, 3}, {0.99, 4}, {1.5, 4}, {-0.2, 1}, {0.25, 2}, {0.5, 3}};
    for (const auto& [Fraction, Stage] : Cases)
    {
        EXPECT_EQ(VlMusic::GetWaitStage(Fraction), Stage) << Fraction;
    }
}

TEST(VlMusicState, TensionLayerRisesAsOxygenFallsWithHysteresis)
{
    EXPECT_NEAR(VlMusic::TensionLayerDb(0.2), -12.0, 0.01);
    EXPECT_NEAR(VlMusic::TensionLayerDb(0.1), 0.0, 0.01);
    // Halfway between the two ends gives half the decibels, so the ramp is linear in dB; a ramp in
    // amplitude would give about -4.1 here.
    EXPECT_NEAR(VlMusic::TensionLayerDb(0.15), -6.0, 0.01);
    // The first argument is the previous answer. Low oxygen sets in between 0.21 and 0.19 but
    // clears between 0.24 and 0.26, so a level wavering around 0.2 does not switch the layer on
    // and off.
    EXPECT_FALSE(VlMusic::IsOxygenLow(false, 0.21));
    EXPECT_TRUE(VlMusic::IsOxygenLow(false, 0.19));
    EXPECT_TRUE(VlMusic::IsOxygenLow(true, 0.24));
    EXPECT_FALSE(VlMusic::IsOxygenLow(true, 0.26));
}

TEST(VlMusicState, BeatsAndCuesAskForStates)
{
    // An unknown beat gives nullopt, which asks for no change; that differs from Silencio, which
    // asks for the music to stop. The upper-case row shows that case is ignored.
    const std::pair<const char*, std::optional<S>> Beats[] = {
        {"c12_00_visor", S::Exploracion},   {"c12_06_contemplar", S::Alba},
        {"c12_08_enviar", S::Apuntar},      {"c12_08_espera", S::Espera1},
        {"C12_10_RESPUESTA", S::Respuesta}, {"c12_12_fin", S::Silencio},
        {"c24_10_brote", S::PrimerBrote},   {"c24_03_tablero", S::Laboratorio},
        {"otro", std::nullopt},
    };
    for (const auto& [Beat, State] : Beats)
    {
        EXPECT_EQ(VlMusic::GetBeatMusicState(Beat), State) << Beat;
    }
    EXPECT_EQ(VlMusic::GetCueMusicState("Music", "tema_zorudo"), S::Exploracion);
    EXPECT_EQ(VlMusic::GetCueMusicState("music", "Llamada_Ecos"), S::Espera1);
    EXPECT_EQ(VlMusic::GetCueMusicState("Music", "tema_vavad"), S::PrimerBrote);
    EXPECT_EQ(VlMusic::GetCueMusicState("Cut", "tierra_control"), S::Respuesta);
    // The name counts together with its kind: tema_zorudo is known under Music but asks for
    // nothing under Cut.
    EXPECT_EQ(VlMusic::GetCueMusicState("Cut", "tema_zorudo"), std::nullopt);
    EXPECT_EQ(VlMusic::GetCueMusicState("Music", "nada"), std::nullopt);
}
