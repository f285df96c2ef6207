#pragma once

// SVlStationPanel: what the display shows while the player works a habitat station of chapter 24
// (the card Estacion): the station's title, a few lines on what it is for and what its numbers
// mean, a column of options, the feedback of the last option carried out and the keys line. Every
// option runs one action of the chapter-24 play logic (VlCap24Play) or changes a piece of the
// display's station state; the panel then rebuilds from the fresh state, or the station closes when
// the action has done its job. Texts are in the namespace "VlEstacion".
//
// State: none of its own beyond the options and widgets of its last rebuild. The open station, the
// cursor, the feedback, the outside trip's "wait or leave now" and the washes being planned are
// members of AVlHUD; the page and the numbers are read afresh from the play logic and the services
// at every rebuild.
//
// Life: AVlHUD makes it once at begin-play (SNew, then Construct), places it in its overlay, shows
// it while Estacion is the card, routes the accept key to ActivateOption and asks for a rebuild after
// every change it makes (opening a station, a cursor move, a sol restart). A display that is gone
// leaves the panel empty and its activations do nothing. Game thread only.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/UI/SCompoundWidget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AVlHUD;
class STextBlock;
class SVerticalBox;
class UGameInstance;

class SVlStationPanel : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<AVlHUD> HUD;
    };

    struct FOption
    {
        FText Label;
        std::function<void()> Action;
        // A disabled option shows greyed and cannot be activated.
        bool bEnabled = true;
    };

    static constexpr float PanelWidth = 600.0f;

    std::string_view GetTypeName() const override { return "SVlStationPanel"; }

    // Call once, right after SNew: stores the owner, builds the frame and the first content.
    void Construct(const FArguments& Args);

    // Empties the content and fills it for the open station, then clamps the display's cursor to
    // the options.
    void Rebuild();
    // Carries out option Index with the confirm sound, then rebuilds unless the station closed.
    // Nothing (and no sound) for an index outside the options or a disabled option.
    void ActivateOption(int32_t Index);

    std::vector<FText> GetOptionLabels() const;
    int32_t GetOptionCount() const { return static_cast<int32_t>(Options.size()); }
    // False outside the options.
    bool IsOptionEnabled(int32_t Index) const;

    // The number with exactly Digits fractional digits, grouped as the game shows numbers.
    static FText FormatFixed(double Value, int32_t Digits);
    static void SetStationFeedback(AVlHUD* HUD, const FText& Text, bool bOk);
    static std::shared_ptr<STextBlock> MakePanelText(const FText& Text, const FSlateFontInfo& Font,
                                                     const FLinearColor& Colour, bool bAutoWrap);

private:
    void AddTextLine(const FText& Text, float Size, const FLinearColor& Colour, float TopPadding = 8.0f);
    void AddOption(const FText& Label, std::function<void()> Action, bool bEnabled = true);
    // The title, the page's lines and options, and Close last.
    void BuildContent();
    void AddOptionButtons(int32_t Cursor);

    void BuildTaskBoard();
    void BuildCompactBoard(FName Page);
    void BuildMicroscope(FName Page);
    void BuildElectrode();
    void BuildBoxBrought();
    void BuildBoxPhotos(FName Page);
    void BuildLog();
    void BuildSend();
    void BuildInFlight();
    void BuildTerminalInfo();
    void BuildWashes(FName Page);
    void BuildTray(FName StationId, FName Page);
    void BuildBuses(FName Page);

    UGameInstance* GetGameInstance() const;

    TWeakObjectPtr<AVlHUD> HUD;
    std::shared_ptr<SVerticalBox> Content;
    std::vector<FOption> Options;
};
