/*
 * Checks the audio director through short scripts: a test calls a handler or broadcasts on one of
 * the game's services, moves the director on with Run and reads what it decided. Layers, cue
 * volumes, ducking and the list of requested cues can be read without any sound output. Tests that
 * call WithOutput also look at the recorded voices, which show what reached the output. Where no
 * Run stands between an action and its check, the effect has to be immediate, so an added tick
 * would weaken the test. Times add up within a test, because one director lives through all its
 * Run calls.
 */
#include "VlAudioTestWorld.h"

#include "Vantorell/Core/VlCommsMessage.h"
#include "Vantorell/Education/VlChallengeInstance.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/VlMissionStep.h"

#include <cmath>

namespace
{
const FName Title("MUS_LaVentana_Titulo");
const FName Exploration("MUS_Zorudo_Exploracion_Base");
const FName TensionTrack("MUS_Tension_Capa");
const FName Dawn("MUS_Alba_Azul");
const FName Answer("MUS_Respuesta_Tierra");
const FName AnswerUnderDialogue("MUS_Respuesta_Tierra_BajoDialogo");
const FName WaitTwo("MUS_Espera_Tierra_2");
const FName SlowTracks("SFX_REVU_Orugas_Lento_Loop");
const FName FastTracks("SFX_REVU_Orugas_Rapido_Loop");
const FName AntennaMotor("SFX_Antena_Motor_Loop");
} // namespace

// ----- Mix

