// The display's cards, keys, cues and stations, and its side of the active challenge, driven
// through the calls the player controller, the stations and the services make.

#include "VlHudTestGame.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/World/Pawn.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/UI/SVlChallengePanel.h"
#include "Vantorell/UI/SVlStationPanel.h"

#include <numeric>

namespace
{
// Fixture for the tests of this file. The helpers look their object up again on each call, so a
// test holds no pointer to a display or service unless it stores one itself.
class VlHud : public VlHudGameTest
{
protected:
    // The same object as Hud(), seen through the key interface: what a key changes here can be
    // read at once from Hud()'s fields.
    IVlHudKeys& Keys() const { return *Hud(); }
    UVlNarrativeSubsystem* Narrative() const { return Service<UVlNarrativeSubsystem>(); }
    UVlEducationSubsystem* Education() const { return Service<UVlEducationSubsystem>(); }

    // Starts a challenge of the game's content at a level; the display hears the event.
    FVlChallengeInstance Start(FName Id, EVlAcademicLevel Level, int32_t Seed = 7)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed start the caller still gets whatever instance the
        // service holds, so tests that depend on the instance assert its template or options
        // themselves.
        EXPECT_TRUE(Education()->StartChallengeAtLevel(Id, Level, Seed)) << Id.ToString();
        return Education()->GetActiveInstance();
    }
};
} // namespace

TEST_F(VlHud, IsTheChaptersDisplayAndShowsItsLayersOverTheGameView)
{
    EXPECT_EQ(VlGameClasses::FindOr(VlGameClasses::Hud, nullptr), AVlHUD::StaticClass());
    // The count belongs to the application's viewport and not to this display, so a widget added
    // twice would show up here.
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 1);
    EXPECT_NE(Hud()->GetNotebook(), nullptr);
    EXPECT_NE(Hud()->GetFinalBoard(), nullptr);
    EXPECT_NE(Hud()->GetResourceBoard(), nullptr);
    // The display starts with no card and without holding the keys, the state that the other tests
    // take as their starting point.
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_FALSE(Hud()->IsInterfaceModal());
}

TEST_F(VlHud, ACardOpenedLateInTheFrameIsInThatFramesPicture)
{
    // The review tools open cards from the world's timers, after the display has ticked, and
    // photograph that very frame.
    FTimerHandle Timer;
    // A single Frame() has to cover the 0.1 s delay, since the card is expected after one call.
    // The delegate is tied weakly to the display, so it does not run on one that is gone.
    World()->GetTimerManager().SetTimer(
        Timer, FTimerDelegate::CreateWeakLambda(Hud(), [this]() { Hud()->OpenCardByName("Transicion"); }), 0.1f, false);
    Frame();
    // Fatal, so that a timer that did not fire is not mistaken for a card that was opened but not
    // drawn.
    ASSERT_EQ(Hud()->Card, EVlHudCard::Transicion);
    EXPECT_FALSE(Client.GetViewport().GetInterfaceElements().FindTexts("SOLES 1–17").empty());
}

TEST_F(VlHud, NavigationCountsOnlyBeyondHalfADeflection)
{
    Tap(EKeys::Escape);
    // The cases run in order on the same row and are not reset: the first two leave it at 5, the
    // third moves up to 4, and the last comes back down from 4 to 5. A positive Y is up, towards
    // row 0.
    Hud()->PauseRow = 5;
    const struct
    {
        FVector2D Value;
        int32_t Row;
        bool bSound;
    } Cases[] = {
        {{0.0, 0.5}, 5, false},
        {{0.0, -0.5}, 5, false},
        {{0.0, 0.51}, 4, true},
        {{0.0, -0.51}, 5, true},
    };
    for (const auto& Case : Cases)
    {
        // Cues add up over the whole test, so each case compares the count before and after its
        // own step. Exactly 0.5 gives neither a move nor a sound; 0.51 gives one of each.
        const int32_t Sounds = CueCount("UI_Foco");
        Keys().Navigate(Case.Value);
        EXPECT_EQ(Hud()->PauseRow, Case.Row) << Case.Value.Y;
        EXPECT_EQ(CueCount("UI_Foco") - Sounds, Case.bSound ? 1 : 0) << Case.Value.Y;
    }
}

