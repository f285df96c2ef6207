#pragma once

// The display's bottom layer in plain widgets of the toolkit, until the painted visor canvas takes
// its place: the toast at the top of the screen, the title and key hint of the card the visor
// draws itself (Tierra, Buzon, FinCapitulo, Transicion), and the pause menu with its eighteen rows
// and the selected one marked. Also the plain station panel the display places beside it.
//
// What they read: the display actor. The canvas reads it through bound attributes each time the
// interface lays out and paints; the panel at each rebuild, which the display asks for after
// every change it makes to what they show. A display that is gone collapses the canvas and empties
// the panel. Game thread only.

#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/UI/SCompoundWidget.h"
#include "Vantorell/UI/VlHudCard.h"

#include <cstdint>
#include <memory>
#include <vector>

class AVlHUD;
class SBorder;
class STextBlock;
class SVerticalBox;

class SVlHudPlainCanvas : public SCompoundWidget
{
public:
    explicit SVlHudPlainCanvas(TWeakObjectPtr<AVlHUD> InHud);

    std::string_view GetTypeName() const override { return "SVlHudPlainCanvas"; }

    // The visor card's title and key hint; empty for the cards drawn by other widgets.
    static FText GetCardTitle(EVlHudCard Card);
    static FText GetCardFooter(EVlHudCard Card);

    // What the last Sync showed.
    FText GetToastShown() const;
    FText GetCardTitleShown() const;
    std::vector<FText> GetPauseRowsShown() const;
    // -1 while the menu is closed.
    int32_t GetSelectedRowShown() const;

private:
    TWeakObjectPtr<AVlHUD> Hud;
    std::shared_ptr<SBorder> ToastBox;
    std::shared_ptr<STextBlock> ToastLine;
    std::shared_ptr<SBorder> CardBox;
    std::shared_ptr<STextBlock> CardTitle;
    std::shared_ptr<STextBlock> CardFooter;
    std::shared_ptr<SBorder> PauseBox;
    std::vector<std::shared_ptr<STextBlock>> PauseRows;
};

// The open station's id, cursor and last result.
class SVlHudStationView : public SCompoundWidget
{
public:
    explicit SVlHudStationView(TWeakObjectPtr<AVlHUD> InHud);

    std::string_view GetTypeName() const override { return "SVlHudStationView"; }

    // The station's options come with its own panel; none here.
    int32_t GetOptionCount() const { return 0; }
    void ActivateOption(int32_t Index) {}
    void Rebuild();

private:
    TWeakObjectPtr<AVlHUD> Hud;
    std::shared_ptr<STextBlock> Title;
    std::shared_ptr<STextBlock> Feedback;
};
