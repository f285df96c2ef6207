#pragma once

// The telepresence visor, painted over the whole viewport: a black splash until the visor is lit,
// then the clock and chapter (top left), the instrument column (top right: dose, link with Earth,
// space weather, and by the antenna its ballast or mast verticality), the objective, guide and
// messages in flight (left), the rover's mood, energy and attitude (bottom left), the reticle with
// the focus prompt or the aiming overlay (centre), subtitles, the toast, the cards the visor draws
// itself, the pause menu and the fade-in after the visor comes on.
//
// Life: the display makes it in its begin-play as the bottom layer of its overlay, stretched over
// the viewport, and drops it at end-play. It keeps no game state: every paint reads the visor state
// the display refreshed for this frame (AVlHUD::UpdateVisor), the open card and the pause row. It
// takes no mouse input. Everything is laid out in units of S = max(height / 900, 0.5), so the visor
// keeps its proportions at any size and stops shrinking below a 450-pixel-high viewport.
//
// Cost: a few dozen texts measured and drawn per paint; the card and pause-row texts are asked of
// the display only while a card or the menu is open. Game thread only.

#include "Platform/Core/Object.h"
#include "Platform/UI/SLeafWidget.h"

class AVlHUD;

class SVlHudCanvas : public SLeafWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<AVlHUD> HUD;
    };

    SVlHudCanvas() = default;
    explicit SVlHudCanvas(const FArguments& Args) { Construct(Args); }
    void Construct(const FArguments& Args);

    std::string_view GetTypeName() const override { return "SVlHudCanvas"; }

    // The unit of the layout for a viewport Height pixels high.
    static float ScaleForHeight(float Height);

protected:
    // 1 × 1: the display's overlay stretches it over the viewport.
    FVector2D ComputeDesiredSize() const override { return FVector2D(1.0, 1.0); }
    // LayerId when nothing is drawn; LayerId + 2 for the splash and the contemplation hint (+ 9
    // when the pause menu is open over them); LayerId + 9 otherwise.
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    TWeakObjectPtr<AVlHUD> HUD;
};
