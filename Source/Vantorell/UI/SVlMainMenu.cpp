/*
 * Runs the title menu as a single widget whose content column is emptied and filled again for each
 * page, while saves, settings and starting a game are handed to VlFlow. Building a page records
 * labels, actions and buttons in parallel lists, so a button is known by its index. A toolkit
 * click passes through OnButtonClicked, which checks it against the last press noted by the
 * preview handlers, and then ActivateButton runs the action. Many actions end in another Rebuild,
 * so nothing taken from those lists by reference may be used after an action has run.
 */
#include "Vantorell/UI/SVlMainMenu.h"

#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SScrollBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/World/KismetSystemLibrary.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/UI/VlBoardModel.h"
#include "Vantorell/UI/VlFlow.h"
#include "Vantorell/UI/VlMenuHUD.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>

#define LOCTEXT_NAMESPACE "VlMenu"

namespace
{
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor DimColour(0.7f, 0.7f, 0.68f, 0.85f);
constexpr FLinearColor AccentColour(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor BandColour(0.0f, 0.0f, 0.0f, 0.55f);
constexpr FLinearColor ShadowColour(0.0f, 0.0f, 0.0f, 0.55f);

constexpr const char* Title = "VANTORELL";
// BuildMainPage looks for exactly this name among the existing slots, and "Continuar" loads it.
constexpr const char* AutosaveSlot = "VlAuto";

// Interface sounds of the audio director.
constexpr uint8_t SoundConfirm = 1;
constexpr uint8_t SoundCancel = 2;

// The spacing is set on a local copy of the style's font, so other users of the same typeface and
// size are not affected.
FSlateFontInfo MakeFont(const char* Typeface, float Size, int32_t LetterSpacing = 0)
{
    FSlateFontInfo Font = VlStyle::GetFont(Typeface, Size);
    Font.LetterSpacing = LetterSpacing;
    return Font;
}

bool IsBackKey(const FKey& Key)
{
    return Key == EKeys::Escape || Key == EKeys::Gamepad_FaceButton_Right;
}

// The vertical navigation keys: −1 up, +1 down, 0 for any other key.
int32_t NavigationStep(const FKey& Key)
{
    if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up)
    {
        return -1;
    }
    if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down)
    {
        return 1;
    }
    return 0;
}

// A menu button shows the keyboard and pad selection: the toolkit's button looks the same focused
// or not, and a player moving with the arrows or the pad must see where the selection is.
class SVlMenuButton : public SButton
{
public:
    void OnFocusReceived() override
    {
        SButton::OnFocusReceived();
        SetButtonStyle(VlStyle::GetSelectedButtonStyle());
    }
    void OnFocusLost() override
    {
        SButton::OnFocusLost();
        SetButtonStyle(VlStyle::GetButtonStyle());
    }
};

// Steps to the next enumerator and wraps: with Count 4, value 3 gives 4 % 4 = 0. It relies on the
// enumerators running from 0 to Count - 1 without gaps, so Count must follow when one is added.
template <typename EnumType>
EnumType NextValue(EnumType Value, int32_t Count)
{
    return static_cast<EnumType>((static_cast<int32_t>(Value) + 1) % Count);
}
} // namespace

// Matches without regard to case; an empty or unknown name falls back to the main page.
uint8_t SVlMainMenu::PageFromName(std::string_view Name)
{
    const struct
    {
        const char* Name;
        uint8_t Page;
    } Pages[] = {{"NuevaPartida", PageNewGame}, {"Cargar", PageLoad}, {"Ajustes", PageSettings}, {"Creditos", PageCredits}};
    for (const auto& Entry : Pages)
    {
        if (VlString::EqualsIgnoreCase(Name, Entry.Name))
        {
            return Entry.Page;
        }
    }
    return PageMain;
}

