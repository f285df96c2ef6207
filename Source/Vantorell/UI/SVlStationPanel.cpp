/*
 * Fills the station panel with the text lines and option buttons of the station the display has
 * open. Rebuild empties the column and regenerates all of it: BuildContent asks VlCap24Play which
 * page the station is on, the builder for that page adds text to Content and choices to Options,
 * and the choices then become buttons. ActivateOption runs a choice's action, lets the chapter
 * move on, and rebuilds if the station card is still up. What has to outlast a rebuild (cursor,
 * feedback, wash count, the choice to wait) lives on the display, and actions reach the display
 * through a weak pointer.
 */
#include "Vantorell/UI/SVlStationPanel.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/SVlMicrograph.h"
#include "Vantorell/UI/SVlResourceBoard.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlHudStation.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <algorithm>
#include <string>

// Namespace and key together identify a text for translation, so a key must not be used for two
// different texts below. The #undef at the end keeps the namespace from reaching other code
// compiled in the same unit.
#define LOCTEXT_NAMESPACE "VlEstacion"

namespace
{
namespace Station = VlNames::Station;

constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
// For secondary lines and for the labels of disabled options.
constexpr FLinearColor DimColour(0.7f, 0.7f, 0.68f, 0.85f);
constexpr FLinearColor AccentColour(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor ShadowColour(0.0f, 0.0f, 0.0f, 0.55f);

constexpr uint8_t SoundConfirm = 1;

// The washes the planner offers, and the remainder below which the soil is safe, percent.
constexpr int32_t MaxWashes = 8;
// Shown as the goal in the wash page's text; the option to wash is gated by the plan's own bSafe,
// so the two have to agree. At 80 % removed per wash, a start of 0.6 % goes 0.12, 0.024, 0.0048,
// and the third wash is the first below 0.01.
constexpr double SafeRemainderPct = 0.01;
// Each wash removes this share of the perchlorate left, percent.
constexpr int32_t WashRemovesPct = 80;
// VURURIZ's share steps by a tenth; "+" stops at the full load and "−" above the floor of 0.1.
constexpr double AlientoStep = 0.1;
// Just under 1 because repeated steps of 0.1 are not exact in binary: ten of them add up to
// 0.9999999999999999, which must still count as full and turn "+" off.
constexpr double AlientoFullBelow = 0.999;
// Halfway between the floor and the step above it, so rounding cannot blur the test: at 0.2 "−" is
// still offered, at 0.1 it is not.
constexpr double AlientoFloorAbove = 0.15;

// These are compared with what GetStationPage returns and must match its names. An unmatched page
// raises no error: the station falls back to its general content, or its action is disabled or
// left out.
const FName PageTaskBoard("tablero_tareas");
const FName PageBoard("tablero");
const FName PageMicroscope("microscopio");
const FName PageOpen("abrir");
const FName PageLog("registro");
const FName PageSend("enviar");
const FName PageInFlight("esperar_mensaje");
const FName PageWash("lavar");
const FName PageSow("sembrar");
const FName PagePower("potencia");
const FName PagePhoto("foto");

// The style's font comes back by value, so the spacing set here stays with this one text. Slate
// counts letter spacing in thousandths of an em: the title's 180 is 0.18 em.
FSlateFontInfo MakeFont(const char* Typeface, float Size, int32_t LetterSpacing = 0)
{
    FSlateFontInfo Font = VlStyle::GetFont(Typeface, Size);
    Font.LetterSpacing = LetterSpacing;
    return Font;
}

const FLinearColor& GoodOrWarning(bool bGood)
{
    return bGood ? VlStyle::Positive : VlStyle::Warning;
}
} // namespace

// ----- Frame and rebuild

void SVlStationPanel::Construct(const FArguments& Args)
{
    HUD = Args.HUD;
    // Kept as a member because Rebuild empties and refills this column, while the frame and the
    // box around it are made once.
    Content = SNew<SVerticalBox>();
    auto Frame = SNew<SBorder>();
    Frame->SetBorderImage(VlStyle::GetPanelBrush());
    Frame->SetPadding(FMargin(22, 18, 22, 18));
    Frame->SetContent(Content);
    // Fixes the width, which gives wrapped lines a definite limit; the height still follows the
    // content.
    auto Width = SNew<SBox>();
    Width->SetWidthOverride(PanelWidth);
    Width->SetContent(Frame);
    SetContent(Width);
    // Comes last, since it needs Content. It also reaches shared_from_this through
    // AddOptionButtons, so Construct has to be called on a panel already owned by a shared_ptr,
    // not from a constructor.
    Rebuild();
}

// Null once the display is gone. It is looked up at each use instead of being stored, so the panel
// holds no instance of its own.
UGameInstance* SVlStationPanel::GetGameInstance() const
{
    const AVlHUD* Display = HUD.Get();
    return Display != nullptr ? Display->GetGameInstance() : nullptr;
}

// Regenerates the whole panel from current state. The order matters: BuildContent fills Options,
// the cursor is then fitted to their number, and only then are the buttons drawn. With no display
// or no station open, the panel is left empty.
void SVlStationPanel::Rebuild()
{
    // Content is null until Construct has run.
    if (!Content)
    {
        return;
    }
    // The column and the option list are cleared together, because each button refers to its
    // option by index.
    Content->ClearChildren();
    Options.clear();
    AVlHUD* Display = HUD.Get();
    if (Display == nullptr || VlHudStation::AsStation(Display->GetCurrentStation()) == nullptr)
    {
        return;
    }
    BuildContent();
    // The new page may have fewer options than the last one: a cursor at 5 on a page of 3 becomes
    // 2. The inner max keeps the upper bound from being −1 when there are no options.
    Display->StationCursor = std::clamp(Display->StationCursor, 0, std::max(GetOptionCount() - 1, 0));
    AddOptionButtons(Display->StationCursor);
    // The text is read from the display because the action that set it ran before this rebuild
    // cleared the old widgets. It stays on later rebuilds until it is replaced or emptied.
    if (!Display->StationFeedback.IsEmpty())
    {
        Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[MakePanelText(
            Display->StationFeedback, MakeFont("Regular", 11), GoodOrWarning(Display->bStationFeedbackOk), true)];
    }
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[MakePanelText(
        LOCTEXT("Keys", "↑↓ elegir · Intro aceptar · Esc cerrar"), MakeFont("Light", 9), DimColour, true)];
}

// Makes one button per option, in list order, below the text already in the column. Disabled
// options get a button too and keep their index, so the cursor can rest on one; ActivateOption
// refuses it.
void SVlStationPanel::AddOptionButtons(int32_t Cursor)
{
    // Weak, because the panel owns the column, the column its buttons, and each button its
    // callback: a shared pointer captured there would close the ring and the panel would never be
    // freed.
    const std::weak_ptr<SVlStationPanel> Self = std::static_pointer_cast<SVlStationPanel>(shared_from_this());
    for (int32_t Index = 0; Index < GetOptionCount(); ++Index)
    {
        // This reference is good only until Options changes, so the callback below captures the
        // index and not the option.
        const FOption& Option = Options[static_cast<size_t>(Index)];
        auto Button = SNew<SButton>();
        Button->SetButtonStyle(Index == Cursor ? VlStyle::GetSelectedButtonStyle() : VlStyle::GetButtonStyle());
        Button->SetEnabled(Option.bEnabled);
        Button->SetContent(MakePanelText(Option.Label, MakeFont("Regular", 11), Option.bEnabled ? TextColour : DimColour, true));
        // The click runs through a pointer of its own: the action rebuilds the panel, which drops this
        // button and its callback.
        Button->SetOnClicked(FOnClicked::CreateLambda([Self, Index] {
            if (const std::shared_ptr<SVlStationPanel> Panel = Self.lock())
            {
                Panel->ActivateOption(Index);
            }
            return FReply::Handled();
        }));
        Content->AddSlot().AutoHeight().Padding(FMargin(0, Index == 0 ? 14.0f : 4.0f, 0, 0))[Button];
    }
}

// Runs the option at Index, then brings the panel up to date. An index out of range or a disabled
// option is ignored without a sound, so callers need not check first.
void SVlStationPanel::ActivateOption(int32_t Index)
{
    if (Index < 0 || Index >= GetOptionCount() || !Options[static_cast<size_t>(Index)].bEnabled)
    {
        return;
    }
    // A copy: the action may rebuild the options it came from. The panel keeps itself alive too,
    // whatever the action and the chapter's next beat do to the display's widgets.
    const std::function<void()> Action = Options[static_cast<size_t>(Index)].Action;
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    UVlAudioSubsystem::PlayUiSound(HUD.Get(), SoundConfirm);
    if (Action)
    {
        Action();
    }
    // The display is fetched again and its card tested because the action may have closed the
    // station or opened another card, as CloseStation and ShowCard do. There is then nothing to
    // rebuild.
    const AVlHUD* Display = HUD.Get();
    if (Display == nullptr || Display->Card != EVlHudCard::Estacion)
    {
        return;
    }
    // The chapter enters the beat the action allows before the page is read again, so the panel
    // offers what can be done now (the photographs once the box is open, the wait once the message
    // is queued) instead of an idle page until the next key.
    if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Display->GetGameInstance()))
    {
        // Zero seconds elapsed: the call is made for the change of beat, not to pass time.
        Narrative->Tick(0.0f);
    }
    // Checked a second time because the tick itself can change the card or end the display.
    if (HUD.Get() != nullptr && HUD.Get()->Card == EVlHudCard::Estacion)
    {
        Rebuild();
    }
}

