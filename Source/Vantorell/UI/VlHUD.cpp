#include "Vantorell/UI/VlHUD.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/SVlChallengePanel.h"
#include "Vantorell/UI/SVlHudCanvas.h"
#include "Vantorell/UI/SVlNotebook.h"
#include "Vantorell/UI/SVlResourceBoard.h"
#include "Vantorell/UI/SVlStationPanel.h"
#include "Vantorell/UI/VlFlow.h"
#include "Vantorell/UI/VlHudStation.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <algorithm>

#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
// The interface sounds by kind.
enum EUiSound : uint8_t
{
    SoundFocus = 0,
    SoundCancel = 2,
    SoundTabletOpen = 5,
    SoundTabletClose = 6,
};

const FName FlagEarthReplySeen("c12_respuesta_vista");
const FName FlagSkipContemplation("contemplar_saltar");
const FName ReplyTag("respuesta_control_cap12");
const FName MailboxAction("buzon");
const FName WashingStation("estacion_lavado");
const FName SproutTray("charola_rabano");
const FName PageChallenge("reto");
const FName PageBoard("tablero");

bool Is(FName Name, const char* Text)
{
    return VlString::EqualsIgnoreCase(Name.ToString(), Text);
}

// -1, 0 or +1 for one axis of the navigation value.
int32_t AxisStep(double Value)
{
    if (Value > AVlHUD::NavigateDeadZone)
    {
        return 1;
    }
    return Value < -AVlHUD::NavigateDeadZone ? -1 : 0;
}
} // namespace

AVlHUD::AVlHUD() = default;

// ----- Life

void AVlHUD::BeginPlay()
{
    AHUD::BeginPlay();
    std::string Tour;
    bTourHidesVisor = FParse::Value(FCommandLine::Get(), VlGameOptions::Tour, Tour) && !Tour.empty() &&
                      !FParse::Param(FCommandLine::Get(), VlGameOptions::TourHud);
    BuildWidgets();
    BindServiceEvents();
}

void AVlHUD::BuildWidgets()
{
    const TWeakObjectPtr<AVlHUD> Self(this);
    const TWeakObjectPtr<UGameInstance> Game(GetGameInstance());
    // Every rule and callback holds the weak pointer: a widget that outlives the display during
    // teardown finds it gone and collapses.
    auto Rule = [Self](bool (*Shown)(const AVlHUD&), EVisibility WhenShown) {
        return TAttribute<EVisibility>::Create([Self, Shown, WhenShown]() {
            const AVlHUD* Display = Self.Get();
            return Display != nullptr && Shown(*Display) ? WhenShown : EVisibility::Collapsed;
        });
    };

    Overlay = SNew<SOverlay>();
    // The visor lies under every other layer: it dims the screen behind the boards. It also draws
    // the pause menu, so the boards step aside while the game is paused.
    HudCanvas = SNew<SVlHudCanvas>(SVlHudCanvas::FArguments{Self});
    Overlay->AddSlot()[HudCanvas];

    ChallengePanel = SNew<SVlChallengePanel>(SVlChallengePanel::FArguments{Self});
    ChallengePanel->SetVisibility(Rule([](const AVlHUD& H) { return H.IsChallengePanelVisible(); }, EVisibility::Visible));
    // The panel keeps its own room above it for the visor's dose and link readings.
    Overlay->AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Center).Padding(FMargin(0, 0, 34, 0))[ChallengePanel];

    ResourceBoard = SNew<SVlResourceBoard>(SVlResourceBoard::FArguments{
        Game, false,
        LOCTEXT("BoardFooter", "E o Esc · cerrar   ·   valor, tendencia, producción y consumo por sol, avisos e historial")});
    ResourceBoard->SetVisibility(
        Rule([](const AVlHUD& H) { return H.Card == EVlHudCard::Tablero && !H.IsPauseMenuOpen(); },
             EVisibility::HitTestInvisible));
    Overlay->AddSlot()[ResourceBoard];

    Notebook = SNew<SVlNotebook>(SVlNotebook::FArguments{Game});
    Notebook->SetVisibility(Rule([](const AVlHUD& H) { return H.Card == EVlHudCard::Cuaderno && !H.IsPauseMenuOpen(); },
                                 EVisibility::Visible));
    Overlay->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Fill)[Notebook];

    SVlFinalBoard::FArguments FinalArgs;
    FinalArgs.GameInstance = Game;
    FinalArgs.OnBack.BindLambda([Self]() {
        if (AVlHUD* Display = Self.Get())
        {
            Display->Accept();
        }
    });
    FinalBoard = SNew<SVlFinalBoard>(std::move(FinalArgs));
    FinalBoard->SetVisibility(Rule([](const AVlHUD& H) { return H.Card == EVlHudCard::Final && !H.IsPauseMenuOpen(); },
                                   EVisibility::Visible));
    Overlay->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Fill)[FinalBoard];

    StationPanel = SNew<SVlStationPanel>();
    StationPanel->Construct({Self});
    StationPanel->SetVisibility(Rule(
        [](const AVlHUD& H) { return H.Card == EVlHudCard::Estacion && !H.IsPauseMenuOpen(); }, EVisibility::Visible));
    // Between the visor's objective on the left and its instruments on the right, which stay readable
    // while the player works the station.
    Overlay->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(80, 60, 0, 0))[StationPanel];

    FSlateApplication::Get().GetGameViewport().AddViewportWidgetContent(Overlay, OverlayZOrder);
}

