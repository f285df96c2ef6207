/*
 * Paints a calibration plot of potential in mV against log10 of concentration.
 * StandardLogConcentrations and StandardPotentials read the standards from the challenge instance,
 * and OnPaint derives the axis ranges from both arrays before mapping values to pixels. The HUD's
 * progress decides what appears: a point for each measured standard, then the fitted line, and the
 * sample's level only once that line is drawn. OnPaint stores nothing, so each paint starts again
 * from the HUD's state.
 */
#include "Vantorell/UI/SVlCalibrationPlot.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Render/SlateRect.h"
#include "Vantorell/Education/VlChallengeInstance.h"
#include "Vantorell/Sim/VlChem.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlPaint.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float DesiredWidth = 440.0f;
constexpr float DesiredHeight = 190.0f;
// The plot area inside the widget: room for the potential label on the left and the axis label below.
constexpr float AreaLeft = 44.0f;
constexpr float AreaRightMargin = 12.0f;
constexpr float AreaTop = 8.0f;
constexpr float AreaBottomMargin = 26.0f;
// Margins around the standards, so none sits on an edge and equal values still span a range.
constexpr double LogMargin = 0.3;
constexpr double PotentialMarginMv = 15.0;
// Where a concentration of 0 or below is plotted: log10 of this.
constexpr double SmallestConcentration = 0.000001;
// Lines and shadows are drawn at this scale.
constexpr float PaintScale = 0.75f;
// The labels are drawn larger than the lines' scale would make them: at 0.75 the readings came out
// at 6 and 7 pixels, too small to read beside the standards.
constexpr float LabelScale = 1.2f;

constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Dim(0.7f, 0.7f, 0.68f, 0.85f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);

// The plot's texts all take their fonts from here, so a nominal size of 9 becomes 10.8 while lines
// keep following PaintScale.
FSlateFontInfo PlotFont(const char* Typeface, float Size)
{
    return VlStyle::GetFont(Typeface, Size * LabelScale);
}

// Builds a key such as patron_0_mgg. Format must hold exactly one integer conversion, and the
// index counts from zero like the bits of CalibrationStandardsMeasured.
FName StandardValue(const char* Format, int32_t Index)
{
    return FName(VlString::Printf(Format, Index));
}
} // namespace

std::array<double, SVlCalibrationPlot::StandardCount>
SVlCalibrationPlot::StandardLogConcentrations(const FVlChallengeInstance& Instance)
{
    std::array<double, StandardCount> Logs{};
    for (int32_t I = 0; I < StandardCount; ++I)
    {
        const double Concentration = Instance.Values.Get(StandardValue("patron_%d_mgg", I), 0.0);
        // The logarithm of 0 is minus infinity and would ruin the axis range; the floor puts such
        // a standard at -6 instead.
        Logs[static_cast<size_t>(I)] = std::log10(std::max(Concentration, SmallestConcentration));
    }
    return Logs;
}

std::array<double, SVlCalibrationPlot::StandardCount>
SVlCalibrationPlot::StandardPotentials(const FVlChallengeInstance& Instance)
{
    std::array<double, StandardCount> Potentials{};
    for (int32_t I = 0; I < StandardCount; ++I)
    {
        Potentials[static_cast<size_t>(I)] = Instance.Values.Get(StandardValue("patron_%d_mv", I), 0.0);
    }
    return Potentials;
}

FVector2D SVlCalibrationPlot::ComputeDesiredSize() const
{
    return {DesiredWidth, DesiredHeight};
}