void SVlMainMenu::Construct(const FArguments& Args)
{
    HUD = Args.HUD;
    // OnButtonClicked measures the settling time from here, so clicks that arrive just after the
    // menu appears are ignored.
    CreatedTime = FPlatformTime::Seconds();

    auto Root = SNew<SOverlay>();

    // The dark band goes into the overlay before the text column, so the column is painted on top
    // of it.
    auto Band = SNew<SBorder>();
    Band->SetBorderImage(VlStyle::GetWhiteBrush());
    Band->SetBorderBackgroundColor(BandColour);
    auto BandBox = SNew<SBox>();
    BandBox->SetWidthOverride(760.0f);
    BandBox->SetContent(Band);
    Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Fill)[BandBox];

    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[MakeMenuText(FText::AsCultureInvariant(Title), MakeFont("Light", 44, 700), TextColour)];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 6, 0, 0))[MakeMenuText(
        LOCTEXT("Sub", "La primera base humana en Marte · 54.15° N, 212.11° E · borde de Redaved Planitia"),
        MakeFont("Light", 11, 120), DimColour)];
    auto Rule = SNew<SBorder>();
    Rule->SetBorderImage(VlStyle::GetWhiteBrush());
    Rule->SetBorderBackgroundColor(AccentColour);
    Rule->SetPadding(FMargin(0));
    auto RuleBox = SNew<SBox>();
    RuleBox->SetWidthOverride(240.0f);
    RuleBox->SetHeightOverride(1.0f);
    RuleBox->SetContent(Rule);
    Column->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 18, 0, 6))[RuleBox];

    Content = SNew<SVerticalBox>();
    ScrollBox = SNew<SScrollBox>();
    ScrollBox->AddSlot()[Content];
    // At most 620 high, and never more than the window leaves below the title, so the list scrolls
    // inside the window instead of running past its bottom edge.
    Column->AddSlot().FillHeight(1.0f).MaxHeight(620.0f)[ScrollBox];

    // The column starts 90 from the left and is 600 wide, so it ends at 690, inside the 760 band.
    // Widening one means checking the other.
    auto ColumnBox = SNew<SBox>();
    ColumnBox->SetWidthOverride(600.0f);
    ColumnBox->SetContent(Column);
    Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(90, 40, 0, 40))[ColumnBox];

    SetContent(Root);
    // Last, because it needs Content and ScrollBox. It also needs the menu to be owned by a
    // shared_ptr already, since AddButton calls shared_from_this.
    Rebuild();
}

// Null once the menu's HUD is gone, so callers pass on a pointer that may be null.
UGameInstance* SVlMainMenu::GetGameInstance() const
{
    const AVlMenuHUD* Owner = HUD.Get();
    return Owner != nullptr ? Owner->GetGameInstance() : nullptr;
}

// The number is not checked: one that matches no page gives an empty page, from which the back key
// still leads to the main page. Before Construct the call only stores the page, and Construct then
// builds it.
void SVlMainMenu::SetPage(uint8_t NewPage)
{
    Page = NewPage;
    Rebuild();
}

// Draws the current page from scratch, so labels and enabled states are read anew each time. The
// three button lists are cleared together with the widgets, because an index is valid only within
// one build. The scroll returns to the top and the focus goes to the first button.
void SVlMainMenu::Rebuild()
{
    if (!Content)
    {
        return;
    }
    Content->ClearChildren();
    ButtonLabels.clear();
    ButtonActions.clear();
    Buttons.clear();
    if (ScrollBox)
    {
        ScrollBox->ScrollToStart();
    }

    const UGameInstance* GameInstance = GetGameInstance();
    switch (Page)
    {
    case PageMain: BuildMainPage(GameInstance); break;
    case PageNewGame: BuildNewGamePage(); break;
    case PageLoad: BuildLoadPage(GameInstance); break;
    case PageSettings: BuildSettingsPage(); break;
    case PageCredits: BuildCreditsPage(); break;
    default: break;
    }
    FocusFirstButton();
}

// Takes the first button without asking whether it is enabled: each page adds its first button
// enabled, so a new page must do the same or look further down the list.
void SVlMainMenu::FocusFirstButton()
{
    if (!Buttons.empty() && Buttons.front())
    {
        FSlateApplication::Get().SetKeyboardFocus(Buttons.front());
    }
}

