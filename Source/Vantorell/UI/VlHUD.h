#pragma once

// AVlHUD: the display of the chapter maps, and the only owner of what the player sees in a chapter
// apart from the world: which card is open, the pause menu's row, the toast, the work on the active
// challenge and the open station.
//
// Life: the game mode spawns it with the player's controller when a chapter map loads. Begin-play
// builds its widget layers once, puts them into the game viewport at z-order 10 and binds the nine
// service events it follows; every frame (also while paused) it resynchronises the challenge state
// and updates what the visor shows; end-play removes its layers and its bindings. A travel ends it
// with its world: nothing of the display outlives the map.
//
// Who calls it: the player controller through IVlHudKeys (VlHudControls.h), the habitat stations
// through OpenStation, the game mode's review tools and the shot runner through ShowCard,
// CloseCard and OpenCardByName, and its own widgets. It changes the game only through operations
// of the services, of the flow between maps, of the chapter-24 play logic, and of the controller
// (IVlPauseOwner) and the pawns (their ApplySettings). It never caches a service: each operation
// looks up the one it needs and does nothing, or falls back, without it.
//
// Widgets keep no game state: they read this actor through weak pointers and find it gone during
// teardown.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/HUD.h"
#include "Vantorell/Core/VlDisplayControl.h"
#include "Vantorell/Core/VlSettings.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Education/VlChallengeInstance.h"
#include "Vantorell/UI/VlHudCard.h"
#include "Vantorell/UI/VlHudControls.h"

#include <memory>
#include <string>
#include <vector>

class IVlHudStation;
class SOverlay;
class SVlFinalBoard;
class SVlChallengePanel;
class SVlHudCanvas;
class AVlBaseAntenna;
class SVlNotebook;
class SVlResourceBoard;
class SVlStationPanel;
struct FVlCommsMessage;
struct FVlDialogueLine;
struct FVlSpaceWeatherConditions;
struct FVlChallengeVariant;

class AVlHUD : public AHUD, public IVlHudKeys, public IVlCardDisplay
{
    VL_OBJECT_BODY(AVlHUD, AHUD)
public:
    // Seconds a toast shows; it fades over the last one.
    static constexpr float ToastSeconds = 3.5f;
    // Mission minutes an advance with a reason must reach before it is announced.
    static constexpr double TimeToastMinMinutes = 0.5;
    // The navigation axis counts beyond this deflection.
    static constexpr float NavigateDeadZone = 0.5f;
    // Pixels the notebook and the final board scroll per navigation step.
    static constexpr float ScrollStep = 60.0f;
    // Pixels they scroll per page key: most of what either shows at once.
    static constexpr float PageStep = 5 * ScrollStep;
    // The close-up blends in over this long and back to the pawn over the other.
    static constexpr float ContemplationBlendInSeconds = 1.5f;
    static constexpr float ContemplationBlendOutSeconds = 1.0f;
    // Where the overlay sits among the viewport's layers: above the game view.
    static constexpr int32_t OverlayZOrder = 10;
    static constexpr int32_t PauseRowCount = 18;

    AVlHUD();

    // ----- Challenge work (the challenge panel writes some of these)
    std::string ChallengeAnswerText;
    // The second number, for a challenge that asks for two (ChallengeWantsSecondNumber).
    std::string ChallengeAnswerText2;
    FText ChallengeFeedback;
    bool bChallengeFeedbackCorrect = false;
    // Hints taken, in order, without repeats.
    std::vector<FText> ChallengeHints;
    FText ChallengeHelpText;
    // Rows of the panel first, then its four buttons.
    int32_t ChallengeCursor = 0;
    // The ordering card under the cursor is picked up.
    bool bChallengeHolding = false;

    // ----- Station panel
    int32_t StationCursor = 0;
    FText StationFeedback;
    bool bStationFeedbackOk = true;
    // On the task board, the outside trip waits for calm space weather.
    bool bEvaWait = true;
    // Washes being planned at the washing station.
    int32_t WashCount = 1;

