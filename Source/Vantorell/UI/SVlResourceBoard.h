#pragma once

// The habitat's resource board of chapter 24, painted by hand from the board model on every paint:
// each group (life support, radiation dose per person, energy, food, link with Earth) with its rows,
// values, trends, warning colours, fill bars, rates, notes and the history of each stock over the
// closed sols, then the warnings.
//
// Two forms. The full form (1600 × 900, scaled by S = max(height / 900, 0.5)) is the board card the
// display opens over the habitat: a title, the clock text, one column per group, the warnings and a
// footer. The compact form (440 × 300 at a fixed scale, whatever the window) sits in the station
// panel and shows per group only its title and its first row's value and bar.
//
// What it reads: the services of the game instance it is given, through VlBoardModel; its owner
// (the display for the board card, the station panel) passes the instance, the form and the footer
// and nothing else. It keeps no copy of the board, so a change in a service shows on the next
// paint. Nothing is drawn once the game instance is gone. Game thread only.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Text.h"
#include "Platform/UI/SLeafWidget.h"

class SVlResourceBoard : public SLeafWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<UGameInstance> GameInstance;
        bool bCompact = false;
        // Drawn at the bottom of the full form.
        FText Footer;
    };

    // The compact form's fixed scale. Its group titles are 9 points at 1, the value 12; any less and
    // the titles fall below the interface's smallest text (8 points). The five groups then take 180
    // of the station panel's 230.
    static constexpr float CompactScale = 1.0f;
    // The full form's margin, and how far down a column may run: rows stop once y passes H − 140.
    static constexpr float Margin = 56.0f;
    static constexpr float ColumnBottom = 140.0f;

    SVlResourceBoard() = default;
    explicit SVlResourceBoard(const FArguments& Args) { Construct(Args); }
    void Construct(const FArguments& Args) { Arguments = Args; }

    std::string_view GetTypeName() const override { return "SVlResourceBoard"; }
    bool IsCompact() const { return Arguments.bCompact; }

protected:
    // 440 × 300 compact, else 1600 × 900.
    FVector2D ComputeDesiredSize() const override;
    // Returns LayerId + 3, or LayerId with nothing drawn when the game instance is gone.
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    FArguments Arguments;
};