void SVlMainMenu::BuildMainPage(const UGameInstance* GameInstance)
{
    // Asked again on each build, so the buttons follow the saves that exist when the page is
    // shown.
    const std::vector<std::string> Slots = VlFlow::GetExistingSlots(GameInstance);
    const bool bAutosave = std::find(Slots.begin(), Slots.end(), AutosaveSlot) != Slots.end();

    AddButton(LOCTEXT("New", "Nueva partida"), [this] { SetPage(PageNewGame); }, true);
    // Added even without an autosave, but disabled, so the buttons after it keep their positions
    // and the player sees that the choice exists.
    AddButton(LOCTEXT("Continue", "Continuar"), [this] { VlFlow::LoadSlotAndTravel(HUD.Get(), AutosaveSlot); }, bAutosave);
    if (bAutosave)
    {
        AddText(VlFlow::GetSlotLabel(GameInstance, AutosaveSlot), 9.5f, DimColour, 2.0f);
    }
    AddButton(LOCTEXT("Load", "Cargar"), [this] { SetPage(PageLoad); }, !Slots.empty());
    AddButton(LOCTEXT("Settings", "Ajustes"), [this] { SetPage(PageSettings); }, true);
    AddButton(LOCTEXT("Credits", "Créditos de datos"), [this] { SetPage(PageCredits); }, true);
    AddButton(LOCTEXT("Quit", "Salir"),
              [this] {
                  AVlMenuHUD* Owner = HUD.Get();
                  UKismetSystemLibrary::QuitGame(Owner, Owner != nullptr ? Owner->GetOwningPlayerController() : nullptr,
                                                 EQuitPreference::Quit, false);
              },
              true);
}

// The three choices are kept in the menu's own fields, so they survive the rebuild after each
// change and a trip back to the main page.
void SVlMainMenu::BuildNewGamePage()
{
    AddText(LOCTEXT("Pick", "Elige cómo quieres jugar. Todo se puede cambiar después en la pausa."), 12.0f, DimColour, 0.0f);
    AddChooser(LOCTEXT("LevelT", "Nivel académico"), UVlTypesLibrary::AcademicLevelName(Level),
               VlFlow::GetLevelDescription(Level), [](SVlMainMenu& Menu) { Menu.Level = NextValue(Menu.Level, 4); });
    AddChooser(LOCTEXT("RigorT", "Rigor de supervivencia"), VlFlow::GetRigorName(Rigor), VlFlow::GetRigorDescription(Rigor),
               [](SVlMainMenu& Menu) { Menu.Rigor = NextValue(Menu.Rigor, 3); });
    AddChooser(LOCTEXT("GuideT", "Guía"), VlFlow::GetGuideName(Guide), VlFlow::GetGuideDescription(Guide),
               [](SVlMainMenu& Menu) { Menu.Guide = NextValue(Menu.Guide, 3); });
    AddText(FText::GetEmpty(), 6.0f, DimColour, 10.0f);
    // Level, Rigor and Guide are read through the menu when the button is pressed, not when the
    // page is built.
    AddButton(LOCTEXT("Begin", "Comenzar · Capítulo 12, «Una voz a 13 minutos»"),
              [this] { VlFlow::StartNewGame(HUD.Get(), Level, Rigor, Guide); }, true);
    AddBackButton();
}

void SVlMainMenu::BuildLoadPage(const UGameInstance* GameInstance)
{
    for (const std::string& Slot : VlFlow::GetExistingSlots(GameInstance))
    {
        // The slot name is captured by copy: the loop's list is gone by the time the button is
        // pressed.
        AddButton(VlFlow::GetSlotLabel(GameInstance, Slot), [this, Slot] { VlFlow::LoadSlotAndTravel(HUD.Get(), Slot); }, true);
    }
    AddBackButton();
}