TEST_F(VlAudioDirectorTest, BusVolumesFollowTheSettingsAtOnce)
{
    // Music and an effect loop are started together because they hang on different sliders: after
    // the change the music reads 0.5 × 0.5 = 0.25 and the loop 0.5 × 1.0 = 0.5.
    Director->SetMusicState(EVlMusicState::Exploracion);
    Director->StartLoop("SFX_Agua_Lavado_Loop");
    EXPECT_FLOAT_EQ(Director->GetCueVolume(Exploration), 1.0f);
    Game->Settings()->SetVolumes(0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(Director->GetCueVolume(Exploration), 0.25f);
    EXPECT_FLOAT_EQ(Director->GetCueVolume("SFX_Agua_Lavado_Loop"), 0.5f);
    // A cue without a layer reads -1, which keeps it apart from a layer that is present but silent
    // at 0.
    EXPECT_FLOAT_EQ(Director->GetCueVolume("SFX_Nada"), -1.0f);
}

// The duck must be fully down 0.2 s after the line starts and fully released 0.7 s after it ends.
// Broadcasting on the narrative's own delegates also proves that the director is bound to them.
TEST_F(VlAudioDirectorTest, DialogueDucksTheMusicByFourDecibels)
{
    Game->Narrative()->OnLineStarted.Broadcast(FVlDialogueLine{});
    Run(0.2);
    EXPECT_NEAR(Director->GetDuckingDb(), -4.0f, 0.01f);
    Game->Narrative()->OnLineFinished.Broadcast(FVlDialogueLine{});
    Run(0.7);
    EXPECT_FLOAT_EQ(Director->GetDuckingDb(), 0.0f);
}

// If the director missed such a cut, the music would stay four decibels down after the speaker has
// gone.
TEST_F(VlAudioDirectorTest, LineCutByAChapterStartOrALoadEndsItsDuck)
{
    // Saved before any line is queued, so the second case has a slot to load.
    ASSERT_TRUE(Game->Save()->SaveToSlot("VlRanura1"));
    struct FCase
    {
        const char* Why;
        // Lambdas without captures convert to this plain function pointer. A failed ASSERT inside
        // one leaves only that lambda, so the checks after the cut still run.
        void (*Cut)(FVlChapterGame&);
    };
    const FCase Cases[] = {
        {"a chapter start", [](FVlChapterGame& Cutting) { ASSERT_TRUE(Cutting.Narrative()->StartChapter("cap12")); }},
        {"a load", [](FVlChapterGame& Cutting) { ASSERT_TRUE(Cutting.Save()->LoadFromSlot("VlRanura1")); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        FVlDialogueLine Line;
        Line.SpeakerId = "zara_vadev";
        Line.Text = FText::FromString("Una línea que nadie termina de oír.");
        Line.LineKey = "linea_cortada";
        // Queued through the narrative instead of broadcast bare, because the cut needs a line in
        // progress. Run ticks the director alone, so the passing seconds do not bring the line to
        // its end.
        Game->Narrative()->EnqueueLine(Line);
        Run(0.2);
        ASSERT_NEAR(Director->GetDuckingDb(), -4.0f, 0.01f);
        Case.Cut(*Game);
        Run(0.7);
        EXPECT_FLOAT_EQ(Director->GetDuckingDb(), 0.0f);
        // Tells a cut from a normal finish: the duck has ended, yet the line must not count as
        // heard.
        EXPECT_FALSE(Game->Narrative()->HasHeardLine("linea_cortada")) << "the story saves no line as heard";
    }
}

TEST_F(VlAudioDirectorTest, StingerDucksTheMusicForOneAndAHalfSeconds)
{
    // Checked at 0.5 s, while the duck holds, and at 2.2 s, which leaves 0.7 s after the one and a
    // half seconds for the release.
    Director->PlayStinger("STG_RetoSuperado");
    Run(0.5);
    EXPECT_NEAR(Director->GetDuckingDb(), -3.0f, 0.01f);
    Run(1.7);
    EXPECT_FLOAT_EQ(Director->GetDuckingDb(), 0.0f);
}

TEST_F(VlAudioDirectorTest, UnderDialogueTrackTakesOverWhileSomebodySpeaks)
{
    // Both versions of the answer start together, the one for dialogue at zero, so the change is a
    // crossfade between running layers and neither track has to start late.
    Director->SetMusicState(EVlMusicState::Respuesta);
    EXPECT_FLOAT_EQ(Director->GetCueVolume(Answer), 1.0f);
    EXPECT_FLOAT_EQ(Director->GetCueVolume(AnswerUnderDialogue), 0.0f);
    Director->HandleLineStarted(FVlDialogueLine{});
    Run(0.5);
    EXPECT_NEAR(Director->GetCueVolume(Answer), 0.0f, 1e-4f);
    // A four-decibel duck would show here as about 0.63, so a reading of 1.0 means that the duck
    // of the spoken line is not part of this value.
    EXPECT_NEAR(Director->GetCueVolume(AnswerUnderDialogue), 1.0f, 1e-4f);
}

// ----- Loops, one-shots and schedules

TEST_F(VlAudioDirectorTest, TimedLoopFadesOutAfterItsDurationAndARepeatOnlyExtendsIt)
{
    const FName Alarm("SFX_Alarma_Maestra_Loop");
    // The last argument is the duration: the first call sets the end at 2 s, and the repeat at 1 s
    // moves it to 3 s. The checks at 2.9 s and 3.1 s sit on either side of that end.
    Director->StartLoop(Alarm, 0, 0, 2.0f);
    Run(1.0);
    Director->StartLoop(Alarm, 0, 0, 2.0f);
    // The repeat must reuse the running layer. A second layer of the same cue would double the
    // alarm and end at a time of its own.
    EXPECT_EQ(std::count_if(Director->GetLayers().begin(), Director->GetLayers().end(),
                            [&Alarm](const FVlAudioLayer& L) { return L.Cue == Alarm; }),
              1);
    Run(1.9);
    EXPECT_TRUE(Director->HasLoop(Alarm)) << "extended to 3 s";
    Run(0.2);
    // A loop that is fading no longer counts for HasLoop although its layer still exists. At 3.45
    // s the 0.3 s fade is over and the layer must be gone.
    EXPECT_FALSE(Director->HasLoop(Alarm));
    ASSERT_NE(Layer(Alarm), nullptr) << "fading out over 0.3 s";
    Run(0.35);
    EXPECT_EQ(Layer(Alarm), nullptr);
}

TEST_F(VlAudioDirectorTest, OneShotMusicEndsWithItsLengthAndLoopingMusicDoesNot)
{
    Director->SetMusicState(EVlMusicState::Respuesta);
    // 59.9 s and 60.1 s bracket the minute that the answer lasts.
    Run(59.9);
    EXPECT_NE(Layer(Answer), nullptr);
    Run(0.2);
    EXPECT_EQ(Layer(Answer), nullptr);

    Director->SetMusicState(EVlMusicState::Exploracion);
    // Half-second frames keep this long stretch short to run; 500 s is far more than the minute
    // after which the answer ended.
    Run(500.0, 0.5);
    EXPECT_NE(Layer(Exploration), nullptr);
}

TEST_F(VlAudioDirectorTest, ScheduledCuePlaysOnceDueWithoutFilterAtNormalPitch)
{
    WithOutput();
    // Asks for a low-pass at 2200 Hz, a pitch of 1.5 and a delay of 0.3 s. The delayed start keeps
    // neither filter nor pitch, as the recorded 0 Hz and 1.0 show.
    EXPECT_TRUE(Director->PlayCue("UI_Confirmar", 0.0f, 2200.0f, 1.5f, 0.3f));
    // One frame of 0.2 s ends before the cue is due, and the next, at 0.4 s, passes the due time.
    // The voice must appear in that second frame, and only once.
    Run(0.2, 0.2);
    EXPECT_TRUE(Recorder->FindVoicesOf("SW_UI_Confirmar").empty());
    Run(0.2, 0.2);
    const std::vector<const FRecordedVoice*> Voices = Recorder->FindVoicesOf("SW_UI_Confirmar");
    ASSERT_EQ(Voices.size(), 1u);
    EXPECT_FLOAT_EQ(Voices[0]->Pitch, 1.0f);
    EXPECT_FLOAT_EQ(Voices[0]->LowPassHz, 0.0f);
    EXPECT_TRUE(Voices[0]->Started.bUISound) << "interface sounds keep playing while paused";
}

// A cue absent from the catalogue makes PlayCue return false each time, but is listed and logged
// once, so a sound asked for over and over cannot flood the log.
TEST_F(VlAudioDirectorTest, UnknownCueIsWarnedAboutOnceAndPlaysNothing)
{
    FLogCapture Log(false);
    EXPECT_FALSE(Director->PlayCue("SFX_Inexistente"));
    EXPECT_FALSE(Director->PlayCue("SFX_Inexistente"));
    EXPECT_EQ(Director->GetMissingCues(), std::vector<FName>{"SFX_Inexistente"});
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 1);
    EXPECT_TRUE(Log.Contains("Audio: el juego pidio SFX_Inexistente, que no esta en el catalogo"));
}

TEST_F(VlAudioDirectorTest, MissingAssetIsWarnedAboutOnceAndTheCueStillCounts)
{
    const FVlTempTree Empty(false);
    // An empty content folder separates two failures: the cue is in the catalogue, so PlayCue
    // succeeds and GetMissingCues stays empty, but there is no sound to play. The next SetUp puts
    // the real folder back.
    FSoundAssets::SetContentRoot(Empty.Path("Content"));
    WithOutput();
    FLogCapture Log(false);
    EXPECT_TRUE(Director->PlayCue("UI_Foco"));
    EXPECT_TRUE(Director->PlayCue("UI_Foco"));
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 1);
    EXPECT_TRUE(Log.Contains("Audio: no se encontro el recurso de UI_Foco"));
    EXPECT_TRUE(Director->GetMissingCues().empty());
    EXPECT_TRUE(Recorder->GetVoices().empty());
}

TEST_F(VlAudioDirectorTest, GroupCueNeverRepeatsItsLastVariant)
{
    // Starts as the empty name, so the first comparison passes whatever is chosen; the other 29
    // compare neighbouring plays.
    FName Last;
    for (int32_t Play = 0; Play < 30; ++Play)
    {
        Director->PlayCue("SFX_Agua_Gota");
        // The request list holds the chosen variant, not the group name that was asked for, which
        // is why other tests count by a prefix ending in an underscore.
        const FName Chosen = Director->GetRequestedCues().back();
        EXPECT_NE(Chosen, Last);
        Last = Chosen;
    }
}

TEST_F(VlAudioDirectorTest, MenuMusicClearsTheChapterAndLeavesOnlyTheTitle)
{
    // Chapter, beat and a second of play give the director music and loops to drop. Nothing is
    // ticked after PlayMenuMusic, so the old layers must vanish at once instead of fading.
    Director->HandleChapterStarted("cap12");
    Director->HandleBeatStarted("cap12", "c12_02_conducir");
    Run(1.0);
    Director->PlayMenuMusic();
    EXPECT_EQ(Director->GetPlayingMusicCues(), std::vector<FName>{Title});
    ASSERT_EQ(Director->GetLayers().size(), 1u);
    EXPECT_TRUE(Director->GetCurrentChapter().IsNone());
    EXPECT_TRUE(Director->GetCurrentBeat().IsNone());
    EXPECT_FALSE(Director->IsTensionActive());
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Menu);
}