// Labels come in option order, so a position here is the index that IsOptionEnabled and
// ActivateOption take. "Cerrar" is the last one on every page.
std::vector<FText> SVlStationPanel::GetOptionLabels() const
{
    std::vector<FText> Labels;
    Labels.reserve(Options.size());
    for (const FOption& Option : Options)
    {
        Labels.push_back(Option.Label);
    }
    return Labels;
}

// An index out of range answers false instead of failing.
bool SVlStationPanel::IsOptionEnabled(int32_t Index) const
{
    return Index >= 0 && Index < GetOptionCount() && Options[static_cast<size_t>(Index)].bEnabled;
}

// ----- Helpers

FText SVlStationPanel::FormatFixed(double Value, int32_t Digits)
{
    // Setting both the minimum and the maximum to Digits rounds long values and pads short ones:
    // 0.5 with two digits reads 0.50. Grouping and the decimal sign follow the player's culture.
    FNumberFormattingOptions Format = FNumberFormattingOptions::DefaultWithGrouping();
    Format.SetMinimumFractionalDigits(Digits).SetMaximumFractionalDigits(Digits);
    return FText::AsNumber(Value, &Format);
}

// Stores the message on the display and draws nothing; the rebuild in ActivateOption shows it. It
// needs no panel, so option callbacks can call it while holding just the display. A null display
// is ignored.
void SVlStationPanel::SetStationFeedback(AVlHUD* Display, const FText& Text, bool bOk)
{
    if (Display != nullptr)
    {
        Display->StationFeedback = Text;
        Display->bStationFeedbackOk = bOk;
    }
}