void SVlMainMenu::BuildSettingsPage()
{
    for (const uint8_t Row : VlFlow::GetSettingsRowOrder())
    {
        AddButton(VlFlow::GetSettingRowText(GetGameInstance(), Row),
                  [this, Row] {
                      // The row's step saves the settings and may change the palette; the page
                      // then shows the new value.
                      VlFlow::AdjustSetting(GetGameInstance(), Row, 1);
                      // Takes the new value into the label and, as the whole page is remade,
                      // applies any new palette to it as well.
                      Rebuild();
                  },
                  true);
    }
    AddBackButton();
}

void SVlMainMenu::BuildCreditsPage()
{
    AddText(LOCTEXT("CredT", "Datos reales que usa el juego (sin logotipos ni respaldo de las agencias)"), 12.0f, AccentColour,
            0.0f);
    for (const FText& Line : VlBoardModel::GetDataCredits())
    {
        AddText(Line, 10.5f, TextColour, 6.0f);
    }
    AddText(LOCTEXT("Team", ""), 10.0f, DimColour, 14.0f);
    AddBackButton();
}

// Appends one button to the page and its entries to the three lists, which must stay the same
// length. The index is read before the push, so the first button gets 0, and that same number
// finds its label, its action and its widget. A button placed in Content by other means would be
// missing from keyboard navigation.
void SVlMainMenu::AddButton(const FText& Label, FAction Action, bool bEnabled)
{
    const int32_t Index = static_cast<int32_t>(ButtonActions.size());
    ButtonLabels.push_back(Label);
    ButtonActions.push_back(std::move(Action));

    std::shared_ptr<SButton> Button = SNew<SVlMenuButton>();
    Button->SetButtonStyle(VlStyle::GetButtonStyle());
    // A disabled button stays in the lists but is dimmed, and MoveFocus steps over it.
    Button->SetEnabled(bEnabled);
    Button->SetContentPadding(FMargin(14, 6, 14, 6));
    Button->SetContent(MakeMenuText(Label, MakeFont("Regular", 14, 40), bEnabled ? TextColour : DimColour));
    const std::weak_ptr<SVlMainMenu> Self = std::static_pointer_cast<SVlMainMenu>(shared_from_this());
    Button->SetOnClicked(FOnClicked::CreateLambda([Self, Index] {
        // The action may rebuild the page, which drops this button and this lambda with it: the
        // menu is reached through a pointer of its own.
        if (const std::shared_ptr<SVlMainMenu> Menu = Self.lock())
        {
            Menu->OnButtonClicked(Index);
        }
        return FReply::Handled();
    }));
    Content->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 6, 0, 0))[Button];
    Buttons.push_back(Button);
}

// Texts are not entered in the button lists, so they neither shift the indices nor take the
// selection.
void SVlMainMenu::AddText(const FText& Text, float Size, const FLinearColor& Colour, float TopPadding)
{
    Content->AddSlot().AutoHeight().Padding(FMargin(0, TopPadding, 0, 0))[MakeMenuText(Text, MakeFont("Light", Size), Colour)];
}

// Lays out a heading, a button with the current value and a description. Pressing the button
// changes the field through Cycle and rebuilds, and only that rebuild brings the new value and
// description onto the page.
void SVlMainMenu::AddChooser(const FText& Label, const FText& Value, const FText& Description,
                             std::function<void(SVlMainMenu&)> Cycle)
{
    AddText(Label.ToUpper(), 9.5f, AccentColour, 16.0f);
    AddButton(FText::Format(LOCTEXT("Sel", "‹  {0}  ›"), Value),
              [this, Cycle = std::move(Cycle)] {
                  Cycle(*this);
                  Rebuild();
              },
              true);
    AddText(Description, 10.5f, DimColour, 4.0f);
}

void SVlMainMenu::AddBackButton()
{
    AddButton(LOCTEXT("Back", "Volver"), [this] { SetPage(PageMain); }, true);
}

std::shared_ptr<STextBlock> SVlMainMenu::MakeMenuText(const FText& Text, const FSlateFontInfo& Font, const FLinearColor& Colour)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(Text);
    Block->SetFont(Font);
    Block->SetColorAndOpacity(Colour);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(ShadowColour);
    Block->SetAutoWrapText(true);
    return Block;
}

// ----- Activation and the input guard