// ----- The scripted music scenario, without sound output

TEST_F(VlAudioDirectorTest, MusicFollowsItsStatesWithQuantisedTransitions)
{
    Director->PlayMenuMusic();
    Run(0.01);
    EXPECT_TRUE(IsPlayingMusic(Title));
    EXPECT_LT(Director->GetCueVolume(Title), 0.1f);
    Run(1.1);
    EXPECT_GT(Director->GetCueVolume(Title), 0.99f);

    // Leaving the menu is immediate, with no wait for a musical line. The tension track starts
    // alongside the exploration track but silent, so that it can be raised later while already
    // running.
    Director->SetMusicState(EVlMusicState::Exploracion);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Exploracion);
    EXPECT_TRUE(IsPlayingMusic(Exploration));
    EXPECT_TRUE(IsPlayingMusic(TensionTrack));
    Run(0.1);
    EXPECT_LT(Director->GetCueVolume(TensionTrack), 0.001f);

    // Exploration is now 3 s old. The request for dawn stays pending at 9 s and has been carried
    // out by 10.5 s, so the switch falls on the ten-second line.
    Run(2.9);
    Director->SetMusicState(EVlMusicState::Alba);
    EXPECT_TRUE(Director->IsTransitionPending());
    EXPECT_EQ(Director->GetPendingMusicState(), EVlMusicState::Alba);
    Run(6.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Exploracion);
    Run(1.5);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Alba) << "past the 10 s line";
    // Both tracks sound here because the crossfade is about 5.5 s old. Six seconds later it is
    // over, and the old layer is removed, hence -1 and not 0.
    Run(5.0);
    EXPECT_GT(Director->GetCueVolume(Exploration), 0.0f);
    EXPECT_GT(Director->GetCueVolume(Dawn), 0.0f);
    Run(6.0);
    EXPECT_FLOAT_EQ(Director->GetCueVolume(Exploration), -1.0f);
    EXPECT_GT(Director->GetCueVolume(Dawn), 0.99f);

    // The fade may have stopped just short of 1, so the volume is read first and the next check is
    // relative to it.
    const float DawnVolume = Director->GetCueVolume(Dawn);
    Director->SetMusicState(EVlMusicState::Apuntar);
    // The factor is 10^(-4/20), a cut of four decibels. The dawn track plays on at the lower
    // level, with no tick in between.
    EXPECT_NEAR(Director->GetCueVolume(Dawn), DawnVolume * 0.63095737f, 1e-5f);

    // The first request becomes pending and the second takes the queue. The third ranks below the
    // queued one and is dropped, so Espera2 must not appear in the history at the end.
    Director->SetMusicState(EVlMusicState::Espera1);
    Director->SetMusicState(EVlMusicState::Espera3);
    Director->SetMusicState(EVlMusicState::Espera2);
    EXPECT_EQ(Director->GetPendingMusicState(), EVlMusicState::Espera1);
    EXPECT_TRUE(Director->IsRequestQueued());
    EXPECT_EQ(Director->GetQueuedMusicState(), EVlMusicState::Espera3) << "the wait music never steps back";
    // Each of these two runs is long enough to reach a ten-second line, and each carries out one
    // request: first the pending one, then the queued one.
    Run(10.5);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Espera1);
    Run(10.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Espera3);

    Director->SetMusicState(EVlMusicState::Respuesta);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Respuesta);
    EXPECT_TRUE(IsPlayingMusic(AnswerUnderDialogue));

    // The answer came in at once, but cannot be pushed out the same way: this request is still
    // held 30 s in and takes effect by 61 s, after the one-minute track has ended.
    Director->SetMusicState(EVlMusicState::Correo);
    Run(30.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Respuesta) << "the answer plays to its end";
    Run(31.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Correo);
    Run(11.0);
    // The mail state reuses the second wait track at 10^(-3/20) = 0.708, three decibels down.
    EXPECT_NEAR(Director->GetCueVolume(WaitTwo), 0.70794576f, 1e-4f);

    ASSERT_TRUE(Game->Narrative()->StartChapter("cap24"));
    Run(5.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Laboratorio);
    EXPECT_TRUE(Director->HasLoop("AMB_Habitat_Zumbido_Loop"));

    UVlResourceSubsystem& Resources = *Game->Resources();
    // The resource service takes amounts to use or add, not levels, so the lambda turns the wanted
    // fraction into a difference. With a capacity of 100 and 80 left, 0.15 means using 65.
    const auto SetOxygenFraction = [&Resources](double Fraction) {
        const FVlResourceSnapshot Oxygen = Resources.GetSnapshot(EVlResource::Oxigeno);
        ASSERT_GT(Oxygen.Capacity, 0.0);
        const double Wanted = Fraction * Oxygen.Capacity;
        if (Wanted < Oxygen.Value)
        {
            Resources.ConsumeResource(EVlResource::Oxigeno, Oxygen.Value - Wanted, FText::FromString("prueba"));
        }
        else
        {
            Resources.AddResource(EVlResource::Oxigeno, Wanted - Oxygen.Value, FText::FromString("prueba"));
        }
    };
    // A level of 0.15 brings the tension in and 0.30 lets it go.
    SetOxygenFraction(0.15);
    Run(0.1);
    EXPECT_TRUE(Director->IsTensionActive());
    EXPECT_EQ(Director->GetTensionHits(), 1);
    Run(7.0);
    // Tension rises to 10^(-6/20) = 0.501, six decibels down, well within the 7 s given.
    EXPECT_NEAR(Director->GetCueVolume(TensionTrack), 0.5011872f, 0.02f);
    SetOxygenFraction(0.30);
    Run(0.1);
    EXPECT_FALSE(Director->IsTensionActive());
    // The second drop comes about 7.2 s after the first hit, inside the minute, so the counter
    // must stay at 1.
    SetOxygenFraction(0.15);
    Run(0.1);
    EXPECT_EQ(Director->GetTensionHits(), 1) << "at most one hit a minute";

    // Holds the states that were really entered, in order. A request that was only pending, queued
    // or dropped leaves no trace here.
    const std::vector<EVlMusicState> Expected = {EVlMusicState::Menu,    EVlMusicState::Exploracion, EVlMusicState::Alba,
                                                 EVlMusicState::Apuntar, EVlMusicState::Espera1,     EVlMusicState::Espera3,
                                                 EVlMusicState::Respuesta, EVlMusicState::Correo,    EVlMusicState::Laboratorio};
    EXPECT_EQ(Director->GetMusicHistory(), Expected);
}