// Makes the block and styles it but attaches it to nothing; the caller puts it in a slot or inside
// a button.
std::shared_ptr<STextBlock> SVlStationPanel::MakePanelText(const FText& Text, const FSlateFontInfo& Font,
                                                           const FLinearColor& Colour, bool bAutoWrap)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(Text);
    Block->SetFont(Font);
    Block->SetColorAndOpacity(Colour);
    Block->SetAutoWrapText(bAutoWrap);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(ShadowColour);
    return Block;
}

// Appends straight to the column, so lines read in the order of the calls. Buttons are added after
// BuildContent has returned, so a line added after an option still appears above all the buttons.
void SVlStationPanel::AddTextLine(const FText& Text, float Size, const FLinearColor& Colour, float TopPadding)
{
    Content->AddSlot().AutoHeight().Padding(FMargin(0, TopPadding, 0, 0))[MakePanelText(Text, MakeFont("Light", Size), Colour, true)];
}

// Records the choice without drawing it. The order of calls sets the index, and so the cursor's
// path. The action runs later, after the builder has returned, so it must capture by value and
// must not hold references to the builder's locals.
void SVlStationPanel::AddOption(const FText& Label, std::function<void()> Action, bool bEnabled)
{
    Options.push_back({Label, std::move(Action), bEnabled});
}

// ----- Content

void SVlStationPanel::BuildContent()
{
    // Used without a null test: Rebuild has just checked both the display and its station, so this
    // must be called from there.
    AVlHUD* Display = HUD.Get();
    const IVlHudStation* StationSide = VlHudStation::AsStation(Display->GetCurrentStation());
    const FName StationId = StationSide->GetStationId();
    // The page is the step the chapter is at for this station. It is read on each rebuild, which
    // is how the panel changes after an action.
    const FName Page = VlCap24Play::GetStationPage(GetGameInstance(), StationId);

    Content->AddSlot().AutoHeight()[MakePanelText(VlCap24Play::GetStationTitle(StationId).ToUpper(),
                                                  MakeFont("Regular", 10.5f, 180), AccentColour, false)];

    // A station not named in this chain gets the "nothing to do" line and can still be closed.
    if (StationId == Station::TableroRecursos)
    {
        Page == PageTaskBoard ? BuildTaskBoard() : BuildCompactBoard(Page);
    }
    else if (StationId == Station::Microscopio || StationId == Station::CamaraCultivoRevu)
    {
        BuildMicroscope(Page);
    }
    else if (StationId == Station::Electrodo)
    {
        BuildElectrode();
    }
    else if (StationId == Station::CajaCamaraControl)
    {
        // Any page other than the opening one shows the photographs, including those already
        // taken.
        Page == PageOpen ? BuildBoxBrought() : BuildBoxPhotos(Page);
    }
    else if (StationId == Station::TerminalRegistro)
    {
        if (Page == PageLog)
        {
            BuildLog();
        }
        else if (Page == PageSend)
        {
            BuildSend();
        }
        else if (Page == PageInFlight)
        {
            BuildInFlight();
        }
        else
        {
            BuildTerminalInfo();
        }
    }
    else if (StationId == Station::EstacionLavado)
    {
        BuildWashes(Page);
    }
    else if (StationId == Station::CharolaRabano || StationId == Station::CharolaPapa)
    {
        BuildTray(StationId, Page);
    }
    else if (StationId == Station::CuadroBuses)
    {
        BuildBuses(Page);
    }
    else
    {
        AddTextLine(LOCTEXT("Nothing", "Nada que hacer aquí ahora."), 11, DimColour);
    }

    // Added here and not in the builders, several of which return early, so each page ends with an
    // enabled way out.
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("Close", "Cerrar"), [Weak] {
        if (AVlHUD* Owner = Weak.Get())
        {
            Owner->CloseStation();
        }
    });
}