void AVlHUD::BindServiceEvents()
{
    const UGameInstance* Game = GetGameInstance();
    if (UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game))
    {
        ApplyColorBlindPalette(Settings->GetSettings().ColorBlindMode);
        Settings->OnSettingsChanged.AddDynamic(this, &AVlHUD::HandleSettingsChanged);
    }
    if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game))
    {
        Save->OnSolRestarted.AddDynamic(this, &AVlHUD::HandleSolRestarted);
    }
    if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game))
    {
        Narrative->OnPresentationCue.AddDynamic(this, &AVlHUD::HandleCue);
        Narrative->OnLineStarted.AddDynamic(this, &AVlHUD::HandleLine);
        Narrative->OnChapterFinished.AddDynamic(this, &AVlHUD::HandleChapterFinished);
    }
    if (UVlEducationSubsystem* Education = GetEducationSubsystem(Game))
    {
        Education->OnChallengeStarted.AddDynamic(this, &AVlHUD::HandleChallengeStarted);
        Education->OnAnswerChecked.AddDynamic(this, &AVlHUD::HandleAnswer);
        Education->OnHelpArrived.AddDynamic(this, &AVlHUD::HandleHelp);
    }
    if (UVlMissionClock* Clock = GetMissionClock(Game))
    {
        Clock->OnTimeAdvanced.AddDynamic(this, &AVlHUD::HandleTimeAdvanced);
    }
}

void AVlHUD::UnbindServiceEvents()
{
    // The bindings would be skipped once this actor is gone, but the services outlive every map:
    // removing them here keeps each event's list from growing with every map played.
    const UGameInstance* Game = GetGameInstance();
    if (UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game))
    {
        Settings->OnSettingsChanged.RemoveAll(this);
    }
    if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game))
    {
        Save->OnSolRestarted.RemoveAll(this);
    }
    if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game))
    {
        Narrative->OnPresentationCue.RemoveAll(this);
        Narrative->OnLineStarted.RemoveAll(this);
        Narrative->OnChapterFinished.RemoveAll(this);
    }
    if (UVlEducationSubsystem* Education = GetEducationSubsystem(Game))
    {
        Education->OnChallengeStarted.RemoveAll(this);
        Education->OnAnswerChecked.RemoveAll(this);
        Education->OnHelpArrived.RemoveAll(this);
    }
    if (UVlMissionClock* Clock = GetMissionClock(Game))
    {
        Clock->OnTimeAdvanced.RemoveAll(this);
    }
}