    // The challenge may be worked here: it needs no station, or its station was opened.
    bool bChallengeAtStation = false;
    // -1 for none.
    int32_t ChallengeChoice = -1;
    // Bits 0, 1, 2: the calibration standards measured.
    int32_t CalibrationStandardsMeasured = 0;
    bool bCalibrationLineDrawn = false;
    bool bCalibrationSampleMeasured = false;

    // ----- Visor state: what the canvas paints, refilled by UpdateVisor once per frame. Members said
    // to be kept hold their last values while their source is missing.
    // The canvas draws anything at all: no camera tour hides it and the four core services exist.
    bool bVisorValid = true;
    // Lit: in chapter 12 once "c12_visor_listo" is set, always elsewhere.
    bool bVisorOn = true;
    // 0..1 over the first 1.5 s after the visor comes on.
    float VisorFade = 1.0f;
    bool bContemplating = false;
    FText ClockText;
    FText ChapterTitle;
    // Vavad Rediv in chapter 24, Zorudo Zudoz elsewhere.
    FText DoseCrewName;
    double DoseMSv = 0.0;
    double DoseRateMSvPerDay = 0.0;
    // Full scale of the dose gauge.
    double DoseLimitMSv = 600.0;
    FText DoseLocationText;
    FText LinkModeText;
    EVlLinkMode LinkMode = EVlLinkMode::SinEnlace;
    double LightDelayMinutes = 0.0;
    // 0..1.
    double SignalQuality = 0.0;
    double DataRateKbps = 0.0;
    // The four weather members are kept without the space-weather service.
    FText WeatherHeadline;
    FText WeatherDetail;
    FText WeatherSource;
    // A flare or a proton event is in progress.
    bool bWeatherAlert = false;
    bool bObjectiveShown = false;
    // The current step's objective, or the station to walk to; kept without a step.
    FText ObjectiveText;
    // The step's guide without the objective it repeats; kept without a step.
    FText GuideText;
    bool bGuideShown = false;
    // Empty when nothing usable is focused.
    FText FocusPrompt;
    float HoldProgress = 0.0f;
    bool bHoldRequired = false;
    bool bSubtitleShown = false;
    // Kept while no line shows.
    FText SubtitleSpeaker;
    FText SubtitleText;
    // The controller drives the rover; the rover members are kept while it does not.
    bool bRevuPresent = false;
    float RevuEnergyFraction = 0.0f;
    double RevuEnergyKWh = 0.0;
    double RevuPowerKW = 0.0;
    float RevuTiltDeg = 0.0f;
    // Absolute forward speed.
    float RevuSpeedMps = 0.0f;
    FLinearColor RevuMoodColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
    FText RevuMoodText;
    bool bRevuExteriorView = false;
    // The rover is within 15 m of the base antenna.
    bool bNearAntenna = false;
    // An EVlAntennaStage; the antenna members are kept without an antenna.
    int32_t AntennaStage = 0;
    double BallastKg = 0.0;
    double BallastTargetKg = 0.0;
    // (1 - hoist fraction) × 90.
    float MastTiltDeg = 90.0f;
    // The controller is aiming an antenna.
    bool bAimMode = false;
    double AimAzimuthDeg = 0.0;
    double AimElevationDeg = 0.0;
    double AimSignalQuality = 0.0;
    double PointingErrorDeg = 0.0;
    double BeamWidthDeg = 0.0;
    bool bLinkLocked = false;
    // The aiming overlay shows the pointing error and the beam width (not at the Explorador level).
    bool bShowAimNumbers = true;
    // One line per message in flight, in the service's order.
    std::vector<FText> InFlightLines;
    FText ToastText;
    // 1 while the toast shows fully, down to 0 over its last second.
    float ToastAlpha = 0.0f;

    EVlHudCard Card = EVlHudCard::Ninguna;
    // A contemplation cue is in force: interact and skip end it.
    bool bContemplationCue = false;
    // A camera tour runs without the visor.
    bool bTourHidesVisor = false;

    bool bShowWorkedExample = false;
    // The option indices in the player's current order.
    std::vector<int32_t> ChallengeOrder;
    // The challenge the members were last reset for.
    FName TrackedChallengeId;
    int32_t TrackedChallengeSeed = 0;