// A known music cue and a cue of another kind must both stay quiet. The sky cue carries the value
// "alba", yet it neither counts as music nor adds a second warning.
TEST_F(VlAudioDirectorTest, MusicCueWithoutStateIsWarnedAbout)
{
    FLogCapture Log(false);
    Director->HandleCue("Music", "tema_zorudo");
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Exploracion);
    Director->HandleCue("Music", "desconocido");
    Director->HandleCue("SetSky", "alba");
    EXPECT_TRUE(Log.Contains("Audio: senal de musica sin estado: desconocido", ELogVerbosity::Warning));
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 1);
}

// ----- Story cues

TEST_F(VlAudioDirectorTest, FlagBecomingOnePlaysItsSound)
{
    // Sound follows the change to 1; going back to 0 adds nothing. The second flag also becomes 1
    // but has no sound assigned, so the list keeps its single entry.
    Game->Narrative()->SetVariable("c24_lavados_elegidos", "1");
    EXPECT_EQ(Requested("SFX_Agua_Gota_"), 1);
    Game->Narrative()->SetVariable("c24_lavados_elegidos", "0");
    Game->Narrative()->SetVariable("c12_kit_entregado", "1");
    EXPECT_EQ(Requested("SFX_Agua_Gota_"), 1);
    EXPECT_EQ(Director->GetRequestedCues().size(), 1u) << "a flag without a row is silent";
}