TEST_F(VlHud, ClosingTheEndOfChapterCardLeadsThroughTheTransitionToChapterTwentyFour)
{
    // The event is sent by hand, so no chapter has to be played to its end.
    Narrative()->OnChapterFinished.Broadcast("cap12");
    EXPECT_EQ(Hud()->Card, EVlHudCard::FinCapitulo);
    Frame();
    EXPECT_FALSE(Client.GetViewport().GetInterfaceElements().FindTexts("CAPÍTULO 12 · UNA VOZ A 13 MINUTOS").empty())
        << "the visor draws the card";
    EXPECT_TRUE(Hud()->IsInterfaceModal());
    // The return value tells the caller that the key was used. Closing this card does not go back
    // to the visor but opens the transition card, and it is accepting that one that leads to the
    // next map.
    EXPECT_TRUE(Keys().HandleInteractKey()) << "a card takes the interact key";
    EXPECT_EQ(Hud()->Card, EVlHudCard::Transicion);
    Keys().Accept();
    // A frame runs between the key and the check of the map, so the test holds whether the travel
    // happens at once or during the frame.
    Frame();
    EXPECT_EQ(World()->GetMapPackage(), "/Game/Maps/L_Habitat_Cap24");
    // The whole option string is compared, so any option added to the chapter's would fail here.
    EXPECT_EQ(World()->GetUrlOptions(), "VlCapitulo=cap24") << "no slot";
}

TEST_F(VlHud, ClosingTheFinalBoardOpensTheMenuMap)
{
    // The cue's second word decides the card: with \"final\" the board cue opens Final and not the
    // ordinary Tablero.
    Narrative()->OnPresentationCue.Broadcast("Tablero", "final");
    EXPECT_EQ(Hud()->Card, EVlHudCard::Final);
    Keys().Back();
    Frame();
    EXPECT_EQ(World()->GetMapPackage(), "/Game/Maps/L_Menu");
}

TEST_F(VlHud, OnlyClosingTheEarthCardMarksTheReplySeen)
{
    const FName Seen("c12_respuesta_vista");
    // These cards come first because the flag is not cleared between checks: once the Earth card
    // has set it, the other cards could no longer be shown to leave it alone.
    for (EVlHudCard Card : {EVlHudCard::Buzon, EVlHudCard::Cuaderno, EVlHudCard::Tablero, EVlHudCard::Estacion})
    {
        Hud()->ShowCard(Card);
        Hud()->CloseCard();
        EXPECT_FALSE(Narrative()->HasFlag(Seen)) << VlEnum::ValueName(Card);
    }
    // The Earth card is opened by its cue here, not by ShowCard, so the path from the narrative to
    // the card is covered too.
    Narrative()->OnPresentationCue.Broadcast("Cut", "tierra_control");
    ASSERT_EQ(Hud()->Card, EVlHudCard::Tierra);
    // The skip key closes the card and must mark the reply as seen just as any other way of
    // closing would be expected to.
    Keys().HandleSkipKey();
    EXPECT_TRUE(Narrative()->HasFlag(Seen));
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
}

TEST_F(VlHud, TheMailboxAndNotebookKeysOnlyOpenOverTheVisorAndCloseTheirOwnCard)
{
    // Each key has three kinds of row: over no card it opens its own, over its own it closes it,
    // and over another card it changes nothing. The key is a pointer to a member of the interface,
    // so one loop serves both.
    const struct
    {
        EVlHudCard Open;
        void (IVlHudKeys::*Key)();
        EVlHudCard After;
    } Cases[] = {
        {EVlHudCard::Ninguna, &IVlHudKeys::ToggleMailbox, EVlHudCard::Buzon},
        {EVlHudCard::Buzon, &IVlHudKeys::ToggleMailbox, EVlHudCard::Ninguna},
        {EVlHudCard::Cuaderno, &IVlHudKeys::ToggleMailbox, EVlHudCard::Cuaderno},
        {EVlHudCard::Ninguna, &IVlHudKeys::ToggleNotebook, EVlHudCard::Cuaderno},
        {EVlHudCard::Cuaderno, &IVlHudKeys::ToggleNotebook, EVlHudCard::Ninguna},
        {EVlHudCard::Buzon, &IVlHudKeys::ToggleNotebook, EVlHudCard::Buzon},
        {EVlHudCard::Tablero, &IVlHudKeys::ToggleNotebook, EVlHudCard::Tablero},
    };
    for (const auto& Case : Cases)
    {
        // Card is written directly, so each row starts from its own state whatever the row before
        // left open.
        Hud()->Card = Case.Open;
        (Keys().*Case.Key)();
        EXPECT_EQ(Hud()->Card, Case.After) << VlEnum::ValueName(Case.Open);
    }
}