    // Never reset when the menu opens or closes.
    int32_t PauseRow = 0;
    float ToastSecondsLeft = 0.0f;
    FText ToastMessage;
    // Seconds since the visor came on; 0 while it is off.
    float VisorOnSeconds = 0.0f;
    // The rover was acknowledging in the previous frame: each acknowledgement toasts once.
    bool bRevuAckSeen = false;

    // ----- Engine side
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The challenge resynchronisation, then the visor update.
    void Tick(float DeltaSeconds) override;

    // ----- Cards and stations
    // Plays the opening sound for a new card other than Final; refreshes the notebook or the final
    // board when they open.
    void ShowCard(EVlHudCard NewCard);
    // Closes the open card with its follow-up: Tierra sets "c12_respuesta_vista", FinCapitulo gives
    // way to Transicion, Transicion travels to chapter 24, Final to the menu.
    void CloseCard();
    // "Tablero", "Cuaderno", "Final", "Transicion", "Buzon", "Pausa", "Estacion=<id>"; empty or
    // "Ninguna" closes. Without case; anything else does nothing.
    void OpenCardByName(const std::string& Name) override;
    // A habitat station the player used (an actor implementing IVlHudStation); null or another
    // actor does nothing.
    void OpenStation(AActor* Station);
    void CloseStation();
    AActor* GetCurrentStation() const { return CurrentStation.Get(); }
    void SetContemplationView(bool bOn);
    bool IsContemplationView() const { return bContemplationView; }

    // ----- Keys (IVlHudKeys)
    void Accept() override;
    void Back() override;
    void Navigate(const FVector2D& Value) override;
    // Pages the notebook, the final board or the challenge panel's notes.
    void ScrollPage(float Value) override;
    bool HandleInteractKey() override;
    bool HandleSkipKey() override;
    void ToggleMailbox() override;
    void ToggleNotebook() override;
    void ShowNextHint() override;
    bool IsInterfaceModal() const override;

    // The owning controller's pause flag; false without a controller that owns the pause.
    bool IsPauseMenuOpen() const;
    // The owning controller as the owner of the pause, or null.
    IVlPauseOwner* GetPauseOwner() const;
    // Passes the current settings to the controlled pawn when it follows them.
    void ApplySettingsToPawn();

    // ----- Pause menu and toasts
    // The eighteen rows with the current settings, built afresh on each call.
    std::vector<FText> GetPauseMenuRows() const;
    // One of them; empty outside 0..PauseRowCount-1.
    FText GetPauseMenuRow(int32_t Index) const;
    // Direction 0 is the accept key, -1 and +1 left and right.
    void ActivatePauseRow(int32_t Index, int32_t Direction);
    // Replaces the toast at once (no queue) and shows it for ToastSeconds.
    void ShowToast(const FText& Text);

    // ----- Visor
    // Refills the visor state from the services, the controller, the rover and the antenna. Once a
    // frame from Tick, also while paused. Its only effects on the game: the link is recomputed and
    // the rover's acknowledgement shows a toast.
    void UpdateVisor(float DeltaSeconds);
    // The first base antenna of the world, looked up again only once the cached one is gone.
    AVlBaseAntenna* FindBaseAntenna();
    // The title, footer and lines of the open card; for Ninguna, Estacion, Tablero and Final no
    // lines, and the title and footer are left as they were.
    std::vector<FText> BuildCardText(FText& OutTitle, FText& OutFooter) const;
    // The space-weather headline ("Sol tranquilo", the last or the running flare, then protons and
    // an ejection on its way) and the data-source line of the instrument column.
    static FText FormatWeatherHeadline(const FVlSpaceWeatherConditions& Now);
    static FText FormatWeatherSource(const FVlSpaceWeatherConditions& Now);
    // One message in flight: its body when short, else its subject, and the time left as m:ss.
    static FText FormatInFlightLine(const FVlCommsMessage& Message, double SecondsToGo);