void AVlHUD::EndPlay(EEndPlayReason Reason)
{
    if (Overlay)
    {
        FSlateApplication::Get().GetGameViewport().RemoveViewportWidgetContent(Overlay);
    }
    UnbindServiceEvents();
    Overlay.reset();
    HudCanvas.reset();
    ChallengePanel.reset();
    StationPanel.reset();
    ResourceBoard.reset();
    Notebook.reset();
    FinalBoard.reset();
    AHUD::EndPlay(Reason);
}

void AVlHUD::Tick(float DeltaSeconds)
{
    AHUD::Tick(DeltaSeconds);
    ResyncChallenge();
    UpdateVisor(DeltaSeconds);
}

void AVlHUD::PlayUiSound(uint8_t Kind) const
{
    UVlAudioSubsystem::PlayUiSound(this, Kind);
}

// ----- Cards and stations

void AVlHUD::ShowCard(EVlHudCard NewCard)
{
    if (NewCard != EVlHudCard::Ninguna && NewCard != EVlHudCard::Final && NewCard != Card)
    {
        PlayUiSound(SoundTabletOpen);
    }
    Card = NewCard;
    if (Card == EVlHudCard::Cuaderno)
    {
        RefreshNotebook();
    }
    else if (Card == EVlHudCard::Final)
    {
        RefreshFinalBoard();
    }
}

void AVlHUD::CloseCard()
{
    if (Card != EVlHudCard::Ninguna)
    {
        PlayUiSound(SoundTabletClose);
    }
    if (Card == EVlHudCard::Tierra)
    {
        if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance()))
        {
            Narrative->SetFlag(FlagEarthReplySeen);
        }
    }
    if (Card == EVlHudCard::FinCapitulo)
    {
        Card = EVlHudCard::Transicion;
        return;
    }
    const EVlHudCard Closed = Card;
    Card = EVlHudCard::Ninguna;
    switch (Closed)
    {
    case EVlHudCard::Transicion:
        VlFlow::TravelToChapter(this, VlFlow::GetNextChapter("cap12"), {});
        break;
    case EVlHudCard::Final:
        VlFlow::GoToMenu(this);
        break;
    case EVlHudCard::Estacion:
        CurrentStation.Reset();
        break;
    default:
        break;
    }
}

void AVlHUD::OpenCardByName(const std::string& Name)
{
    if (Name.empty() || VlString::EqualsIgnoreCase(Name, "Ninguna"))
    {
        CurrentStation.Reset();
        Card = EVlHudCard::Ninguna;
        return;
    }
    const size_t Equals = Name.find('=');
    const std::string Left = Name.substr(0, Equals);
    const std::string Right = Equals == std::string::npos ? std::string() : Name.substr(Equals + 1);
    auto OpenWithSound = [this](EVlHudCard NewCard) {
        if (Card != NewCard)
        {
            PlayUiSound(SoundTabletOpen);
        }
        Card = NewCard;
    };
    if (VlString::EqualsIgnoreCase(Left, "Tablero"))
    {
        OpenWithSound(EVlHudCard::Tablero);
    }
    else if (VlString::EqualsIgnoreCase(Left, "Cuaderno"))
    {
        OpenWithSound(EVlHudCard::Cuaderno);
        RefreshNotebook();
    }
    else if (VlString::EqualsIgnoreCase(Left, "Final"))
    {
        Card = EVlHudCard::Final;
        RefreshFinalBoard();
    }
    else if (VlString::EqualsIgnoreCase(Left, "Transicion"))
    {
        OpenWithSound(EVlHudCard::Transicion);
    }
    else if (VlString::EqualsIgnoreCase(Left, "Buzon"))
    {
        OpenWithSound(EVlHudCard::Buzon);
    }
    else if (VlString::EqualsIgnoreCase(Left, "Pausa"))
    {
        if (IVlPauseOwner* Pause = GetPauseOwner(); Pause != nullptr && !Pause->IsGamePausedByPlayer())
        {
            Pause->TogglePause();
        }
    }
    else if (VlString::EqualsIgnoreCase(Left, "Estacion"))
    {
        AActor* Station = VlHudStation::FindStation(GetWorld(), FName(Right));
        if (IVlHudStation* StationSide = VlHudStation::AsStation(Station))
        {
            OpenStationPage(Station, *StationSide);
        }
    }
}

