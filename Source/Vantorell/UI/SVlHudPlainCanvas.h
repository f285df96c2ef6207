#pragma once

// The display's bottom layer in plain widgets of the toolkit, until the painted visor canvas takes
// its place: the toast at the top of the screen, the title and key hint of the card the visor
// draws itself (Tierra, Buzon, FinCapitulo, Transicion), and the pause menu with its eighteen rows
// and the selected one marked. Also the plain challenge panel the display places beside it.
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

// The active challenge as lines of text: title, task and question, the options in the player's
// order (the cursor, the pick and a held card marked), the four actions, the status line, the
// feedback, the hints and the help. The accept key performs the entry under the cursor.
class SVlHudChallengeView : public SCompoundWidget
{
public:
    // The actions after the rows, in order.
    enum EAction : int32_t
    {
        Check = 0,
        Hint = 1,
        Example = 2,
        Help = 3,
        ActionCount = 4,
    };
    // The calibration's steps: three standards, the line, the sample.
    static constexpr int32_t CalibrationSteps = 5;

    explicit SVlHudChallengeView(TWeakObjectPtr<AVlHUD> InHud);

    std::string_view GetTypeName() const override { return "SVlHudChallengeView"; }

    // Rows of the active challenge's answer area: its options for a choice or an order, the
    // calibration's steps, none for a number.
    int32_t GetRowCount() const;
    int32_t GetEntryCount() const { return GetRowCount() + ActionCount; }
    // Performs the entry: picks an option, picks up or puts down an ordering card, takes a
    // calibration step, or one of the four actions.
    void ActivateChallengeRow(int32_t Index);
    void RebuildChallengePanel();

    const std::vector<FText>& GetLinesShown() const { return LinesShown; }

private:
    TWeakObjectPtr<AVlHUD> Hud;
    std::shared_ptr<SVerticalBox> Lines;
    std::vector<FText> LinesShown;
};
