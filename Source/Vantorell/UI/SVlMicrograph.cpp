#include "Vantorell/UI/SVlMicrograph.h"

#include "Platform/Core/RandomStream.h"
#include "Platform/Render/WindowElementList.h"
#include "Vantorell/UI/VlPaint.h"

namespace
{
constexpr float DesiredWidth = 220.0f;
constexpr float DesiredHeight = 150.0f;
constexpr int32_t Columns = 9;
constexpr int32_t Rows = 5;
// The reference plant is poisoned from this column on.
constexpr int32_t FirstPoisonedColumn = 6;
constexpr int32_t FrostSeed = 7;
constexpr int32_t ReferenceSeed = 11;

constexpr FLinearColor Background(0.85f, 0.86f, 0.8f, 0.92f);
constexpr FLinearColor HealthyFill(0.55f, 0.75f, 0.45f, 0.35f);
constexpr FLinearColor PoisonedFill(0.55f, 0.45f, 0.12f, 0.75f);
constexpr FLinearColor HealthyWall(0.15f, 0.3f, 0.12f, 1.0f);
constexpr FLinearColor PoisonedWall(0.25f, 0.15f, 0.05f, 1.0f);
constexpr FLinearColor IceCrystal(0.9f, 0.97f, 1.0f, 1.0f);

// Local units, whatever the widget's size.
constexpr float FillMargin = 2.0f;
constexpr float WallThickness = 1.5f;
constexpr float CrystalThickness = 1.0f;
constexpr float CrystalHalfSize = 6.0f;
// A frost-damaged wall stays whole when its draw is at least this.
constexpr float IntactWallDraw = 0.55f;
// Crystals sit in the middle of their cell: between these fractions of its width and height.
constexpr float CrystalLow = 0.3f;
constexpr float CrystalHigh = 0.7f;
} // namespace

FVector2D SVlMicrograph::ComputeDesiredSize() const
{
    return {DesiredWidth, DesiredHeight};
}

int32_t SVlMicrograph::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& /*ClipRect*/,
                               FSlateWindowElementList& OutElements, int32_t LayerId, bool /*bParentEnabled*/) const
{
    const FVlPaintContext Context{AllottedGeometry, OutElements, LayerId, 1.0f};
    const float W = static_cast<float>(AllottedGeometry.GetLocalSize().X);
    const float H = static_cast<float>(AllottedGeometry.GetLocalSize().Y);
    FRandomStream Stream(bFrostDamage ? FrostSeed : ReferenceSeed);

    // The bricks run past the edges (the first column starts a quarter cell out, odd rows end half a
    // cell over); the image is cut at its frame as a microscope's field is.
    OutElements.PushClip(AllottedGeometry.GetRenderRect());
    VlPaint::DrawBox(Context, 0, 0, W, H, Background);
    const float CellW = W / Columns;
    const float CellH = H / Rows;
    for (int32_t Row = 0; Row < Rows; ++Row)
    {
        for (int32_t Column = 0; Column < Columns; ++Column)
        {
            // Odd rows sit half a cell right, as bricks do; the first column starts a quarter cell out.
            const float X = Column * CellW + (Row % 2 == 1 ? CellW / 2 : 0.0f) - CellW / 4;
            const float Y = Row * CellH;
            const bool bPoisoned = !bFrostDamage && Column >= FirstPoisonedColumn;
            VlPaint::DrawBox(Context, X + FillMargin, Y + FillMargin, CellW - 2 * FillMargin, CellH - 2 * FillMargin,
                             bPoisoned ? PoisonedFill : HealthyFill);

            const bool bIntact = !bFrostDamage || Stream.GetFraction() >= IntactWallDraw;
            if (bIntact)
            {
                const FLinearColor& Wall = bPoisoned ? PoisonedWall : HealthyWall;
                VlPaint::DrawLine(Context, X, Y, X + CellW, Y, Wall, WallThickness);
                VlPaint::DrawLine(Context, X + CellW, Y, X + CellW, Y + CellH, Wall, WallThickness);
                VlPaint::DrawLine(Context, X, Y + CellH, X + CellW, Y + CellH, Wall, WallThickness);
                VlPaint::DrawLine(Context, X, Y, X, Y + CellH, Wall, WallThickness);
                continue;
            }
            // What is left of a wall the ice broke, and the crystal that broke it.
            VlPaint::DrawLine(Context, X, Y, X + 0.35f * CellW, Y, HealthyWall, WallThickness);
            VlPaint::DrawLine(Context, X + 0.7f * CellW, Y, X + CellW, Y + 0.2f * CellH, HealthyWall, WallThickness);
            VlPaint::DrawLine(Context, X, Y + CellH, X + 0.5f * CellW, Y + 0.8f * CellH, HealthyWall, WallThickness);
            const float CrystalX = X + (CrystalLow + (CrystalHigh - CrystalLow) * Stream.GetFraction()) * CellW;
            const float CrystalY = Y + (CrystalLow + (CrystalHigh - CrystalLow) * Stream.GetFraction()) * CellH;
            VlPaint::DrawLine(Context, CrystalX - CrystalHalfSize, CrystalY - CrystalHalfSize,
                              CrystalX + CrystalHalfSize, CrystalY + CrystalHalfSize, IceCrystal, CrystalThickness);
            VlPaint::DrawLine(Context, CrystalX + CrystalHalfSize, CrystalY - CrystalHalfSize,
                              CrystalX - CrystalHalfSize, CrystalY + CrystalHalfSize, IceCrystal, CrystalThickness);
        }
    }
    OutElements.PopClip();
    return LayerId + 3;
}