void AVlHUD::OpenStation(AActor* Station)
{
    if (IVlHudStation* StationSide = VlHudStation::AsStation(Station))
    {
        OpenStationPage(Station, *StationSide);
    }
}

void AVlHUD::OpenStationPage(AActor* Station, const IVlHudStation& StationSide)
{
    UGameInstance* Game = GetGameInstance();
    const FName StationId = StationSide.GetStationId();
    const FName Page = VlCap24Play::GetStationPage(Game, StationId);
    if (Page == PageChallenge)
    {
        bChallengeAtStation = true;
        RefreshChallengePanel();
        return;
    }
    if (Page == PageBoard)
    {
        VlCap24Play::MarkBoardSeen(Game);
        if (Card != EVlHudCard::Tablero)
        {
            PlayUiSound(SoundTabletOpen);
        }
        Card = EVlHudCard::Tablero;
        return;
    }
    CurrentStation = Station;
    StationCursor = 0;
    StationFeedback = FText();
    if (StationId == WashingStation)
    {
        WashCount = 1;
    }
    Card = EVlHudCard::Estacion;
    RebuildStationPanel();
}

void AVlHUD::CloseStation()
{
    if (Card == EVlHudCard::Estacion)
    {
        Card = EVlHudCard::Ninguna;
    }
    CurrentStation.Reset();
}

void AVlHUD::ToggleMailbox()
{
    if (Card == EVlHudCard::Buzon)
    {
        Card = EVlHudCard::Ninguna;
        return;
    }
    if (Card != EVlHudCard::Ninguna)
    {
        return;
    }
    Card = EVlHudCard::Buzon;
    // Reading the mailbox completes its step once the reply from Earth is there.
    const UGameInstance* Game = GetGameInstance();
    const UVlMissionSubsystem* Guide = UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game);
    const UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game);
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
    if (Guide != nullptr && Guide->HasStep() && Guide->GetCurrentStep().ActionId == MailboxAction && Comms != nullptr &&
        Comms->HasArrived(ReplyTag) && Narrative != nullptr)
    {
        Narrative->SetFlag(Guide->GetCurrentStep().CompletionFlag);
    }
}

void AVlHUD::ToggleNotebook()
{
    if (Card == EVlHudCard::Cuaderno)
    {
        Card = EVlHudCard::Ninguna;
    }
    else if (Card == EVlHudCard::Ninguna)
    {
        PlayUiSound(SoundTabletOpen);
        Card = EVlHudCard::Cuaderno;
        RefreshNotebook();
    }
}

void AVlHUD::SetContemplationView(bool bOn)
{
    APlayerController* Controller = GetOwningPlayerController();
    if (Controller == nullptr || bOn == bContemplationView)
    {
        return;
    }
    if (bOn)
    {
        const IVlHudStation* Tray = VlHudStation::AsStation(VlHudStation::FindStation(GetWorld(), SproutTray));
        AActor* Camera = Tray != nullptr ? Tray->GetMacroCamera() : nullptr;
        if (Camera != nullptr)
        {
            Controller->SetViewTargetWithBlend(Camera, ContemplationBlendInSeconds);
            bContemplationView = true;
        }
        return;
    }
    if (APawn* Pawn = Controller->GetPawn())
    {
        Controller->SetViewTargetWithBlend(Pawn, ContemplationBlendOutSeconds);
        bContemplationView = false;
    }
}

void AVlHUD::RefreshNotebook()
{
    if (Notebook)
    {
        Notebook->Refresh();
    }
}