// Presents the outing as a choice of who goes and, during a weather event, when. The plan is
// worked out anew on each rebuild, and nothing is committed until a crew member is chosen.
void SVlStationPanel::BuildTaskBoard()
{
    const FVlEvaPlan Plan = VlCap24Play::BuildEvaPlan(GetGameInstance());
    AddTextLine(LOCTEXT("EvaWhy", "Alguien debe traer la caja «CÁMARA DE CONTROL» desde la tarima de DAZOZEV."), 12, TextColour);
    // Distance_m is one way, hence the doubling: 400 m to the pallet reads as 800 m there and
    // back.
    AddTextLine(FText::Format(LOCTEXT("EvaCost", "Salida de {0} h: esclusa y traje, {1} m de ida y vuelta a {2} m/s (marcha "
                                                 "cómoda con la gravedad de Marte) y cargar la caja."),
                              FormatFixed(Plan.Hours, 2), FormatFixed(2.0 * Plan.Distance_m, 0),
                              FormatFixed(Plan.WalkSpeed_MPerS, 2)),
                10, DimColour);
    AddTextLine(Plan.Advice, 10.5f, Plan.bWeatherEvent ? VlStyle::Warning : VlStyle::Positive);

    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AVlHUD* Display = HUD.Get();
    // Now or later is asked only when there is an event to wait out and the wait has a length.
    if (Plan.bWeatherEvent && Plan.WaitHours > 0.0)
    {
        const FText When =
            Display->bEvaWait
                ? FText::Format(LOCTEXT("WhenWait", "Cuándo: esperar {0} h a que pase (factor de dosis ×{1} → ×{2})"),
                                FormatFixed(Plan.WaitHours, 0), FormatFixed(Plan.DoseFactorNow, 2),
                                FormatFixed(Plan.DoseFactorAfterWait, 2))
                : FText::Format(LOCTEXT("WhenNow", "Cuándo: ahora (factor de dosis ×{0}) · cambiar"),
                                FormatFixed(Plan.DoseFactorNow, 2));
        AddOption(When, [Weak] {
            if (AVlHUD* Owner = Weak.Get())
            {
                // Flipping the flag is enough: the rebuild after the action rewrites the label,
                // and ChooseEva receives the flag when someone is sent.
                Owner->bEvaWait = !Owner->bEvaWait;
            }
        });
    }
    for (const FVlEvaOption& Option : Plan.Options)
    {
        // The lowest dose is tested first, so that mark wins over the others. An eligible member
        // without it gets no suffix; an ineligible one is listed with the reason and disabled.
        const FText Suffix = Option.bLowestDose ? LOCTEXT("Lowest", "  ← menos dosis acumulada")
                             : Option.bEligible ? FText::GetEmpty()
                                                : LOCTEXT("NA", "  (solo interiores)");
        const FText Label = FText::Format(
            LOCTEXT("EvaOpt", "{0}: lleva {1} mSv · la salida suma {2} mSv · O₂ del traje {3} kg{4}"), Option.Name,
            FormatFixed(Option.Dose_mSv, 1), FormatFixed(Option.TripDose_mSv, 3), FormatFixed(Option.SuitO2_Kg, 2), Suffix);
        // Copied because Plan is local and is gone by the time the callback runs.
        const EVlCrew Crew = Option.Crew;
        AddOption(Label,
                  [Weak, Crew] {
                      AVlHUD* Owner = Weak.Get();
                      // If the choice is refused, the station stays open and its feedback is left
                      // as it was.
                      if (Owner == nullptr || !VlCap24Play::ChooseEva(Owner->GetGameInstance(), Crew, Owner->bEvaWait))
                      {
                          return;
                      }
                      SetStationFeedback(Owner,
                                         FText::Format(LOCTEXT("EvaOk", "{0} se prepara para salir."),
                                                       UVlTypesLibrary::CrewDisplayName(Crew)),
                                         true);
                      Owner->CloseStation();
                  },
                  Option.bEligible);
    }
    AddOption(LOCTEXT("FullBoard", "Ver el tablero completo"), [Weak] {
        if (AVlHUD* Owner = Weak.Get())
        {
            Owner->ShowCard(EVlHudCard::Tablero);
        }
    });
}