TEST_F(VlHud, ReadingTheMailboxCompletesItsStepOnlyOnceTheReplyHasArrived)
{
    FVlMissionStep Step;
    // The step is made by hand with just what the mailbox needs, and its completion is observed
    // through the flag.
    Step.Id = "buzon";
    Step.ActionId = "buzon";
    Step.CompletionFlag = "c12_buzon_leido";
    Service<UVlMissionSubsystem>()->SetCurrentStep(Step);
    UVlCommsSubsystem* Comms = Service<UVlCommsSubsystem>();
    Comms->SendFromEarth(EVlMessagePriority::Personal, "control_de_mision", "respuesta_control_cap12",
                         FText::FromString("Respuesta"), FText::FromString("Os oímos."), 60.0);

    Keys().ToggleMailbox();
    EXPECT_FALSE(Narrative()->HasFlag("c12_buzon_leido")) << "the reply is still on its way";
    // This closes the mailbox again. Without it the toggle after the reply's arrival would close
    // the card instead of opening it, and the reading would not be tested.
    Keys().ToggleMailbox();

    Service<UVlMissionClock>()->AdvanceBy(3600.0, FText());
    // Fatal, because the check after it means nothing if the reply is still under way.
    ASSERT_TRUE(Comms->HasArrived("respuesta_control_cap12"));
    Keys().ToggleMailbox();
    EXPECT_TRUE(Narrative()->HasFlag("c12_buzon_leido"));
}

TEST_F(VlHud, UsingAStationOpensItsPanelAndOnlyTheWashingStationResetsTheWashes)
{
    AVlHudTestStation* Washing = SpawnStation("estacion_lavado");
    AVlHudTestStation* Log = SpawnStation("registro_revu");
    // Values that opening a station would not leave by chance: the cursor must go to 0 for any
    // station, while the washes must stay at 3 for the log and go to 1 for the washing station.
    Hud()->WashCount = 3;
    Hud()->StationCursor = 2;
    Hud()->OpenStation(Log);
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_EQ(Hud()->GetCurrentStation(), Log);
    EXPECT_EQ(Hud()->StationCursor, 0);
    EXPECT_EQ(Hud()->WashCount, 3);
    // Opened while the log is still open: a station can replace another without CloseStation() in
    // between.
    Hud()->OpenStation(Washing);
    EXPECT_EQ(Hud()->WashCount, 1);

    Hud()->CloseStation();
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_EQ(Hud()->GetCurrentStation(), nullptr);
    // Both calls come after the station is closed, so a card opened by mistake would be seen.
    Hud()->OpenStation(nullptr);
    Hud()->OpenStation(Spawn<ACameraActor>());
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna) << "null or an actor that is no station does nothing";
}

TEST_F(VlHud, CardsOpenByNameWithoutCaseAndUnknownNamesDoNothing)
{
    AVlHudTestStation* Microscope = SpawnStation("microscopio");
    // A station is named by the prefix and its id. A missing id, an unknown id or the prefix
    // without its equals sign opens nothing, just like a name that belongs to no card.
    const struct
    {
        const char* Name;
        EVlHudCard Card;
    } Cases[] = {
        {"tablero", EVlHudCard::Tablero},
        {"CUADERNO", EVlHudCard::Cuaderno},
        {"Buzon", EVlHudCard::Buzon},
        {"Transicion", EVlHudCard::Transicion},
        {"Final", EVlHudCard::Final},
        {"estacion=microscopio", EVlHudCard::Estacion},
        {"Estacion=", EVlHudCard::Ninguna},
        {"Estacion=no_existe", EVlHudCard::Ninguna},
        {"Estacion", EVlHudCard::Ninguna},
        {"Mapa", EVlHudCard::Ninguna},
    };
    for (const auto& Case : Cases)
    {
        // Closes the card of the previous row. Without it a name that does nothing would leave
        // that card open and the row would fail.
        Hud()->OpenCardByName("Ninguna");
        Hud()->OpenCardByName(Case.Name);
        EXPECT_EQ(Hud()->Card, Case.Card) << Case.Name;
    }
    // The id after the equals sign is matched without case as well, and the station found must be
    // the very one that was spawned.
    Hud()->OpenCardByName("Estacion=MICROSCOPIO");
    EXPECT_EQ(Hud()->GetCurrentStation(), Microscope);
    Hud()->OpenCardByName("");
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_EQ(Hud()->GetCurrentStation(), nullptr);

    // The pause is a menu and not a card, so it is read through IsPauseMenuOpen() and not through
    // Card.
    Hud()->OpenCardByName("pausa");
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
    Hud()->OpenCardByName("Pausa");
    EXPECT_TRUE(Hud()->IsPauseMenuOpen()) << "naming the pause never resumes";
}

TEST_F(VlHud, WithThePauseMenuOpenTheStationPanelHidesAndTheKeysActOnTheMenu)
{
    Hud()->OpenStation(SpawnStation("registro_revu"));
    // The panel is checked after a frame has been run, once the display has had the chance to
    // update its visibility.
    Frame();
    EXPECT_EQ(Hud()->GetStationPanel()->GetVisibility(), EVisibility::Visible);
    Tap(EKeys::P);
    ASSERT_TRUE(Hud()->IsPauseMenuOpen());
    // The card stays open under the menu and only its panel is hidden, which is why the station is
    // still there after resuming.
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
    EXPECT_EQ(Hud()->GetStationPanel()->GetVisibility(), EVisibility::Collapsed);
    // The row is set by hand, so the result does not depend on where the menu's cursor starts. Row
    // 0 resumes the game.
    Hud()->PauseRow = 0;
    Keys().Accept();
    EXPECT_FALSE(Hud()->IsPauseMenuOpen()) << "accept acted on the menu's first row, not the station";
    EXPECT_EQ(Hud()->Card, EVlHudCard::Estacion);
}