int32_t SVlCalibrationPlot::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& /*ClipRect*/,
                                    FSlateWindowElementList& OutElements, int32_t LayerId, bool /*bParentEnabled*/) const
{
    const AVlHUD* Display = HUD.Get();
    if (Display == nullptr || !Display->HasActiveChallenge())
    {
        // Nothing has been drawn, so the layer goes back unchanged.
        return LayerId;
    }
    const FVlChallengeInstance Instance = Display->GetActiveChallenge();
    const FVlPaintContext Context{AllottedGeometry, OutElements, LayerId, PaintScale};
    const float W = static_cast<float>(AllottedGeometry.GetLocalSize().X);
    const float H = static_cast<float>(AllottedGeometry.GetLocalSize().Y);
    const float Right = W - AreaRightMargin;
    const float Bottom = H - AreaBottomMargin;

    VlPaint::DrawLine(Context, AreaLeft, AreaTop, AreaLeft, Bottom, VlPaint::Faint, 1.0f);
    VlPaint::DrawLine(Context, AreaLeft, Bottom, Right, Bottom, VlPaint::Faint, 1.0f);

    // Every standard sets the ranges, measured or not, so the picture does not jump as they come in.
    const std::array<double, StandardCount> X = StandardLogConcentrations(Instance);
    const std::array<double, StandardCount> Y = StandardPotentials(Instance);
    // The margins keep the X range at 0.6 or more and the Y range at 30 or more, so MapX and MapY
    // do not divide by zero even when the standards coincide.
    const double XLow = *std::min_element(X.begin(), X.end()) - LogMargin;
    const double XHigh = *std::max_element(X.begin(), X.end()) + LogMargin;
    const double YLow = *std::min_element(Y.begin(), Y.end()) - PotentialMarginMv;
    const double YHigh = *std::max_element(Y.begin(), Y.end()) + PotentialMarginMv;
    // For standards from 0.01 to 10 mg/g the logs run from -2 to 1 and the range from -2.3 to 1.3,
    // so 1 mg/g (log 0) lands 2.3 / 3.6, about 64 %, of the way across.
    auto MapX = [&](double Value) { return static_cast<float>(AreaLeft + (Value - XLow) / (XHigh - XLow) * (Right - AreaLeft)); };
    // Screen Y grows downwards, so the offset is taken from Bottom to place higher potentials
    // higher up.
    auto MapY = [&](double Value) { return static_cast<float>(Bottom - (Value - YLow) / (YHigh - YLow) * (Bottom - AreaTop)); };

    VlPaint::DrawText(Context, Right, H - 20.0f, "log10 C (mg/g)", PlotFont("Light", 9), Dim, EVlTextAlign::Right);
    VlPaint::DrawText(Context, 2.0f, AreaTop, "mV", PlotFont("Light", 9), Dim, EVlTextAlign::Left);

    // A label goes to the right of what it names unless it would leave the plot; the sample's label
    // takes the first place beside its level that covers no reading of a standard.
    std::vector<FSlateRect> Taken;
    const FSlateFontInfo ReadingFont = PlotFont("Light", 8.5f);
    for (int32_t I = 0; I < StandardCount; ++I)
    {
        if ((Display->CalibrationStandardsMeasured & (1 << I)) == 0)
        {
            continue;
        }
        const float Px = MapX(X[static_cast<size_t>(I)]);
        const float Py = MapY(Y[static_cast<size_t>(I)]);
        VlPaint::DrawCircle(Context, Px, Py, 4.0f, 12, Accent, 2.0f);
        const std::string Reading = VlString::Printf("%.1f mV", Y[static_cast<size_t>(I)]);
        const FVector2D Size = VlPaint::MeasureText(Reading, ReadingFont);
        // The limit is the widget's full width, so a label may run into the right margin. With W =
        // 440 and text 50 wide, a point at 400 would need 457; the label flips and starts at 343.
        const bool bRight = Px + 7.0f + Size.X <= W;
        const float Left = bRight ? Px + 7.0f : Px - 7.0f - static_cast<float>(Size.X);
        VlPaint::DrawText(Context, Left, Py - 6.0f, Reading, ReadingFont, TextColour, EVlTextAlign::Left);
        // This must match the position and size of the text just drawn, because the sample's label
        // is placed by testing against these rectangles.
        Taken.push_back(FSlateRect(Left, Py - 6.0f, Left + static_cast<float>(Size.X), Py - 6.0f + static_cast<float>(Size.Y)));
    }

    if (Display->bCalibrationLineDrawn)
    {
        // The fit takes every standard, the same arrays that set the ranges. X is already a
        // logarithm, so the model is a straight line, two end points are enough to draw it, and
        // its slope reads directly as mV per decade.
        const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(X, Y);
        VlPaint::DrawLine(Context, AreaLeft, MapY(Fit.Slope * XLow + Fit.Intercept), Right,
                          MapY(Fit.Slope * XHigh + Fit.Intercept), VlStyle::Positive, 1.5f);
        VlPaint::DrawText(Context, 50.0f, H - 42.0f,
                          VlString::Printf("pendiente %.1f mV/década · R² %.4f", Fit.Slope, Fit.R2),
                          PlotFont("Light", 8.5f), VlStyle::Positive, EVlTextAlign::Left);
        if (Display->bCalibrationSampleMeasured)
        {
            const double SampleMv = Instance.Values.Get("muestra_mv", 0.0);
            const float Ys = MapY(SampleMv);
            VlPaint::DrawLine(Context, AreaLeft, Ys, Right, Ys, VlStyle::Warning, 1.0f);
            const std::string Label = VlString::Printf("muestra %.1f mV", SampleMv);
            const FSlateFontInfo Font = PlotFont("Regular", 9);
            const FVector2D Size = VlPaint::MeasureText(Label, Font);
            const float Wide = static_cast<float>(Size.X);
            const float High = static_cast<float>(Size.Y);
            // The places are listed by preference: right end above the level, right end below it,
            // then the same two at the left. With Ys = 100 and text 14 high, the tops are at 85
            // and 102.
            const FVector2D Places[] = {{Right - Wide, Ys - High - 1.0f}, {Right - Wide, Ys + 2.0f},
                                        {AreaLeft + 6.0f, Ys - High - 1.0f}, {AreaLeft + 6.0f, Ys + 2.0f}};
            // If all four places are covered, this one stands and the label is drawn over a
            // reading instead of being dropped.
            FVector2D Place = Places[0];
            for (const FVector2D& Candidate : Places)
            {
                const FSlateRect Rect(static_cast<float>(Candidate.X), static_cast<float>(Candidate.Y),
                                      static_cast<float>(Candidate.X) + Wide, static_cast<float>(Candidate.Y) + High);
                // Only the standards' readings are in Taken; their circles, the fitted line and
                // its caption do not count as obstacles.
                const bool bFree = std::none_of(Taken.begin(), Taken.end(), [&Rect](const FSlateRect& Other) {
                    return !Rect.IntersectionWith(Other).IsEmpty();
                });
                if (bFree)
                {
                    Place = Candidate;
                    break;
                }
            }
            VlPaint::DrawText(Context, static_cast<float>(Place.X), static_cast<float>(Place.Y), Label, Font,
                              VlStyle::Warning, EVlTextAlign::Left);
        }
    }
    // Returning a layer above the one received leaves room for the plot's own layers, so what the
    // caller paints next can go on top.
    return LayerId + 3;
}