void SVlStationPanel::BuildCompactBoard(FName Page)
{
    // The footer is empty because only the full form draws one.
    auto Board = SNew<SVlResourceBoard>(SVlResourceBoard::FArguments{GetGameInstance(), true, FText()});
    auto Box = SNew<SBox>();
    // Overrides the 300 the compact board asks for, leaving room for the options beneath it.
    Box->SetHeightOverride(230.0f);
    Box->SetContent(Board);
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 12, 0, 0))[Box];

    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    // Captured when the page is built. The board can be opened from here at any time, but it is
    // marked as seen only if the chapter was asking for that.
    const bool bBoardStep = Page == PageBoard;
    AddOption(LOCTEXT("FullBoard2", "Ver el tablero completo"), [Weak, bBoardStep] {
        AVlHUD* Owner = Weak.Get();
        if (Owner == nullptr)
        {
            return;
        }
        if (bBoardStep)
        {
            VlCap24Play::MarkBoardSeen(Owner->GetGameInstance());
        }
        Owner->ShowCard(EVlHudCard::Tablero);
    });
}

// Both samples are shown on every page; the option to record the finding appears only at the
// microscope step.
void SVlStationPanel::BuildMicroscope(FName Page)
{
    AddTextLine(LOCTEXT("MicroWhy", "La raíz muerta de la cámara de cultivo de REVU, junto a la foto de referencia de una "
                                    "planta envenenada por perclorato."),
                11, TextColour);
    auto Columns = SNew<SHorizontalBox>();
    // Captures Columns by reference, which is fine because it is called only within this method.
    // Equal fill widths give each sample half the row, and the first one's right padding makes the
    // gap.
    auto AddSample = [&Columns](bool bFrostDamage, const FText& Caption, float RightPadding) {
        auto Column = SNew<SVerticalBox>();
        auto Image = SNew<SVlMicrograph>();
        Image->Construct({bFrostDamage});
        Column->AddSlot().AutoHeight()[Image];
        Column->AddSlot().AutoHeight().Padding(FMargin(0, 4, 0, 0))[MakePanelText(Caption, MakeFont("Light", 9.5f), DimColour, true)];
        Columns->AddSlot().FillWidth(1.0f).Padding(FMargin(0, 0, RightPadding, 0))[Column];
    };
    AddSample(true, LOCTEXT("MicroA", "Muestra de REVU: paredes celulares rotas por cristales de hielo."), 8.0f);
    AddSample(false, LOCTEXT("MicroB", "Referencia: hojas amarillas y puntas de raíz necrosadas."), 0.0f);
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[Columns];

    if (Page != PageMicroscope)
    {
        return;
    }
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("Autopsy", "Anotar en el registro: daño por congelación, no por perclorato"), [Weak] {
        AVlHUD* Owner = Weak.Get();
        if (Owner == nullptr)
        {
            return;
        }
        VlCap24Play::MarkAutopsyDone(Owner->GetGameInstance());
        SetStationFeedback(Owner, LOCTEXT("AutopsyOk", "Anotado: las semillas murieron de frío."), true);
        Owner->CloseStation();
    });
}

// Information only, with no action but closing. The 59 mV is the Nernst slope, RT·ln 10 / F, for
// an ion of charge one near 25 °C.
void SVlStationPanel::BuildElectrode()
{
    AddTextLine(LOCTEXT("IseInfo", "Electrodo selectivo de iones, como el del laboratorio químico de la sonda Phoenix: su "
                                   "voltaje cambia unos 59 mV por cada factor de diez en la concentración de perclorato."),
                11, TextColour);
}

void SVlStationPanel::BuildBoxBrought()
{
    const UGameInstance* Game = GetGameInstance();
    AddTextLine(FText::Format(LOCTEXT("BoxBrought", "{0} trae la caja de la tarima de DAZOZEV. Se facturó como «CÁMARA DE "
                                                    "CONTROL»."),
                              UVlTypesLibrary::CrewDisplayName(VlCap24Play::GetEvaCrew(Game))),
                12, TextColour);
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("Open", "Abrir la caja"), [Weak] {
        AVlHUD* Owner = Weak.Get();
        if (Owner != nullptr && VlCap24Play::FetchBox(Owner->GetGameInstance()))
        {
            // False here means bad news, shown in the warning colour, not a failed action. The
            // station is left open so that the rebuild can go on to the photographs.
            SetStationFeedback(Owner, LOCTEXT("Foam", "Solo hay espuma. La cámara de control nunca se envió."), false);
        }
    });
}