TEST_F(VlHud, TheSkipKeyEndsAContemplationOnlyWhenNoCardIsOpen)
{
    Narrative()->OnPresentationCue.Broadcast("Contemplar", "amanecer");
    ASSERT_TRUE(Hud()->bContemplationCue);
    // A card over the contemplation makes the order visible: the first skip closes the card and
    // leaves the contemplation running, and only the second one sets the flag that ends it.
    Hud()->ShowCard(EVlHudCard::Buzon);
    EXPECT_TRUE(Keys().HandleSkipKey());
    EXPECT_EQ(Hud()->Card, EVlHudCard::Ninguna);
    EXPECT_FALSE(Narrative()->HasFlag("contemplar_saltar"));
    EXPECT_TRUE(Keys().HandleSkipKey());
    EXPECT_TRUE(Narrative()->HasFlag("contemplar_saltar"));

    // The end is sent by hand, with the cue and its argument in other cases than above, so both
    // are compared without case. It is this cue that clears bContemplationCue.
    Narrative()->OnPresentationCue.Broadcast("contemplar", "FIN");
    EXPECT_FALSE(Hud()->bContemplationCue);
    EXPECT_FALSE(Keys().HandleSkipKey()) << "nothing to end: the controller skips the line";
}

TEST_F(VlHud, TheSproutCloseUpBorrowsTheTraysCameraOnceAndGivesTheViewBack)
{
    AVlHudTestStation* Tray = SpawnStation("charola_rabano");
    ACameraActor* Camera = Spawn<ACameraActor>();
    // The tray carries its own camera; the close-up shows that one and does not create another.
    Tray->Camera = Camera;
    APawn* Pawn = Spawn<APawn>();
    // Possessing the pawn gives the player a body to return to when the close-up ends.
    Player()->Possess(Pawn);

    Narrative()->OnPresentationCue.Broadcast("Contemplar", "c24_10_brote");
    EXPECT_EQ(Player()->GetViewTarget(), Camera);
    EXPECT_TRUE(Hud()->IsContemplationView());
    // The view is put back on the pawn as a marker: if the repeated cue borrowed the camera again,
    // the view target would change to it and the next check would fail.
    Player()->SetViewTarget(Pawn);
    Narrative()->OnPresentationCue.Broadcast("Contemplar", "c24_10_brote");
    EXPECT_EQ(Player()->GetViewTarget(), Pawn) << "already on the close-up: no second blend";

    // The camera is set again so that the end of the cue has a view to give back. Otherwise the
    // pawn would already be the target and the check would pass without anything being done.
    Player()->SetViewTarget(Camera);
    Narrative()->OnPresentationCue.Broadcast("Contemplar", "fin");
    EXPECT_EQ(Player()->GetViewTarget(), Pawn);
    EXPECT_FALSE(Hud()->IsContemplationView());
}

TEST_F(VlHud, ASolRestartShowsItsHintAsToastAndStationFeedback)
{
    Service<UVlSaveSubsystem>()->OnSolRestarted.Broadcast(4, FText::FromString("El calentador se quedó sin energía."));
    EXPECT_EQ(Hud()->ToastMessage.ToString(), "El calentador se quedó sin energía.");
    EXPECT_EQ(Hud()->StationFeedback.ToString(), "El calentador se quedó sin energía.");
    // The hint counts as bad feedback, although no station is open when it comes.
    EXPECT_FALSE(Hud()->bStationFeedbackOk);
}

// ----- The active challenge