void SVlMainMenu::ActivateButton(int32_t Index)
{
    // Indices outside the current page are dropped before any sound is played.
    if (Index < 0 || Index >= static_cast<int32_t>(ButtonActions.size()))
    {
        return;
    }
    UVlAudioSubsystem::PlayUiSound(HUD.Get(), SoundConfirm);
    // A copy: the action may rebuild the page and empty the list it came from.
    const FAction Action = ButtonActions[static_cast<size_t>(Index)];
    Action();
}

// Gate between the toolkit's click and the action. It passes only if the window is active, a key
// or mouse press was recorded within RealInputWindowSeconds, and the menu is older than
// SettleSeconds. Anything else is logged with the values that decided it and has no effect.
void SVlMainMenu::OnButtonClicked(int32_t Index)
{
    const double Now = FPlatformTime::Seconds();
    const bool bWindowActive = FSlateApplication::Get().IsActive();
    // A time of zero or less means that no press is waiting to be used.
    const bool bRecentInput = LastRealInputTime > 0.0 && Now - LastRealInputTime < RealInputWindowSeconds;
    const bool bSettled = Now - CreatedTime > SettleSeconds;
    const bool bKnown = Index >= 0 && Index < static_cast<int32_t>(ButtonLabels.size());
    const std::string Label = bKnown ? ButtonLabels[static_cast<size_t>(Index)].ToString() : std::string("?");

    if (bWindowActive && bRecentInput && bSettled)
    {
        UE_LOG(LogVantorell, Display, "Menu: boton «%s» por %s", Label.c_str(), LastRealInput.c_str());
        // Uses up the press before the action runs: one press activates at most one button, and a
        // second click needs a new press.
        LastRealInputTime = -1.0;
        ActivateButton(Index);
        return;
    }
    // The description of the last press outlives its use, so a named input with an age of -1.00
    // means that press was already spent.
    UE_LOG(LogVantorell, Warning,
           "Menu: activacion de «%s» IGNORADA (ventana %s; ultima entrada real: %s hace %.2f s; menu creado hace %.2f s)",
           Label.c_str(), DescribeWindow(), LastRealInput.empty() ? "ninguna" : LastRealInput.c_str(),
           LastRealInputTime > 0.0 ? Now - LastRealInputTime : -1.0, Now - CreatedTime);
}

const char* SVlMainMenu::DescribeWindow() const
{
    return FSlateApplication::Get().IsActive() ? "activa" : "sin foco";
}

// Stores the time OnButtonClicked tests and the text it logs. The window state is written into the
// text now, as it may differ by the time of the click.
void SVlMainMenu::RecordRealInput(const std::string& Description)
{
    LastRealInput = VlString::Printf("%s (ventana %s)", Description.c_str(), DescribeWindow());
    LastRealInputTime = FPlatformTime::Seconds();
    UE_LOG(LogVantorell, Display, "Menu: entrada %s", LastRealInput.c_str());
}

// The preview pass runs from the root down before the focused button sees the key, so the press is
// on record when the button reports its click. Returning Unhandled lets the key travel on;
// handling it here would stop the buttons from working. Key repeats are recorded too.
FReply SVlMainMenu::OnPreviewKeyDown(const FGeometry& /*MyGeometry*/, const FKeyEvent& KeyEvent)
{
    RecordRealInput(VlString::Printf("tecla %s, dispositivo %d, usuario %d%s", KeyEvent.GetKey().ToString().c_str(),
                                     KeyEvent.GetInputDeviceId().GetId(), KeyEvent.GetUserIndex(),
                                     KeyEvent.IsRepeat() ? ", repeticion" : ""));
    return FReply::Unhandled();
}

// The same for the mouse: the press is noted on the way down and left for the button to handle.
FReply SVlMainMenu::OnPreviewMouseButtonDown(const FGeometry& /*MyGeometry*/, const FPointerEvent& MouseEvent)
{
    RecordRealInput(VlString::Printf("raton %s", MouseEvent.GetEffectingButton().ToString().c_str()));
    return FReply::Unhandled();
}