// Lists the photographs taken, then offers the next. Captions count from 0 and labels from 1: with
// one taken, the option reads "foto 2" and uses caption 1.
void SVlStationPanel::BuildBoxPhotos(FName Page)
{
    const UGameInstance* Game = GetGameInstance();
    AddTextLine(LOCTEXT("Foam2", "Solo espuma. Es la primera prueba del fraude: hacen falta fotos."), 12, TextColour);
    const int32_t Taken = VlCap24Play::GetPhotosTaken(Game);
    const int32_t Required = VlCap24Play::GetPhotosRequired();
    for (int32_t Photo = 0; Photo < Taken; ++Photo)
    {
        AddTextLine(FText::Format(LOCTEXT("Photo", "Foto {0}: {1}"), Photo + 1, VlCap24Play::GetPhotoCaption(Photo)), 10,
                    VlStyle::Positive, 3.0f);
    }
    // Stopping here also keeps the option below from asking for a caption past the last required
    // photograph.
    if (Taken >= Required)
    {
        return;
    }
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(FText::Format(LOCTEXT("TakePhoto", "Tomar la foto {0} de {1}: {2}"), Taken + 1, Required,
                            VlCap24Play::GetPhotoCaption(Taken)),
              [Weak] {
                  if (AVlHUD* Owner = Weak.Get())
                  {
                      VlCap24Play::TakePhoto(Owner->GetGameInstance());
                  }
              },
              Page == PagePhoto);
}

void SVlStationPanel::BuildLog()
{
    AddTextLine(LOCTEXT("LogWhy", "Registro de REVU de la noche en que sembró. ¿Dónde se quedó sin energía el calentador?"),
                11, TextColour);
    // Read again on each rebuild, so the help appears as soon as the count reaches 3.
    const int32_t Misses = VlCap24Play::GetLogMisses(GetGameInstance());
    // After three misses Zara points at the line.
    const bool bHelp = Misses > 2;
    if (bHelp)
    {
        AddTextLine(LOCTEXT("ZaraHelp", "Zara: «Mira la línea del bus C. El calentador estaba en el circuito que la batería "
                                        "corta de noche.»"),
                    10.5f, AccentColour);
    }
    // Filled in by GetRevuLogLines through a reference. The starting −1 equals no index, so no
    // line gets the arrow unless one is named.
    int32_t Faulty = -1;
    const std::vector<std::string> Lines = VlCap24Play::GetRevuLogLines(Faulty);
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    for (int32_t Index = 0; Index < static_cast<int32_t>(Lines.size()); ++Index)
    {
        const std::string& Line = Lines[static_cast<size_t>(Index)];
        // The lines are log data, not interface text, so they are shown as they are in every
        // language.
        AddOption(FText::AsCultureInvariant(bHelp && Index == Faulty ? "▶ " + Line : Line), [Weak, Index] {
            AVlHUD* Owner = Weak.Get();
            if (Owner == nullptr)
            {
                return;
            }
            if (VlCap24Play::PickLogLine(Owner->GetGameInstance(), Index))
            {
                SetStationFeedback(Owner,
                                   LOCTEXT("LogOk", "Ahí está: el bus C se desconectó toda la madrugada. Las semillas "
                                                    "murieron de frío."),
                                   true);
                Owner->CloseStation();
                return;
            }
            // A wrong pick leaves the log open for another try.
            SetStationFeedback(Owner, LOCTEXT("LogNo", "Esa línea no explica por qué se enfriaron las semillas."), false);
        });
    }
}

void SVlStationPanel::BuildSend()
{
    AddTextLine(LOCTEXT("SendWhy", "La antena está fija a alta velocidad. El mensaje sale con el retraso real de la luz de "
                                   "este sol."),
                11, TextColour);
    // Without a clock the delay line is left out, and the message can still be offered.
    if (const UVlMissionClock* Clock = GetMissionClock(GetGameInstance()))
    {
        // Seconds become minutes and kilometres become millions: 750 s reads 12.5 minutes, the
        // time light takes for about 224.8 million km.
        AddTextLine(FText::Format(LOCTEXT("Delay", "Retraso de ida hoy: {0} minutos ({1} millones de km)."),
                                  FormatFixed(Clock->GetOneWayLightDelaySeconds() / 60.0, 1),
                                  FormatFixed(Clock->GetEarthMarsDistanceKm() * 1e-6, 1)),
                    10, DimColour);
    }
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("Send", "Enviar: «Marte sí da de comer.»"), [Weak] {
        AVlHUD* Owner = Weak.Get();
        // The station is not closed after sending, so the rebuild can move on to the page for a
        // message in flight.
        if (Owner != nullptr && VlCap24Play::SendMessage(Owner->GetGameInstance()))
        {
            SetStationFeedback(Owner, LOCTEXT("Sent", "Enviado. Ya viaja hacia la Tierra."), true);
        }
    });
}

void SVlStationPanel::BuildInFlight()
{
    // The time left is taken when the page is built; it does not count down on screen between
    // rebuilds.
    AddTextLine(FText::Format(LOCTEXT("InFlight", "«Marte sí da de comer.» llega a la Tierra en {0} min. El retraso no se "
                                                  "salta: se gasta trabajando."),
                              FormatFixed(VlCap24Play::GetSecondsUntilReply(GetGameInstance()) / 60.0, 1)),
                12, TextColour);
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("Work", "Cuidar el invernadero mientras viaja"), [Weak] {
        if (AVlHUD* Owner = Weak.Get())
        {
            VlCap24Play::WaitForReply(Owner->GetGameInstance());
            Owner->CloseStation();
        }
    });
}