TEST_F(VlAudioDirectorTest, WashingBeatRunsTheWaterLoopUntilTheNextBeat)
{
    const FName Water("SFX_Agua_Lavado_Loop");
    Game->Narrative()->OnBeatStarted.Broadcast("cap24", "c24_07_lavar");
    EXPECT_TRUE(Director->HasLoop(Water));
    Game->Narrative()->OnBeatStarted.Broadcast("cap24", "c24_08_sembrar");
    // The next beat ends the loop at once for HasLoop, while its layer stays to fade. FadeRate is
    // in volume per second, so 1.0 takes a full second from full volume.
    EXPECT_FALSE(Director->HasLoop(Water));
    ASSERT_NE(Layer(Water), nullptr);
    EXPECT_FLOAT_EQ(Layer(Water)->FadeRate, 1.0f) << "a one-second fade";
}

TEST_F(VlAudioDirectorTest, AnswersHelpStepsAndRestartsHaveTheirStingers)
{
    FVlChallengeResult Correct;
    Correct.bCorrect = true;
    Game->Education()->OnAnswerChecked.Broadcast(Correct);
    EXPECT_EQ(Requested("STG_RetoSuperado"), 1);
    Run(0.5);
    EXPECT_NEAR(Director->GetDuckingDb(), -3.0f, 0.01f);

    // A default result counts as a wrong answer. It and the restart of the sol ask for the same
    // failure stinger, hence two requests.
    Game->Education()->OnAnswerChecked.Broadcast(FVlChallengeResult{});
    Game->Save()->OnSolRestarted.Broadcast(2, FText::FromString("pista"));
    EXPECT_EQ(Requested("STG_Fallo"), 2);
    Game->Mission()->OnStepCompleted.Broadcast(FVlMissionStep{});
    EXPECT_EQ(Requested("STG_PasoCompletado"), 1);

    // Lets the ducks of the earlier stingers run out; otherwise the zero expected below could not
    // be put down to the help sound.
    Run(3.0);
    Game->Education()->OnHelpArrived.Broadcast(FText::FromString("ayuda"), true);
    EXPECT_EQ(Requested("UI_Pista"), 1);
    Run(0.5);
    EXPECT_FLOAT_EQ(Director->GetDuckingDb(), 0.0f) << "help does not duck";
}