// Sees the keys that the focused button did not handle. Going back comes first, then moving the
// selection, then recovering a lost focus; what remains goes to the base class. On the main page a
// back key has nowhere to lead and falls through.
FReply SVlMainMenu::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent)
{
    const FKey& Key = KeyEvent.GetKey();
    if (IsBackKey(Key) && Page != PageMain)
    {
        UVlAudioSubsystem::PlayUiSound(HUD.Get(), SoundCancel);
        SetPage(PageMain);
        return FReply::Handled();
    }
    // MoveFocus refuses only when no button has the focus, and the key then reaches the recovery
    // step below.
    if (const int32_t Step = NavigationStep(Key); Step != 0 && MoveFocus(Step))
    {
        return FReply::Handled();
    }
    // The menu itself holds the focus (a click beside the buttons): the next key to move or press
    // brings it back to the page's first button.
    if (FindFocusedButton() < 0 && (NavigationStep(Key) != 0 || SButton::IsActivationKey(Key)) && !Buttons.empty())
    {
        FocusFirstButton();
        return FReply::Handled();
    }
    return SCompoundWidget::OnKeyDown(MyGeometry, KeyEvent);
}

// Position of the focused button in this page's list, or -1 when the focus is elsewhere or
// nowhere.
int32_t SVlMainMenu::FindFocusedButton() const
{
    const std::shared_ptr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
    for (size_t Index = 0; Index < Buttons.size(); ++Index)
    {
        if (Buttons[Index] == Focused)
        {
            return static_cast<int32_t>(Index);
        }
    }
    return -1;
}

// Moves the selection by Step, passing over disabled buttons. With no saves, "Continuar" and
// "Cargar" are disabled, so Down from index 0 lands on "Ajustes" at index 3. There is no wrapping
// at the ends.
bool SVlMainMenu::MoveFocus(int32_t Step)
{
    const int32_t From = FindFocusedButton();
    if (From < 0)
    {
        return false;
    }
    for (int32_t Index = From + Step; Index >= 0 && Index < static_cast<int32_t>(Buttons.size()); Index += Step)
    {
        const std::shared_ptr<SButton>& Button = Buttons[static_cast<size_t>(Index)];
        // A button that refuses the focus is passed over like a disabled one, and the search goes
        // on in the same direction.
        if (Button->IsEnabled() && FSlateApplication::Get().SetKeyboardFocus(Button))
        {
            ScrollIntoView(Button);
            return true;
        }
    }
    // At either end the focus stays where it is; the key is still the menu's.
    return true;
}

void SVlMainMenu::ScrollIntoView(const std::shared_ptr<SButton>& Button)
{
    FSlateApplication& Application = FSlateApplication::Get();
    const std::optional<FGeometry> View = Application.FindWidgetGeometry(ScrollBox);
    const std::optional<FGeometry> Target = Application.FindWidgetGeometry(Button);
    if (!View || !Target)
    {
        // Without a known place on screen for both widgets there is nothing to measure, so the
        // scroll stays as it is.
        return;
    }
    const FSlateRect ViewRect = View->GetRenderRect();
    const FSlateRect TargetRect = Target->GetRenderRect();
    // The chooser's description under its button comes along, so the whole choice shows.
    constexpr float Margin = 36.0f;
    if (TargetRect.Top < ViewRect.Top)
    {
        // Example at scale 1: a view starting at 200 and a button at 170 reduce the offset by 30 +
        // 36 = 66, which puts the button 36 below the top edge.
        ScrollBox->SetScrollOffset(ScrollBox->GetScrollOffset() - (ViewRect.Top - TargetRect.Top) - Margin);
    }
    else if (TargetRect.Bottom > ViewRect.Bottom)
    {
        // The mirror case: a button ending 30 below the view adds 30 + 36 = 66 to the offset. A
        // button already fully in view leaves the offset alone.
        ScrollBox->SetScrollOffset(ScrollBox->GetScrollOffset() + (TargetRect.Bottom - ViewRect.Bottom) + Margin);
    }
    Application.PrepassNow();
}