void SVlStationPanel::BuildTerminalInfo()
{
    AddTextLine(LOCTEXT("TermInfo", "Terminal del registro de REVU y del enlace con la Tierra. El registro de comunicaciones "
                                    "está en B."),
                11, TextColour);
}

// A preview the player adjusts: the count lives on the display, each rebuild works out its result,
// and nothing is washed until ChooseWashes is called.
void SVlStationPanel::BuildWashes(FName Page)
{
    const AVlHUD* Display = HUD.Get();
    const FVlWashResult Plan = VlCap24Play::ComputeWashes(Display->WashCount);
    AddTextLine(FText::Format(LOCTEXT("WashWhy", "Perclorato medido: {0} % (6 mg/g). Cada lavado quita el {1} % del que "
                                                 "queda y gasta agua; Didav recupera la mayor parte destilando, con "
                                                 "energía."),
                              FormatFixed(Plan.InitialPct, 1), FormatFixed(WashRemovesPct, 0)),
                11, TextColour);
    // Four decimals, because a small remainder would vanish with two: 0.0048 would read 0.00.
    AddTextLine(FText::Format(LOCTEXT("WashPrev", "{0} lavados → queda {1} % (meta: menos de {2} %)"), Plan.Washes,
                              FormatFixed(Plan.RemainingPct, 4), FormatFixed(SafeRemainderPct, 2)),
                13, GoodOrWarning(Plan.bSafe), 10.0f);
    AddTextLine(FText::Format(LOCTEXT("WashWater", "Agua: {0} L usados · {1} L recuperados destilando ({2} kWh de calor) · {3} "
                                                   "L perdidos"),
                              FormatFixed(Plan.WaterUsed_L, 0), FormatFixed(Plan.WaterRecovered_L, 1),
                              FormatFixed(Plan.DistillHeat_kWh, 1), FormatFixed(Plan.WaterLost_L, 2)),
                10, DimColour);

    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(LOCTEXT("More", "Un lavado más"), [Weak] {
        if (AVlHUD* Owner = Weak.Get())
        {
            // Together with the floor in the option below, this keeps the count between 0 and 8.
            Owner->WashCount = std::min(Owner->WashCount + 1, MaxWashes);
        }
    });
    AddOption(LOCTEXT("Less", "Un lavado menos"), [Weak] {
        if (AVlHUD* Owner = Weak.Get())
        {
            Owner->WashCount = std::max(Owner->WashCount - 1, 0);
        }
    });
    // Taken by value so that the action washes exactly the number its label showed.
    const int32_t Washes = Plan.Washes;
    auto Wash = [Weak, Washes] {
        AVlHUD* Owner = Weak.Get();
        if (Owner != nullptr && VlCap24Play::ChooseWashes(Owner->GetGameInstance(), Washes))
        {
            SetStationFeedback(Owner, LOCTEXT("Washed", "Regolito lavado."), true);
            Owner->CloseStation();
        }
    };
    // The disabled option takes the place the real one would have, index 2 after "more" and
    // "less", so the cursor does not shift when the plan becomes safe.
    if (!Plan.bSafe)
    {
        AddOption(LOCTEXT("NotSafe", "Todavía envenenaría las plántulas: hacen falta más lavados"), Wash, false);
        return;
    }
    AddOption(FText::Format(LOCTEXT("DoWash", "Lavar {0} veces"), Washes), Wash, Page == PageWash);
}

// Serves both trays: BuildContent sends only the radish and potato stations here, so whatever is
// not radish is potato. Outside the sowing step the option is shown but disabled.
void SVlStationPanel::BuildTray(FName StationId, FName Page)
{
    const bool bRadish = StationId == Station::CharolaRabano;
    AddTextLine(bRadish ? LOCTEXT("Radish", "Regolito lavado, nutrientes y semillas de rábano bajo la luz LED, con el "
                                            "calentador.")
                        : LOCTEXT("Potato", "Tubérculos de papa enterrados en la otra charola."),
                11, TextColour);
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    AddOption(bRadish ? LOCTEXT("SowR", "Sembrar los rábanos") : LOCTEXT("SowP", "Enterrar los tubérculos"),
              [Weak, StationId] {
                  AVlHUD* Owner = Weak.Get();
                  if (Owner != nullptr && VlCap24Play::SowTray(Owner->GetGameInstance(), StationId))
                  {
                      SetStationFeedback(Owner, LOCTEXT("Sown", "Sembrado."), true);
                      Owner->CloseStation();
                  }
              },
              Page == PageSow);
}

