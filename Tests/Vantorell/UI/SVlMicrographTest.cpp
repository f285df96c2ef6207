#include "Vantorell/UI/SVlMicrograph.h"

#include "Platform/Render/WindowElementList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr FLinearColor HealthyFill(0.55f, 0.75f, 0.45f, 0.35f);
constexpr FLinearColor PoisonedFill(0.55f, 0.45f, 0.12f, 0.75f);
constexpr FLinearColor HealthyWall(0.15f, 0.3f, 0.12f, 1.0f);
constexpr FLinearColor PoisonedWall(0.25f, 0.15f, 0.05f, 1.0f);
constexpr FLinearColor IceCrystal(0.9f, 0.97f, 1.0f, 1.0f);

struct FPainted
{
    FSlateWindowElementList List{1600.0f, 900.0f};
    int32_t TopLayer = 0;
};

// Paints a micrograph at (30, 40) in the window at the given size, through the widget's own paint.
std::unique_ptr<FPainted> Paint(bool bFrostDamage, FVector2D Size = {220.0, 150.0})
{
    auto Painted = std::make_unique<FPainted>();
    const auto Widget = SNew<SVlMicrograph>(SVlMicrograph::FArguments{bFrostDamage});
    Widget->SlatePrepass();
    Painted->TopLayer =
        Widget->Paint(FGeometry({30.0, 40.0}, Size), FSlateRect(0, 0, 1600, 900), Painted->List, 4, true);
    return Painted;
}

int32_t Count(const FSlateWindowElementList& List, EVlDrawElementKind Kind, const FLinearColor& Colour)
{
    int32_t Found = 0;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        Found += Element.Kind == Kind && Element.Color == Colour ? 1 : 0;
    }
    return Found;
}

bool SameElements(const FSlateWindowElementList& A, const FSlateWindowElementList& B)
{
    if (A.GetElements().size() != B.GetElements().size())
    {
        return false;
    }
    for (size_t I = 0; I < A.GetElements().size(); ++I)
    {
        const FSlateDrawElement& X = A.GetElements()[I];
        const FSlateDrawElement& Y = B.GetElements()[I];
        if (X.Kind != Y.Kind || !(X.Rect == Y.Rect) || !(X.Color == Y.Color) || X.Points != Y.Points ||
            X.Thickness != Y.Thickness || X.Layer != Y.Layer)
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(SVlMicrograph, WantsItsSizeAndPaintsBelowThreeLayers)
{
    const auto Widget = SNew<SVlMicrograph>();
    EXPECT_TRUE(Widget->IsFrostDamage()) << "the frost-damaged sample unless told";
    Widget->SlatePrepass();
    EXPECT_EQ(Widget->GetDesiredSize(), FVector2D(220.0, 150.0));
    const auto Painted = Paint(false);
    EXPECT_EQ(Painted->TopLayer, 7);
    for (const FSlateDrawElement& Element : Painted->List.GetElements())
    {
        EXPECT_EQ(Element.Layer, 4);
        EXPECT_EQ(Element.ClipRect, FSlateRect(30, 40, 250, 190)) << "the bricks past the edges are cut";
    }
    EXPECT_EQ(Painted->List.GetClipRect(), FSlateRect(0, 0, 1600, 900)) << "the clip is given back";
}

TEST(SVlMicrograph, ReferenceIsPoisonedInItsThreeRightColumnsWithEveryWallWhole)
{
    const auto Painted = Paint(false);
    const FSlateWindowElementList& List = Painted->List;
    EXPECT_EQ(List.CountOfKind(EVlDrawElementKind::Box), 1 + 45);
    EXPECT_EQ(List.CountOfKind(EVlDrawElementKind::Lines), 45 * 4);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Box, PoisonedFill), 15);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Box, HealthyFill), 30);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Lines, PoisonedWall), 15 * 4);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Lines, IceCrystal), 0);

    // Cells are 220 / 9 wide and start a quarter cell left of the widget (half a cell later on odd rows).
    const float CellWidth = 220.0f / 9.0f;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Kind != EVlDrawElementKind::Box || Element.Color == FLinearColor(0.85f, 0.86f, 0.8f, 0.92f))
        {
            continue;
        }
        const float CellLeft = Element.Rect.Left - 2.0f - 30.0f;
        const float Row = std::round((Element.Rect.Top - 2.0f - 40.0f) / 30.0f);
        const float Column = (CellLeft + CellWidth / 4 - (static_cast<int>(Row) % 2 == 1 ? CellWidth / 2 : 0)) / CellWidth;
        EXPECT_NEAR(Column, std::round(Column), 1e-3);
        EXPECT_EQ(Element.Color == PoisonedFill, std::round(Column) >= 6) << "row " << Row << " column " << Column;
        EXPECT_NEAR(Element.Rect.GetWidth(), CellWidth - 4, 1e-3);
    }
}

TEST(SVlMicrograph, FrostDamageBreaksSomeWallsAndIsTheSameOnEveryPaint)
{
    const auto First = Paint(true);
    const auto Second = Paint(true);
    EXPECT_TRUE(SameElements(First->List, Second->List)) << "the stream restarts at every paint";
    EXPECT_FALSE(SameElements(First->List, Paint(false)->List));

    const FSlateWindowElementList& List = First->List;
    EXPECT_EQ(Count(List, EVlDrawElementKind::Box, PoisonedFill), 0);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Box, HealthyFill), 45);
    EXPECT_EQ(Count(List, EVlDrawElementKind::Lines, PoisonedWall), 0);
    const int32_t Crystals = Count(List, EVlDrawElementKind::Lines, IceCrystal) / 2;
    const int32_t Walls = Count(List, EVlDrawElementKind::Lines, HealthyWall);
    // An intact cell has four wall lines, a broken one three fragments and a crystal.
    EXPECT_EQ(Walls, (45 - Crystals) * 4 + Crystals * 3);
    EXPECT_GT(Crystals, 5);
    EXPECT_LT(Crystals, 40);
}

TEST(SVlMicrograph, LargerWidgetsStretchTheGridButNotTheStrokes)
{
    const auto Painted = Paint(true, {440.0, 300.0});
    for (const FSlateDrawElement& Element : Painted->List.GetElements())
    {
        if (Element.Kind == EVlDrawElementKind::Box && Element.Color == HealthyFill)
        {
            EXPECT_NEAR(Element.Rect.GetWidth(), 440.0f / 9 - 4, 1e-3);
            EXPECT_NEAR(Element.Rect.GetHeight(), 300.0f / 5 - 4, 1e-3);
        }
        if (Element.Kind == EVlDrawElementKind::Lines)
        {
            const bool bCrystal = Element.Color == IceCrystal;
            EXPECT_FLOAT_EQ(Element.Thickness, bCrystal ? 1.0f : 1.5f);
            if (bCrystal)
            {
                EXPECT_NEAR(Element.Rect.GetWidth(), 12.0f, 1e-3);
                EXPECT_NEAR(Element.Rect.GetHeight(), 12.0f, 1e-3);
            }
        }
    }
}