TEST_F(VlHud, AStartedChallengeResetsTheWorkOnItAndShowsThePanel)
{
    // Leftovers of earlier work, each different from its reset value, so a field that the start
    // forgets to reset is noticed.
    Hud()->ChallengeAnswerText = "99";
    Hud()->ChallengeCursor = 3;
    Hud()->ChallengeChoice = 1;
    Hud()->bChallengeHolding = true;
    const FVlChallengeInstance Instance = Start("ordenar_mensajes", EVlAcademicLevel::Cadete);
    ASSERT_GE(Instance.Options.size(), 2u);
    std::vector<int32_t> Identity(Instance.Options.size());
    // The order is a list of option indices that starts unshuffled: with three options it is 0, 1,
    // 2. The check that there are at least two keeps it from being trivial.
    std::iota(Identity.begin(), Identity.end(), 0);
    EXPECT_EQ(Hud()->ChallengeOrder, Identity);
    EXPECT_EQ(Hud()->ChallengeCursor, 0);
    // -1 means that no option is picked; 0 is already a valid choice.
    EXPECT_EQ(Hud()->ChallengeChoice, -1);
    EXPECT_FALSE(Hud()->bChallengeHolding);
    EXPECT_TRUE(Hud()->ChallengeAnswerText.empty());
    // Read before any frame: the rows are there as soon as the start event has been handled. The
    // visibility is read only after a frame.
    EXPECT_EQ(Hud()->GetChallengePanel()->GetRowCount(), static_cast<int32_t>(Instance.Options.size()));
    EXPECT_TRUE(Hud()->IsChallengePanelActive());
    EXPECT_TRUE(Hud()->IsInterfaceModal());
    Frame();
    EXPECT_EQ(Hud()->GetChallengePanel()->GetVisibility(), EVisibility::Visible);
}

TEST_F(VlHud, ANewInstanceOfTheSameChallengeResetsTheWorkOnTheNextFrameWithoutTheEvent)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete, 1);
    Hud()->ChallengeAnswerText = "12";
    // With the display's handlers removed, it can learn of the new instance only by comparing it
    // on its own tick. The two starts differ in the seed alone, so comparing the id would not be
    // enough.
    Education()->OnChallengeStarted.RemoveAll(Hud());
    Start("error_de_revu", EVlAcademicLevel::Cadete, 2);
    // The old text is still there, which proves that the event did not reach the display and that
    // the reset below comes from the frame.
    EXPECT_EQ(Hud()->ChallengeAnswerText, "12");
    Frame();
    EXPECT_TRUE(Hud()->ChallengeAnswerText.empty());
    EXPECT_EQ(Hud()->TrackedChallengeSeed, 2);

    Hud()->ChallengeAnswerText = "5";
    Hud()->bChallengeHolding = true;
    // Abandoning leaves no active challenge. The frame then forgets the tracked id and drops a
    // held card but leaves the typed text, which the next start clears.
    Education()->AbandonChallenge();
    Frame();
    EXPECT_TRUE(Hud()->TrackedChallengeId.IsNone());
    EXPECT_FALSE(Hud()->bChallengeHolding);
    EXPECT_EQ(Hud()->ChallengeAnswerText, "5") << "the rest is kept until the next challenge";
}

TEST_F(VlHud, TypedNumbersAreCheckedBeforeTheyReachTheService)
{
    const FVlChallengeInstance Instance = Start("error_de_revu", EVlAcademicLevel::Cadete);
    ASSERT_EQ(Instance.Template, EVlChallengeTemplate::NumeroConUnidades);
    // Four decimals may differ from the exact value by up to 0.00005, so the last check of this
    // test also relies on the grading accepting that difference.
    const std::string Expected = VlString::Printf("%.4f", Instance.ExpectedNumber);
    std::string WithComma = Expected;
    // For example, 12.5000 becomes 12,5000.
    std::replace(WithComma.begin(), WithComma.end(), '.', ',');
    const struct
    {
        std::string Typed;
        bool bSent;
        const char* Why;
    } Cases[] = {
        {"3,5", true, "a decimal comma reads as a point"},
        {"  12 ", true, "blanks around it go"},
        {"-0.5", true, "a sign"},
        {Expected + " mg", false, "a unit after it"},
        {"1e3", false, "an exponent"},
        {"", false, "nothing typed"},
        {"1.2.3", false, "two points"},
        {std::string(400, '9'), false, "too long to be a finite number"},
    };
    for (const auto& Case : Cases)
    {
        Hud()->ChallengeAnswerText = Case.Typed;
        // The message starts with a text of its own, so finding it empty shows that the precheck
        // cleared it, both for numbers that read and for those that do not.
        FText Message = FText::FromString("sin tocar");
        EXPECT_EQ(Hud()->PrecheckChallengeAnswer(Message), Case.bSent) << Case.Why;
        EXPECT_TRUE(Message.IsEmpty()) << Case.Why << ": a number that does not read gives no message";
        // Attempts add up along the table, so each case counts only its own. A refused text must
        // not cost the player an attempt even when it is submitted without asking the precheck
        // first.
        const int32_t Attempts = Education()->GetAttempts();
        Hud()->SubmitChallengeAnswer();
        EXPECT_EQ(Education()->GetAttempts() - Attempts, Case.bSent ? 1 : 0) << Case.Why;
    }
    // Sent as the number it reads as: the expected one, typed with a comma and blanks, is graded right.
    ASSERT_FALSE(Hud()->bChallengeFeedbackCorrect);
    // The last number the table sent was -0.5, graded wrong, so a correct result below can only
    // come from this submission.
    Hud()->ChallengeAnswerText = " " + WithComma;
    Hud()->SubmitChallengeAnswer();
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect) << "the comma form was sent as the expected number";
    EXPECT_FALSE(Hud()->ChallengeFeedback.IsEmpty());
}