TEST_F(VlAudioDirectorTest, CriticalWarningsSoundTheirAlarmForAWhile)
{
    // A plain warning makes no alarm; the critical and exhausted levels do.
    Director->HandleWarning(EVlResource::Oxigeno, EVlWarningLevel::Aviso, FText());
    EXPECT_TRUE(Director->GetLayers().empty());

    Director->HandleWarning(EVlResource::Dosis, EVlWarningLevel::Critico, FText());
    ASSERT_NE(Layer("SFX_Alarma_Radiacion_Loop"), nullptr);
    // StopAt is a time on the director's clock, which still stands at 0, so it equals the alarm's
    // length: 2 s for radiation and 3.2 s for the master alarm.
    EXPECT_DOUBLE_EQ(Layer("SFX_Alarma_Radiacion_Loop")->StopAt, 2.0);

    Director->HandleWarning(EVlResource::Oxigeno, EVlWarningLevel::Agotado, FText());
    ASSERT_NE(Layer("SFX_Alarma_Maestra_Loop"), nullptr);
    EXPECT_NEAR(Layer("SFX_Alarma_Maestra_Loop")->StopAt, 3.2, 1e-6);
    Run(1.0);
    Director->HandleWarning(EVlResource::Oxigeno, EVlWarningLevel::Critico, FText());
    // The clock is at 1 s, so the new end is 1.0 + 3.2 = 4.2. The tolerance absorbs the rounding
    // of the added frame times.
    EXPECT_NEAR(Layer("SFX_Alarma_Maestra_Loop")->StopAt, 4.2, 1e-6) << "a second warning only extends the alarm";
}

TEST_F(VlAudioDirectorTest, DoseAlarmStartsAClickTrainAtTheCrewsDoseRate)
{
    const EVlCrew Crew = EVlCrew::ZaraVadev;
    // Outside on Mars the rate is well above the floor of half a click a second; Earth's is below it.
    for (const EVlDoseLocation Location : {EVlDoseLocation::SuperficieExterior, EVlDoseLocation::Tierra})
    {
        Game->Resources()->SetCrewLocation(Crew, Location);
        const double Rate_mSvPerDay = Game->Resources()->GetDoseRate_mSvPerDay(Crew);
        // Three clicks a second for each mSv per day, with a floor: a rate of 0.7 would give 2.1,
        // while 0.1 would give 0.3 and be raised to 0.5.
        const double Expected = std::max(3.0 * Rate_mSvPerDay, 0.5);
        EXPECT_EQ(Expected == 0.5, Location == EVlDoseLocation::Tierra) << "each row shows one side of the floor";
        int32_t Clicks = 0;
        constexpr int32_t Alarms = 20;
        for (int32_t Alarm = 0; Alarm < Alarms; ++Alarm)
        {
            // The request list keeps growing through the whole test, so each train is counted as a
            // difference.
            const int32_t Before = Requested("SFX_Radiacion_Dosimetro_Clic_");
            Game->Resources()->OnDoseThreshold.Broadcast(Crew, 50.0, 51.0);
            // Two seconds longer than a train, so one has ended before the next alarm begins.
            Run(12.0, 0.01);
            Clicks += Requested("SFX_Radiacion_Dosimetro_Clic_") - Before;
        }
        // Each train starts with a click at once, then clicks at random at the rate for 10 s.
        const double ClicksPerTrain = static_cast<double>(Clicks) / Alarms;
        // Takes off the certain first click and divides by the ten seconds: 22 clicks on average
        // mean 2.1 a second. At the floor, twenty trains should bring about 100 random clicks, and
        // the 20 percent band accepts 80 to 120.
        EXPECT_NEAR((ClicksPerTrain - 1.0) / 10.0, Expected, Expected * 0.2)
            << VlEnum::ValueName(Location) << " at " << Rate_mSvPerDay << " mSv/day";
    }
}