void AVlHUD::RefreshFinalBoard()
{
    if (FinalBoard)
    {
        FinalBoard->Refresh();
    }
}

void AVlHUD::RebuildStationPanel()
{
    if (StationPanel)
    {
        StationPanel->Rebuild();
    }
}

// ----- Keys

void AVlHUD::Accept()
{
    if (IsPauseMenuOpen())
    {
        ActivatePauseRow(PauseRow, 0);
        return;
    }
    switch (Card)
    {
    case EVlHudCard::Estacion:
        if (StationPanel)
        {
            StationPanel->ActivateOption(StationCursor);
        }
        break;
    case EVlHudCard::Ninguna:
        if (IsChallengePanelActive() && ChallengePanel)
        {
            ChallengePanel->ActivateChallengeRow(ChallengeCursor);
        }
        break;
    default:
        CloseCard();
        break;
    }
}

void AVlHUD::Back()
{
    if (Card != EVlHudCard::Ninguna || bChallengeHolding)
    {
        PlayUiSound(SoundCancel);
    }
    if (Card != EVlHudCard::Ninguna)
    {
        CloseCard();
    }
    else if (bChallengeHolding)
    {
        bChallengeHolding = false;
        RefreshChallengePanel();
    }
}

void AVlHUD::Navigate(const FVector2D& Value)
{
    // Up moves the selection towards the top.
    const int32_t Vertical = -AxisStep(Value.Y);
    const int32_t Horizontal = AxisStep(Value.X);
    if (Vertical == 0 && Horizontal == 0)
    {
        return;
    }
    PlayUiSound(SoundFocus);

    if (IsPauseMenuOpen())
    {
        if (Vertical != 0)
        {
            const int32_t Rows = static_cast<int32_t>(GetPauseMenuRows().size());
            PauseRow = std::clamp(PauseRow + Vertical, 0, Rows - 1);
        }
        if (Horizontal != 0)
        {
            ActivatePauseRow(PauseRow, Horizontal);
        }
        return;
    }

    const int32_t Step = Vertical != 0 ? Vertical : Horizontal;
    switch (Card)
    {
    case EVlHudCard::Estacion:
    {
        const int32_t Options = StationPanel ? StationPanel->GetOptionCount() : 0;
        StationCursor = std::clamp(StationCursor + Step, 0, std::max(Options - 1, 0));
        RebuildStationPanel();
        break;
    }
    case EVlHudCard::Cuaderno:
    case EVlHudCard::Final:
        ScrollOpenBoard(static_cast<float>(Vertical) * ScrollStep);
        break;
    case EVlHudCard::Ninguna:
    {
        if (!IsChallengePanelActive() || !ChallengePanel)
        {
            break;
        }
        const int32_t Rows = ChallengePanel->GetRowCount();
        const int32_t Entries = ChallengePanel->GetEntryCount();
        if (bChallengeHolding && ChallengeCursor < Rows)
        {
            // A picked-up card moves only up and down, and only within the order.
            const int32_t Count = static_cast<int32_t>(ChallengeOrder.size());
            const int32_t Target = ChallengeCursor + Vertical;
            if (Vertical == 0 || ChallengeCursor < 0 || ChallengeCursor >= Count || Target < 0 || Target >= Count)
            {
                break;
            }
            std::swap(ChallengeOrder[static_cast<size_t>(ChallengeCursor)], ChallengeOrder[static_cast<size_t>(Target)]);
            ChallengeCursor = Target;
        }
        else
        {
            ChallengeCursor = std::clamp(ChallengeCursor + Step, 0, std::max(Entries - 1, 0));
        }
        RefreshChallengePanel();
        break;
    }
    default:
        break;
    }
}