TEST_F(VlHud, AnswersThatNeedSomethingFirstSayWhat)
{
    // The level decides the kind of answer: the same challenge asks for a choice at Explorador and
    // for a typed number at Cadete.
    const FVlChallengeInstance Choice = Start("error_de_revu", EVlAcademicLevel::Explorador);
    ASSERT_EQ(Choice.Template, EVlChallengeTemplate::CompararImagenes);
    FText Message;
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message));
    EXPECT_EQ(Message.ToString(), "Elige una de las opciones.");
    // The precheck asks only that something is picked, not that it is right; judging it is left to
    // the service.
    Hud()->ChallengeChoice = 2;
    EXPECT_TRUE(Hud()->PrecheckChallengeAnswer(Message));
    EXPECT_TRUE(Message.IsEmpty());

    Start("curva_calibracion", EVlAcademicLevel::Cadete);
    // A number that reads well, so the refusal can only come from the measurements that are still
    // to be made.
    Hud()->ChallengeAnswerText = "12.5";
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message));
    EXPECT_EQ(Message.ToString(), "Mide los tres patrones, traza la recta y mide la muestra; después lee la concentración.");

    Start("apuntar_y_esperar", EVlAcademicLevel::Explorador);
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message));
    EXPECT_EQ(Message.ToString(), "Se comprueba solo: sostén la barra de señal llena.");

    const FVlChallengeInstance Aim = Start("apuntar_y_esperar", EVlAcademicLevel::Ingeniero);
    ASSERT_EQ(Aim.Template, EVlChallengeTemplate::NumeroConUnidades);
    // Again a valid number, so what stops it is the link. The text stays the same until the lock
    // is there, and then it passes unchanged.
    Hud()->ChallengeAnswerText = "12";
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message));
    EXPECT_EQ(Message.ToString(), "Primero apunta el plato a la Tierra y sostén el enlace; después comprueba tu cálculo.");
    Spawn<AVlBaseAntenna>();
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message)) << "an antenna without its lock";
    UVlCommsSubsystem* Comms = Service<UVlCommsSubsystem>();
    // Installed and locked are both set before the answer is let through; spawning the antenna
    // alone was not enough.
    Comms->SetAntennaInstalled(true);
    Comms->SetHighGainLocked(true);
    EXPECT_TRUE(Hud()->PrecheckChallengeAnswer(Message));
    Hud()->ChallengeAnswerText = "doce";
    // The lock is asked for before the number is read. With the lock held, a word fails as a
    // number and the message is empty again, as for any text that does not read.
    EXPECT_FALSE(Hud()->PrecheckChallengeAnswer(Message)) << "then the number is checked";
    EXPECT_TRUE(Message.IsEmpty());
}

// The game's own controller, whose aiming decides where the keys go.
using VlHudWithGameController = VlWithGameController<VlHud>;

TEST_F(VlHudWithGameController, TheAntennasCalculationTakesTheKeysOnceTheDishHoldsItsLockAndIsLetGo)
{
    AVlBaseAntenna* Antenna = Spawn<AVlBaseAntenna>();
    UVlCommsSubsystem* Comms = Service<UVlCommsSubsystem>();
    Comms->SetAntennaInstalled(true);
    // The panel takes the keys only when three things hold together: the level asks for a number,
    // the dish is locked, and the player is not aiming it. At Cadete the first is missing, so the
    // keys stay with the game even with the lock held.
    const struct
    {
        EVlAcademicLevel Level;
        bool bLocked;
        bool bAiming;
        bool bPanelTakesKeys;
        const char* Why;
    } Cases[] = {
        {EVlAcademicLevel::Imposible, false, false, false, "the dish is aimed first"},
        {EVlAcademicLevel::Imposible, true, true, false, "while aiming the move keys turn the dish"},
        {EVlAcademicLevel::Imposible, true, false, true, "locked and let go: the number is typed"},
        {EVlAcademicLevel::Ingeniero, true, false, true, "likewise for the light time"},
        {EVlAcademicLevel::Cadete, true, false, false, "holding the lock is the answer"},
    };
    for (const auto& Case : Cases)
    {
        // Each row starts the challenge again and then sets the lock and the aim, so nothing is
        // carried over from the row before.
        Start("apuntar_y_esperar", Case.Level);
        Comms->SetHighGainLocked(Case.bLocked);
        GameController()->SetAimAntenna(Case.bAiming ? Antenna : nullptr);
        // No frame runs in between, so the display must answer from the lock and the aim as they
        // are now. Being modal must agree with it, or the keys would go to one place and the
        // controller would act for another.
        EXPECT_EQ(GameHud()->IsChallengePanelActive(), Case.bPanelTakesKeys) << Case.Why;
        EXPECT_EQ(GameHud()->IsInterfaceModal(), Case.bPanelTakesKeys) << Case.Why;
    }
}

