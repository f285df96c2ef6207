#pragma once

// SVlMainMenu: the main menu's widget. A dark band on the left with the title, a subtitle, an accent
// rule and the buttons of the current page: main, new game (level, rigor and guide choosers), load
// (one button per save slot), settings (one button per settings row) and the data credits. Texts
// are in the namespace "VlMenu".
//
// Life: AVlMenuHUD makes it at begin-play (SNew, then Construct), puts it in the game viewport and
// drops it at end-play. Every page change and every change a button makes empties the page box and
// builds it again, reading slots, settings and credits afresh; the keyboard focus then goes to the
// page's first button. The menu keeps only its page, the three new-game choices and the input guard.
//
// The input guard: a click is carried out only when a real key or mouse press reached the menu less
// than a second before it, while the window is active and more than a second after the menu was
// made, and one press allows one click. A click that fails is logged and changes nothing, so a
// stray activation (a key still held from the map before, a synthetic click) cannot start a game.
// Times are the platform's clock (FPlatformTime), which tests pin.

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/UI/SCompoundWidget.h"
#include "Vantorell/Core/VlTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AVlMenuHUD;
class SButton;
class SScrollBox;
class STextBlock;
class SVerticalBox;
class UGameInstance;

class SVlMainMenu : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<AVlMenuHUD> HUD;
    };

    // The pages, as Page holds them.
    static constexpr uint8_t PageMain = 0;
    static constexpr uint8_t PageNewGame = 1;
    static constexpr uint8_t PageLoad = 2;
    static constexpr uint8_t PageSettings = 3;
    static constexpr uint8_t PageCredits = 4;
    // A click counts within this long after a real press, and only this long after the menu was made.
    static constexpr double RealInputWindowSeconds = 1.0;
    static constexpr double SettleSeconds = 1.0;

    // "NuevaPartida" 1, "Cargar" 2, "Ajustes" 3, "Creditos" 4, without regard to case; anything
    // else the main page.
    static uint8_t PageFromName(std::string_view Name);

    std::string_view GetTypeName() const override { return "SVlMainMenu"; }

    // Call once, right after SNew: stores the owner, notes the time, builds the frame and page 0.
    void Construct(const FArguments& Args);

    // Empties the page and fills page Page again; the focus goes to its first button.
    void Rebuild();
    void SetPage(uint8_t NewPage);
    // Gives the keyboard focus to the page's first button when the menu is in the viewport.
    void FocusFirstButton();

    // A click of button Index, through the input guard.
    void OnButtonClicked(int32_t Index);
    // Carries out button Index at once, without the guard (the review tools' way in); nothing for an
    // index outside the page.
    void ActivateButton(int32_t Index);
    // Remembers a real press, described for the log.
    void RecordRealInput(const std::string& Description);

    uint8_t GetPage() const { return Page; }
    EVlAcademicLevel GetLevel() const { return Level; }
    EVlRigor GetRigor() const { return Rigor; }
    EVlGuideMode GetGuide() const { return Guide; }
    const std::vector<FText>& GetButtonLabels() const { return ButtonLabels; }
    const std::vector<std::shared_ptr<SButton>>& GetButtons() const { return Buttons; }
    const std::shared_ptr<SScrollBox>& GetScrollBox() const { return ScrollBox; }

    // The menu holds the focus itself when a click lands beside the buttons, so keys still reach it.
    bool SupportsKeyboardFocus() const override { return true; }
    FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;
    FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

private:
    using FAction = std::function<void()>;

    void BuildMainPage(const UGameInstance* GameInstance);
    void BuildNewGamePage();
    void BuildLoadPage(const UGameInstance* GameInstance);
    void BuildSettingsPage();
    void BuildCreditsPage();

    void AddButton(const FText& Label, FAction Action, bool bEnabled);
    void AddText(const FText& Text, float Size, const FLinearColor& Colour, float TopPadding);
    // A heading, a button showing Value that runs Cycle and rebuilds, and a description.
    void AddChooser(const FText& Label, const FText& Value, const FText& Description, std::function<void(SVlMainMenu&)> Cycle);
    void AddBackButton();
    static std::shared_ptr<STextBlock> MakeMenuText(const FText& Text, const FSlateFontInfo& Font, const FLinearColor& Colour);

    // Moves the focus to the nearest enabled button before (Step −1) or after (+1) the focused one and
    // scrolls it into view; the toolkit's own navigation does not see buttons scrolled out of the box.
    bool MoveFocus(int32_t Step);
    void ScrollIntoView(const std::shared_ptr<SButton>& Button);
    int32_t FindFocusedButton() const;
    UGameInstance* GetGameInstance() const;
    const char* DescribeWindow() const;

    EVlAcademicLevel Level = EVlAcademicLevel::Cadete;
    EVlRigor Rigor = EVlRigor::Realista;
    EVlGuideMode Guide = EVlGuideMode::Completa;
    std::string LastRealInput;
    // −1 when there is no press, or it has been used.
    double LastRealInputTime = -1.0;
    double CreatedTime = 0.0;
    TWeakObjectPtr<AVlMenuHUD> HUD;
    std::shared_ptr<SVerticalBox> Content;
    std::shared_ptr<SScrollBox> ScrollBox;
    uint8_t Page = PageMain;
    std::vector<FText> ButtonLabels;
    std::vector<FAction> ButtonActions;
    std::vector<std::shared_ptr<SButton>> Buttons;
};