TEST_F(VlAudioDirectorTest, MessageToEarthSoundsTheRadioAndStartsTheWait)
{
    FVlCommsMessage Message;
    Message.Direction = EVlMessageDirection::MarteATierra;
    Message.Tag = "aqui_base_redaved";
    Message.SentAt = 1000.0;
    Message.ArrivesAt = 2000.0;
    Game->Clock()->SetMissionSeconds(1000.0);
    Game->Comms()->OnMessageSent.Broadcast(Message);
    EXPECT_EQ(Requested("SFX_Radio_InicioTransmision"), 1);
    // No music was playing, so the wait starts without a tick; in the scripted scenario the same
    // request had to stay pending.
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Espera1);
    Run(0.35);
    EXPECT_EQ(Requested("SFX_Mensaje_Enviado"), 1);
    Run(1.7);
    EXPECT_EQ(Requested("SFX_Radio_FinTransmision"), 1);

    // (1600 - 1000) / (2000 - 1000) = 0.6 of the journey, between one half and three quarters. The
    // 20 s of ticks leave time for a transition that waits for its line.
    Game->Clock()->SetMissionSeconds(1600.0);
    Run(20.0);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Espera3) << "the third quarter of the journey";

    Game->Comms()->OnMessageArrived.Broadcast(Message);
    EXPECT_EQ(Requested("SFX_Mensaje_Recibido"), 1);
    EXPECT_EQ(Director->GetMusicState(), EVlMusicState::Respuesta);
}

TEST_F(VlAudioDirectorTest, MessageFromEarthMakesNoRadioSound)
{
    FVlCommsMessage Message;
    Message.Direction = EVlMessageDirection::TierraAMarte;
    Director->HandleMessageSent(Message);
    // Longer than the 2.05 s in which an outgoing message has made all its sounds, so a delayed
    // one would show up too.
    Run(3.0);
    EXPECT_TRUE(Director->GetRequestedCues().empty());
}

TEST_F(VlAudioDirectorTest, MartianChapterBlowsGustsAndTheHabitatHums)
{
    Director->HandleChapterStarted("cap12");
    Run(14.9, 0.1);
    EXPECT_TRUE(Director->HasLoop("AMB_Marte_Calma_NASA_Loop"));
    EXPECT_EQ(Requested("AMB_Marte_Rafaga_NASA_"), 0);
    Run(0.2, 0.1);
    EXPECT_EQ(Requested("AMB_Marte_Rafaga_NASA_"), 1) << "the first gust 15 s in";
    Run(300.0, 0.5);
    const int32_t Gusts = Requested("AMB_Marte_Rafaga_NASA_");
    // Gaps between gusts run from 25 to 70 s. After the first gust, 300 s hold at least 300 / 70 =
    // 4 more in whole numbers and at most 12, plus one for slack: 5 to 14 in all.
    EXPECT_GE(Gusts, 1 + 300 / 70);
    EXPECT_LE(Gusts, 1 + 300 / 25 + 1);

    Director->HandleChapterStarted("cap24");
    Run(0.1);
    EXPECT_FALSE(Director->HasLoop("AMB_Marte_Calma_NASA_Loop"));
    EXPECT_TRUE(Director->HasLoop("AMB_Habitat_Zumbido_Loop"));
}

// ----- Sound output