TEST_F(VlHud, AChoiceIsSentAsPicked)
{
    Start("error_de_revu", EVlAcademicLevel::Explorador);
    const int32_t Expected = Education()->GetActiveInstance().ExpectedChoice;
    ASSERT_GE(Expected, 0);
    ASSERT_GE(Education()->GetActiveInstance().Options.size(), 2u);
    // The option after the right one, going round at the end: with three options and 2 expected,
    // it gives 0. With a single option it would be the right one again, hence the check of the
    // size.
    Hud()->ChallengeChoice = (Expected + 1) % static_cast<int32_t>(Education()->GetActiveInstance().Options.size());
    // The wrong option goes first, so the correct result later cannot be left over from before.
    Hud()->SubmitChallengeAnswer();
    EXPECT_EQ(Education()->GetAttempts(), 1);
    EXPECT_FALSE(Hud()->bChallengeFeedbackCorrect);
    Hud()->ChallengeChoice = Expected;
    Hud()->SubmitChallengeAnswer();
    EXPECT_EQ(Education()->GetAttempts(), 2);
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect) << "the picked option is the one sent";
}

TEST_F(VlHud, ACardPickedUpMovesOnlyWithinTheOrderAndBackDropsIt)
{
    Start("ordenar_mensajes", EVlAcademicLevel::Cadete);
    // A copy and not a reference, since the moves below change the display's own list.
    const std::vector<int32_t> Order = Hud()->ChallengeOrder;
    Keys().Accept();
    ASSERT_TRUE(Hud()->bChallengeHolding) << "accept on a row picks its card up";

    Keys().Navigate({0.0, 1.0});
    EXPECT_EQ(Hud()->ChallengeOrder, Order) << "nothing above the first row";
    EXPECT_EQ(Hud()->ChallengeCursor, 0);
    Keys().Navigate({1.0, 0.0});
    EXPECT_EQ(Hud()->ChallengeCursor, 0) << "a held card does not move sideways";
    // Moving down swaps the held card with its neighbour and the cursor goes with it: 0, 1, ...
    // becomes 1, 0, ... and the cursor is at 1.
    Keys().Navigate({0.0, -1.0});
    EXPECT_EQ(Hud()->ChallengeOrder[0], Order[1]);
    EXPECT_EQ(Hud()->ChallengeOrder[1], Order[0]);
    EXPECT_EQ(Hud()->ChallengeCursor, 1);

    const int32_t Cancels = CueCount("UI_Cancelar");
    Keys().Back();
    EXPECT_FALSE(Hud()->bChallengeHolding);
    EXPECT_EQ(CueCount("UI_Cancelar") - Cancels, 1);
    Keys().Back();
    EXPECT_EQ(CueCount("UI_Cancelar") - Cancels, 1) << "nothing to drop: no sound";

    // Not holding, the cursor walks the rows and then the four actions, and stops at the last.
    for (int32_t I = 0; I < 20; ++I)
    {
        Keys().Navigate({0.0, -1.0});
    }
    // Rows take the indices from 0 and the four actions follow: with four rows the last action is
    // 7. The cursor starts at 1, so twenty steps reach the end and push against it for up to 18
    // rows.
    EXPECT_EQ(Hud()->ChallengeCursor, static_cast<int32_t>(Order.size()) + 3);
}

TEST_F(VlHud, OrderEntriesSwapOnlyWithinTheList)
{
    Start("ordenar_mensajes", EVlAcademicLevel::Cadete);
    const std::vector<int32_t> Order = Hud()->ChallengeOrder;
    // No card is held in this test: the limits belong to MoveOrderEntry() itself and not only to
    // the navigation that calls it.
    Hud()->MoveOrderEntry(0, -1);
    EXPECT_EQ(Hud()->ChallengeOrder, Order);
    Hud()->MoveOrderEntry(static_cast<int32_t>(Order.size()) - 1, 1);
    EXPECT_EQ(Hud()->ChallengeOrder, Order);
    Hud()->MoveOrderEntry(0, 1);
    EXPECT_EQ(Hud()->ChallengeOrder[0], Order[1]);
    // The cursor follows the moved entry even when the move is called directly.
    EXPECT_EQ(Hud()->ChallengeCursor, 1);
}

TEST_F(VlHud, RepeatedHintsSoundEachTimeButAreListedOnce)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    const int32_t Sounds = CueCount("UI_Pista");
    // Two more requests than there are hints: the fourth and fifth give the last one again, which
    // sounds but adds no line.
    for (int32_t I = 0; I < 5; ++I)
    {
        Keys().ShowNextHint();
    }
    EXPECT_EQ(CueCount("UI_Pista") - Sounds, 5);
    EXPECT_EQ(Hud()->ChallengeHints.size(), 3u) << "three hints, the last one given again";
}