void AVlHUD::ScrollPage(float Value)
{
    // Forward, on towards the end, is down.
    const int32_t Pages = -AxisStep(Value);
    if (Pages == 0 || IsPauseMenuOpen())
    {
        return;
    }
    if (!ScrollOpenBoard(static_cast<float>(Pages) * PageStep) && Card == EVlHudCard::Ninguna && IsChallengePanelActive() &&
        ChallengePanel)
    {
        ChallengePanel->ScrollNotes(Pages);
    }
}

bool AVlHUD::ScrollOpenBoard(float Delta)
{
    if (Card == EVlHudCard::Cuaderno && Notebook)
    {
        Notebook->ScrollBy(Delta);
        return true;
    }
    if (Card == EVlHudCard::Final && FinalBoard)
    {
        FinalBoard->ScrollBy(Delta);
        return true;
    }
    return false;
}

bool AVlHUD::HandleInteractKey()
{
    if (Card != EVlHudCard::Ninguna)
    {
        CloseCard();
        return true;
    }
    if (bContemplationCue)
    {
        if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance()))
        {
            Narrative->SetFlag(FlagSkipContemplation);
        }
        return true;
    }
    return false;
}

bool AVlHUD::HandleSkipKey()
{
    return HandleInteractKey();
}

bool AVlHUD::IsInterfaceModal() const
{
    return Card != EVlHudCard::Ninguna || IsChallengePanelActive() || IsPauseMenuOpen();
}

IVlPauseOwner* AVlHUD::GetPauseOwner() const
{
    return dynamic_cast<IVlPauseOwner*>(GetOwningPlayerController());
}

bool AVlHUD::IsPauseMenuOpen() const
{
    const IVlPauseOwner* Pause = GetPauseOwner();
    return Pause != nullptr && Pause->IsGamePausedByPlayer();
}

void AVlHUD::ApplySettingsToPawn()
{
    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GetGameInstance());
    const APlayerController* Controller = GetOwningPlayerController();
    if (Settings == nullptr || Controller == nullptr)
    {
        return;
    }
    APawn* Pawn = Controller->GetPawn();
    if (AVlRevuPawn* Rover = Cast<AVlRevuPawn>(Pawn))
    {
        Rover->ApplySettings(Settings->GetSettings());
    }
    else if (AVlCrewCharacter* Crew = Cast<AVlCrewCharacter>(Pawn))
    {
        Crew->ApplySettings(Settings->GetSettings());
    }
}

// ----- Service events

void AVlHUD::HandleSettingsChanged(const FVlSettings& Settings)
{
    ApplyColorBlindPalette(Settings.ColorBlindMode);
    ApplySettingsToPawn();
}

void AVlHUD::HandleSolRestarted(int32_t Sol, const FText& Hint)
{
    StationFeedback = Hint;
    bStationFeedbackOk = false;
    ShowToast(Hint);
    RebuildStationPanel();
}

void AVlHUD::HandleCue(FName CueType, FName Param)
{
    if (Is(CueType, "Contemplar"))
    {
        bContemplationCue = !Is(Param, "fin");
        if (Is(Param, "c24_10_brote"))
        {
            SetContemplationView(true);
        }
        else if (Is(Param, "fin"))
        {
            SetContemplationView(false);
        }
    }
    else if (Is(CueType, "Tablero") && Is(Param, "final"))
    {
        Card = EVlHudCard::Final;
        RefreshFinalBoard();
    }
    else if (Is(CueType, "Cut") && Is(Param, "tierra_control"))
    {
        Card = EVlHudCard::Tierra;
    }
}

void AVlHUD::HandleLine(const FVlDialogueLine& Line)
{
    UE_LOG(LogVantorell, Log, "Visor: subtitulo %s: %s", Line.SpeakerId.ToString().c_str(), Line.Text.ToString().c_str());
}

void AVlHUD::HandleChapterFinished(FName ChapterId)
{
    if (Is(ChapterId, "cap12"))
    {
        Card = EVlHudCard::FinCapitulo;
    }
    else if (Is(ChapterId, "cap24"))
    {
        Card = EVlHudCard::Final;
        RefreshFinalBoard();
    }
}