TEST_F(VlAudioDirectorTest, LayersGetComponentsAtTheirPositionWhileOutputIsAvailable)
{
    WithOutput();
    EXPECT_TRUE(Director->IsSoundOutputAvailable());
    Director->SetMusicState(EVlMusicState::Exploracion);
    Run(0.05);
    const std::vector<const FRecordedVoice*> Main = Recorder->FindVoicesOf("SW_MUS_Zorudo_Exploracion_Base");
    ASSERT_EQ(Main.size(), 1u);
    // The component starts at the layer's own position, one frame in, and not at zero, which keeps
    // it in step with the director's clock.
    EXPECT_NEAR(Main[0]->Position, 0.05f, 1e-4f);
    EXPECT_TRUE(Main[0]->Started.bUISound) << "music keeps playing while paused";
    const std::vector<const FRecordedVoice*> Tension = Recorder->FindVoicesOf("SW_MUS_Tension_Capa");
    ASSERT_EQ(Tension.size(), 1u);
    // The volume sent is a tiny value instead of zero, so the layer stays running and can be
    // raised without a restart.
    EXPECT_FLOAT_EQ(Tension[0]->Volume, 1e-4f) << "the silent tension layer keeps its component";

    Game->Settings()->SetVolumes(0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(Main[0]->Volume, 0.25f) << "a settings change reaches the components at once";

    TUniqueObjectPtr<UVlTestAudioWorld> NextMap = NewObject<UVlTestAudioWorld>(Game->Game());
    // Changing the world must stop the old component and make a new one where the music had got
    // to: 0.05 s plus one frame of 1 s is 1.05 s.
    Director->SetWorld(NextMap.get());
    Run(1.0, 1.0);
    const std::vector<const FRecordedVoice*> Again = Recorder->FindVoicesOf("SW_MUS_Zorudo_Exploracion_Base");
    ASSERT_EQ(Again.size(), 2u) << "a new map remakes the components";
    EXPECT_TRUE(Again[0]->bStopped);
    EXPECT_NEAR(Again[1]->Position, 1.05f, 1e-3f);
    // NextMap dies at the end of this test, while the director lives on until TearDown, so it has
    // to let go first.
    Director->SetWorld(nullptr);
}

TEST_F(VlAudioDirectorTest, HabitatReverbFollowsTheChapter)
{
    WithOutput();
    Director->HandleChapterStarted("cap24");
    Run(0.05);
    // A reference to the recorder's list, so the change made by the second chapter turns up in it
    // without another call.
    const std::vector<FRecordedReverbChange>& Changes = Recorder->GetReverbChanges();
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_TRUE(Changes[0].bActivated);
    EXPECT_EQ(Changes[0].Tag, FName("VlHabitat"));
    EXPECT_EQ(Changes[0].Priority, 1);
    EXPECT_FLOAT_EQ(Changes[0].Volume, 1.0f);
    EXPECT_FLOAT_EQ(Changes[0].FadeTimeSeconds, 1.0f);
    const FReverbSettings& R = Changes[0].Settings;
    EXPECT_FLOAT_EQ(R.DecayTime, 0.4f);
    EXPECT_FLOAT_EQ(R.Density, 0.4287f);
    EXPECT_FLOAT_EQ(R.Diffusion, 1.0f);
    EXPECT_FLOAT_EQ(R.Gain, 0.3162f);
    EXPECT_FLOAT_EQ(R.GainHF, 0.5929f);
    EXPECT_FLOAT_EQ(R.DecayHFRatio, 0.83f);
    EXPECT_FLOAT_EQ(R.ReflectionsGain, 0.1503f);
    EXPECT_FLOAT_EQ(R.ReflectionsDelay, 0.002f);
    EXPECT_FLOAT_EQ(R.LateGain, 1.0629f);
    EXPECT_FLOAT_EQ(R.LateDelay, 0.003f);
    EXPECT_FLOAT_EQ(R.AirAbsorptionGainHF, 0.9943f);

    // The Martian chapter has to switch the reverb off again, as one further change and no more.
    Director->HandleChapterStarted("cap12");
    Run(0.05);
    ASSERT_EQ(Changes.size(), 2u);
    EXPECT_FALSE(Changes[1].bActivated);
}

TEST_F(VlAudioDirectorTest, WithoutADeviceTheMixGoesOnSilently)
{
    // A backend is set but reports no device. Layers must still start and fade in to 1.0, so the
    // music state stays right although no voice is made.
    WithOutput(false);
    EXPECT_FALSE(Director->IsSoundOutputAvailable());
    Director->SetMusicState(EVlMusicState::Exploracion);
    Director->PlayCue("UI_Foco");
    Run(1.0);
    EXPECT_TRUE(Recorder->GetVoices().empty());
    EXPECT_TRUE(IsPlayingMusic(Exploration));
    EXPECT_FLOAT_EQ(Director->GetCueVolume(Exploration), 1.0f);
}

TEST_F(VlAudioDirectorTest, AutomatedChecksMakeNoComponents)
{
    WithOutput();
    GIsAutomationTesting = true;
    EXPECT_FALSE(Director->IsSoundOutputAvailable());
    Director->PlayCue("UI_Foco");
    Run(0.1);
    // This flag is global, so it is cleared before the last check; left on, it would silence the
    // director in the tests that follow.
    GIsAutomationTesting = false;
    EXPECT_TRUE(Recorder->GetVoices().empty());
}

TEST_F(VlAudioDirectorTest, InterfaceSoundsReachTheDirectorThroughAnyObjectOfTheGame)
{
    WithOutput();
    UVlAudioSubsystem::PlayUiSound(World.get(), 1);
    // A null context must be harmless, and so must a kind without a sound. Together the three
    // calls leave exactly one voice.
    UVlAudioSubsystem::PlayUiSound(nullptr, 1);
    UVlAudioSubsystem::PlayUiSound(World.get(), 12);
    EXPECT_EQ(UVlAudioSubsystem::GetAudioSubsystem(World.get()), Director);
    EXPECT_EQ(Recorder->FindVoicesOf("SW_UI_Confirmar").size(), 1u);
    EXPECT_EQ(Recorder->GetVoices().size(), 1u) << "kind 12 names no sound";
}