TEST_F(VlHud, HelpIsAskedForAfterThreeAnswersAndSaysWhenItArrives)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    // -1 reads as a number, so it passes the precheck and each submission counts as an answer. The
    // text is not cleared by submitting, so it can be sent again.
    Hud()->ChallengeAnswerText = "-1";
    Hud()->SubmitChallengeAnswer();
    Hud()->SubmitChallengeAnswer();
    Hud()->RequestChallengeHelp();
    EXPECT_TRUE(Hud()->ChallengeHelpText.IsEmpty()) << "two answers are not enough";
    Hud()->SubmitChallengeAnswer();
    ASSERT_TRUE(Hud()->IsChallengeHelpAvailable());
    // The Earth team's minutes chosen so the help takes 753.5 s: shown as 12:34.
    const double LightSeconds = Service<UVlMissionClock>()->GetOneWayLightDelaySeconds();
    // The wait is the light's way there and back plus the team's minutes. If one way took 180 s,
    // the team would get (753.5 - 360) / 60, about 6.56 minutes. The half second shows the
    // rounding: 753.5 goes up to 754 s, which is 12:34, where cutting it would give 12:33.
    Education()->EarthTeamMinutes = (753.5 - 2.0 * LightSeconds) / 60.0;
    Hud()->RequestChallengeHelp();
    EXPECT_EQ(Hud()->ChallengeHelpText.ToString(), "Pedida a la Tierra. Llegará en 12:34 de misión: ida y vuelta de la "
                                                   "luz más el tiempo del equipo en tierra.");

    // The arrival is sent by hand, without waiting the 12:34. Its second argument chooses the
    // words in front of the help: true for Earth, false for a companion.
    Education()->OnHelpArrived.Broadcast(FText::FromString("Divide entre 1000."), true);
    EXPECT_EQ(Hud()->ChallengeHelpText.ToString(), "Ayuda de la Tierra: Divide entre 1000.");
    Education()->OnHelpArrived.Broadcast(FText::FromString("Mira las unidades."), false);
    EXPECT_EQ(Hud()->ChallengeHelpText.ToString(), "Un compañero te explica: Mira las unidades.");
}

TEST_F(VlHud, MissionDurationsAreMinutesAndSecondsRoundedUp)
{
    // Part of a second counts as a whole one, a negative time is shown as zero, and minutes are
    // not turned into hours, so 3600 s is 60:00. The seconds keep two digits.
    const struct
    {
        double Seconds;
        const char* Text;
    } Cases[] = {{0.2, "0:01"}, {-5.0, "0:00"}, {754.0, "12:34"}, {59.0, "0:59"}, {3600.0, "60:00"}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(AVlHUD::FormatMissionDuration(Case.Seconds).ToString(), Case.Text) << Case.Seconds;
    }
}

TEST_F(VlHud, AStationChallengeWaitsForItsStationOnlyInAMapThatHasIt)
{
    Start("curva_calibracion", EVlAcademicLevel::Cadete);
    // True here although there is no such station: with nowhere to send the player, the challenge
    // is treated as already at its place.
    EXPECT_TRUE(Hud()->bChallengeAtStation);
    EXPECT_TRUE(Hud()->GetGoToStationId().IsNone());
    EXPECT_TRUE(Hud()->IsChallengePanelActive()) << "no electrode station here: the keys go to the panel at once";

    SpawnStation("electrodo");
    // Started anew, with another seed, once the station exists. The panel now leaves the keys to
    // the game so that the player can walk to the station.
    Start("curva_calibracion", EVlAcademicLevel::Cadete, 8);
    EXPECT_FALSE(Hud()->bChallengeAtStation);
    EXPECT_EQ(Hud()->GetGoToStationId(), FName("electrodo"));
    EXPECT_FALSE(Hud()->IsChallengePanelActive());
    EXPECT_FALSE(Hud()->IsInterfaceModal());
}

TEST_F(VlHud, AnswerFeedbackFallsBackToItsOwnWords)
{
    // A result without a text of its own gets the display's words for right or wrong; a text that
    // comes with the result is shown instead of them.
    Education()->OnAnswerChecked.Broadcast(FVlChallengeResult{true, FText()});
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), "Correcto.");
    Education()->OnAnswerChecked.Broadcast(FVlChallengeResult{false, FText()});
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), "Todavía no.");
    Education()->OnAnswerChecked.Broadcast(FVlChallengeResult{false, FText::FromString("Revisa la unidad.")});
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), "Revisa la unidad.");
    EXPECT_FALSE(Hud()->bChallengeFeedbackCorrect);
}