void SVlStationPanel::BuildBuses(FName Page)
{
    const UGameInstance* Game = GetGameInstance();
    AddTextLine(LOCTEXT("BusWhy", "Bus A: prioridad 1 · B: 2 · C: 3. La gestión de batería corta el bus C de noche (registro "
                                  "de REVU)."),
                10.5f, DimColour);
    // May be null, in which case the totals and the VURURIZ options are left out and the loads are
    // still listed.
    const UVlResourceSubsystem* Resources = GetResourceSubsystem(Game);
    if (Resources != nullptr)
    {
        const double Demand = Resources->GetPowerDemand_kW();
        const double Supply = Resources->GetPowerSupply_kW();
        AddTextLine(FText::Format(LOCTEXT("Total", "Demanda {0} kW de {1} kW del reactor · VURURIZ al {2} %"),
                                  FormatFixed(Demand, 1), FormatFixed(Supply, 0),
                                  FormatFixed(Resources->GetAlientoLoadFraction() * 100.0, 0)),
                    12, Demand > Supply ? VlStyle::Warning : TextColour);
    }

    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    for (const FVlBusPanelRow& Row : VlCap24Play::GetBusPanelRows(Game))
    {
        // Cycles through the three buses, 0 → 1 → 2 → 0; for bus 2, (2 + 1) % 3 is 0. One option
        // per load therefore reaches every bus.
        const uint8_t Next = static_cast<uint8_t>((Row.Bus + 1) % 3);
        const FText Label = FText::Format(LOCTEXT("BusRow", "{0} · {1} kW · bus {2} · {3}   (pasar al bus {4})"), Row.Label,
                                          FormatFixed(Row.Demand_kW, 1), VlCap24Play::GetBusLabel(Row.Bus),
                                          Row.bPowered ? LOCTEXT("On", "con energía") : LOCTEXT("OffNow", "sin energía"),
                                          VlCap24Play::GetBusLabel(Next));
        // Id and target are copied, since the row lasts only for this pass of the loop.
        const FName LoadId = Row.Id;
        AddOption(Label, [Weak, LoadId, Next] {
            if (AVlHUD* Owner = Weak.Get())
            {
                VlCap24Play::AssignLoadToBus(Owner->GetGameInstance(), LoadId, Next);
            }
        });
    }

    if (Resources != nullptr)
    {
        // The callbacks set a value computed from this reading instead of reading again: at 0.8,
        // "+" asks for 0.9. The rebuild after each step takes a new reading for the next.
        const double Fraction = Resources->GetAlientoLoadFraction();
        AddOption(LOCTEXT("AliUp", "VURURIZ +10 % (más oxígeno, más energía)"),
                  [Weak, Fraction] {
                      if (AVlHUD* Owner = Weak.Get())
                      {
                          VlCap24Play::SetAlientoLoad(Owner->GetGameInstance(), Fraction + AlientoStep);
                      }
                  },
                  Fraction < AlientoFullBelow);
        AddOption(LOCTEXT("AliDown", "VURURIZ −10 %"),
                  [Weak, Fraction] {
                      if (AVlHUD* Owner = Weak.Get())
                      {
                          VlCap24Play::SetAlientoLoad(Owner->GetGameInstance(), Fraction - AlientoStep);
                      }
                  },
                  Fraction > AlientoFloorAbove);
    }

    if (Page == PagePower)
    {
        AddOption(LOCTEXT("Fix", "Fijar el reparto"), [Weak] {
            AVlHUD* Owner = Weak.Get();
            if (Owner != nullptr && VlCap24Play::ConfirmPower(Owner->GetGameInstance()))
            {
                SetStationFeedback(Owner, LOCTEXT("Fixed", "Reparto fijado. Ahora, sol a sol."), true);
            }
        });
    }

    // Advancing a sol is offered both at the power step and in the three-sols beat; at other times
    // the page ends with the loads and VURURIZ.
    if (!VlCap24Play::IsThreeSolsBeat(Game) && Page != PagePower)
    {
        return;
    }
    if (const UVlSpaceWeatherSubsystem* Weather = UGameInstance::GetSubsystem<UVlSpaceWeatherSubsystem>(Game))
    {
        AddTextLine(Weather->GetConditions().Summary, 9.5f, DimColour);
    }
    AddOption(FText::Format(LOCTEXT("Advance", "Avanzar un sol ({0} de 3 hechos)"), VlCap24Play::GetSolsSurvived(Game)), [Weak] {
        AVlHUD* Owner = Weak.Get();
        if (Owner == nullptr)
        {
            return;
        }
        const FVlSolAdvanceResult Result = VlCap24Play::AdvanceSol(Owner->GetGameInstance());
        // A restart is reported in the warning colour, hence the negation. The station stays open,
        // ready for the next sol.
        SetStationFeedback(Owner, Result.Message, !Result.bRestarted);
    });
}

#undef LOCTEXT_NAMESPACE
