#pragma once

// The plain challenge panel the display places beside the visor, in plain widgets of the toolkit.
//
// What it reads: the display actor, at each rebuild, which the display asks for after every change
// it makes to what it shows. A display that is gone empties the panel. Game thread only.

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
