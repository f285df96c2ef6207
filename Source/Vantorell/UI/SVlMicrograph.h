#pragma once

// A microscope image of plant tissue for the microscope station: rectangular cells laid like bricks
// in five staggered rows of nine. The frost-damaged sample of the rover's growth chamber has cell
// walls broken by ice crystals; the reference plant poisoned by perchlorate turns yellow-brown in
// its three right-hand columns.
//
// The picture comes from a random stream restarted at a fixed seed per sample at every paint, so
// it is the same on every paint and every machine; nothing is cached. It scales its grid to the
// size it is given, keeping the margins, the wall thickness and the crystal size in local units, and
// draws nothing outside it.
// Made by the station panel at each rebuild of its microscope page; keeps no game state.

#include "Platform/UI/SLeafWidget.h"

class SVlMicrograph : public SLeafWidget
{
public:
    struct FArguments
    {
        // True: the frost-damaged sample; false: the perchlorate reference.
        bool bFrostDamage = true;
    };

    SVlMicrograph() = default;
    explicit SVlMicrograph(const FArguments& Args) { Construct(Args); }
    void Construct(const FArguments& Args) { bFrostDamage = Args.bFrostDamage; }

    std::string_view GetTypeName() const override { return "SVlMicrograph"; }
    bool IsFrostDamage() const { return bFrostDamage; }

protected:
    // 220 × 150 whatever the content.
    FVector2D ComputeDesiredSize() const override;
    // Draws on LayerId and returns LayerId + 3.
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    bool bFrostDamage = true;
};