    // ----- The active challenge (neutral values without the education service)
    bool HasActiveChallenge() const;
    FVlChallengeInstance GetActiveChallenge() const;
    FVlChallengeVariant GetActiveChallengeVariant() const;
    // The definition's title; the id as text without a definition.
    FText GetChallengeTitle() const;
    int32_t GetChallengeAttempts() const;
    bool IsChallengeHelpAvailable() const;
    // The station the player must walk to before the challenge takes keys; None otherwise.
    FName GetGoToStationId() const;
    // The challenge panel takes the accept, back and navigation keys.
    bool IsChallengePanelActive() const;
    // The challenge panel shows (visor on, no card, no pause menu).
    bool IsChallengePanelVisible() const;
    // The active challenge is graded on a second number too (the dish's elevation with the beam width).
    bool ChallengeWantsSecondNumber() const;
    // Whether the current answer may be sent; OutMessage says why not (may stay empty).
    bool PrecheckChallengeAnswer(FText& OutMessage) const;
    // "m:ss" of mission time, rounded up to the second, never negative.
    static FText FormatMissionDuration(double Seconds);
    void SubmitChallengeAnswer();
    void RequestChallengeHelp();
    // Swaps the entries Index and Index + Delta of the order and moves the cursor along.
    void MoveOrderEntry(int32_t Index, int32_t Delta);
    void RefreshChallengePanel();

    // ----- Service events (bound in begin-play)
    void HandleAnswer(const FVlChallengeResult& Result);
    void HandleChallengeStarted(const FVlChallengeInstance& Instance);
    void HandleChapterFinished(FName ChapterId);
    void HandleCue(FName CueType, FName Param);
    void HandleHelp(const FText& Text, bool bFromEarth);
    void HandleLine(const FVlDialogueLine& Line);
    void HandleSettingsChanged(const FVlSettings& Settings);
    void HandleSolRestarted(int32_t Sol, const FText& Hint);
    void HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason);

    // ----- Widgets (null before begin-play and after end-play)
    const std::shared_ptr<SOverlay>& GetOverlay() const { return Overlay; }
    const std::shared_ptr<SVlHudCanvas>& GetCanvas() const { return HudCanvas; }
    const std::shared_ptr<SVlChallengePanel>& GetChallengePanel() const { return ChallengePanel; }
    const std::shared_ptr<SVlStationPanel>& GetStationPanel() const { return StationPanel; }
    const std::shared_ptr<SVlResourceBoard>& GetResourceBoard() const { return ResourceBoard; }
    const std::shared_ptr<SVlNotebook>& GetNotebook() const { return Notebook; }
    const std::shared_ptr<SVlFinalBoard>& GetFinalBoard() const { return FinalBoard; }

protected:
    // The interface sound of Kind (0 focus, 1 confirm, 2 cancel, 3 error, 4 hint, 5 and 6 the tablet
    // opening and closing) through the audio director.
    void PlayUiSound(uint8_t Kind) const;

private:
    void BuildWidgets();
    void BindServiceEvents();
    void UnbindServiceEvents();
    // Steps 1-4 of using a station, shared with the review tools' "Estacion=<id>".
    void OpenStationPage(AActor* Station, const IVlHudStation& StationSide);
    // Resets the challenge members when the active challenge is not the one they were reset for.
    void ResyncChallenge();
    void RefreshNotebook();
    void RefreshFinalBoard();
    void RebuildStationPanel();
    // Scrolls the notebook or the final board by Delta pixels when it is the open card; false otherwise.
    bool ScrollOpenBoard(float Delta);

    std::shared_ptr<SOverlay> Overlay;
    std::shared_ptr<SVlHudCanvas> HudCanvas;
    std::shared_ptr<SVlChallengePanel> ChallengePanel;
    std::shared_ptr<SVlStationPanel> StationPanel;
    std::shared_ptr<SVlResourceBoard> ResourceBoard;
    std::shared_ptr<SVlNotebook> Notebook;
    std::shared_ptr<SVlFinalBoard> FinalBoard;
    TWeakObjectPtr<AActor> CurrentStation;
    bool bContemplationView = false;
    TWeakObjectPtr<AVlBaseAntenna> CachedAntenna;
};
