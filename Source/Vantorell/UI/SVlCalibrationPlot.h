#pragma once

// The electrode's calibration as the challenge panel shows it: the three standards as the log10 of
// their concentration (mg/g) against the potential they measured (mV), the least-squares line
// through them with its slope and R², and the potential of the regolith sample as a level across.
// What shows follows the player's progress: a standard once measured, the line once drawn, the
// sample once measured after the line.
//
// It reads the display's active challenge (the values "patron_<i>_mgg", "patron_<i>_mv" and
// "muestra_mv"; a missing one reads 0) and calibration progress afresh at every paint, and keeps
// only the weak pointer to the display. The panel makes a new one at each rebuild of the
// calibration layout. Game thread only.

#include "Platform/Core/Object.h"
#include "Platform/UI/SLeafWidget.h"

#include <array>

class AVlHUD;
struct FVlChallengeInstance;

class SVlCalibrationPlot : public SLeafWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<AVlHUD> HUD;
    };

    static constexpr int32_t StandardCount = 3;

    SVlCalibrationPlot() = default;
    explicit SVlCalibrationPlot(const FArguments& Args) { Construct(Args); }
    void Construct(const FArguments& Args) { HUD = Args.HUD; }

    std::string_view GetTypeName() const override { return "SVlCalibrationPlot"; }

    // The standards' log10 concentrations (a concentration of 0 or less counts as 1e-6) and potentials.
    static std::array<double, StandardCount> StandardLogConcentrations(const FVlChallengeInstance& Instance);
    static std::array<double, StandardCount> StandardPotentials(const FVlChallengeInstance& Instance);

protected:
    // 440 × 190 whatever the content.
    FVector2D ComputeDesiredSize() const override;
    // Draws nothing without a display or an active challenge (returns LayerId), else LayerId + 3.
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    TWeakObjectPtr<AVlHUD> HUD;
};
