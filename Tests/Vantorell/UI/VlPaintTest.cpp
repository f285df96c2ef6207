#include "Vantorell/UI/VlPaint.h"

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"
#include "Vantorell/UI/VlStyle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A widget placed away from the window's corner, so that a helper forgetting the offset shows.
class VlPaintTest : public ::testing::Test
{
protected:
    static constexpr float Left = 100.0f;
    static constexpr float Top = 50.0f;
    static constexpr float Scale = 0.75f;
    static constexpr int32_t Layer = 10;

    const std::vector<FSlateDrawElement>& Drawn() const { return List.GetElements(); }
    std::vector<const FSlateDrawElement*> Texts() const { return List.FindTexts(""); }

    FSlateWindowElementList List{1600.0f, 900.0f};
    FVlPaintContext Context{FGeometry({Left, Top}, {440.0, 190.0}), List, Layer, Scale};
    FSlateFontInfo Font = VlStyle::GetFont("Regular", 11);
};
} // namespace

TEST_F(VlPaintTest, TextStandsAtItsAnchorWithItsShadowOneLayerBelow)
{
    const std::string String = "Potencial de la muestra";
    const FVector2D Size = VlPaint::MeasureText(String, Font);
    const struct
    {
        EVlTextAlign Align;
        double Start;
    } Cases[] = {
        {EVlTextAlign::Left, 200.0},
        {EVlTextAlign::Center, 200.0 - Size.X / 2},
        {EVlTextAlign::Right, 200.0 - Size.X},
    };
    for (const auto& Case : Cases)
    {
        List.Reset(1600.0f, 900.0f);
        const FLinearColor Colour(0.93f, 0.91f, 0.87f, 0.5f);
        EXPECT_FLOAT_EQ(VlPaint::DrawText(Context, 200, 30, String, Font, Colour, Case.Align), Size.Y);
        const auto Shown = Texts();
        ASSERT_EQ(Shown.size(), 2u);
        const FSlateDrawElement& Shadow = *Shown[0];
        const FSlateDrawElement& Text = *Shown[1];
        EXPECT_NEAR(Text.Rect.Left, Left + Case.Start, 1e-3) << int(Case.Align);
        EXPECT_NEAR(Text.Rect.Top, Top + 30, 1e-3);
        EXPECT_EQ(Text.Layer, Layer + 1);
        EXPECT_EQ(Text.Color, Colour);
        EXPECT_NEAR(Shadow.Rect.Left, Text.Rect.Left + Scale, 1e-3);
        EXPECT_NEAR(Shadow.Rect.Top, Text.Rect.Top + Scale, 1e-3);
        EXPECT_EQ(Shadow.Layer, Layer);
        EXPECT_EQ(Shadow.Color, FLinearColor(0, 0, 0, 0.275f));
        EXPECT_EQ(Shadow.Text, String);
    }
}

TEST_F(VlPaintTest, EmptyTextDrawsNothingAndTakesNoHeight)
{
    EXPECT_EQ(VlPaint::DrawText(Context, 10, 10, "", Font, FLinearColor::White, EVlTextAlign::Left), 0.0f);
    EXPECT_EQ(VlPaint::DrawWrappedText(Context, 10, 10, "\n\n", Font, FLinearColor::White, EVlTextAlign::Left, 100, 5),
              0.0f);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(VlPaintTest, WrappingBreaksWhereTheNextWordWouldPassTheWidth)
{
    const float TwoWords = static_cast<float>(VlPaint::MeasureText("sol uno", Font).X);
    const struct
    {
        const char* String;
        float Width;
        std::vector<std::string> Lines;
        const char* Why;
    } Cases[] = {
        {"sol uno dos", TwoWords, {"sol uno", "dos"}, "two fit exactly, three do not"},
        {"sol uno dos", TwoWords - 0.01f, {"sol", "uno", "dos"}, "a hair narrower"},
        {"  sol   uno dos ", TwoWords, {"sol uno", "dos"}, "runs of blanks are one blank"},
        {"perclorato", 5.0f, {"perclorato"}, "a wide word stands alone, unbroken"},
        {"a perclorato b", 5.0f, {"a", "perclorato", "b"}, "each word on its own line"},
        {"   ", 100.0f, {}, "no words, no lines"},
        {"", 100.0f, {}, "nothing"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(VlPaint::WrapText(Case.String, Font, Case.Width), Case.Lines) << Case.Why;
    }
}

TEST_F(VlPaintTest, WrappedTextStopsAtItsLineLimitAndSkipsEmptyParagraphs)
{
    const float TwoWords = static_cast<float>(VlPaint::MeasureText("sol uno", Font).X);
    const float LineHeight = static_cast<float>(VlPaint::MeasureText("sol", Font).Y);

    const float Used = VlPaint::DrawWrappedText(Context, 0, 0, "sol uno dos tres cuatro cinco", Font,
                                                FLinearColor::White, EVlTextAlign::Left, TwoWords, 2);
    EXPECT_FLOAT_EQ(Used, 2 * 1.12f * LineHeight);
    EXPECT_EQ(Texts().size(), 4u) << "two lines, each with its shadow";

    List.Reset(1600.0f, 900.0f);
    const float Paragraphs = VlPaint::DrawWrappedText(Context, 20, 5, "sol\n\ndos", Font, FLinearColor::White,
                                                      EVlTextAlign::Right, 400, 10);
    EXPECT_FLOAT_EQ(Paragraphs, 2 * 1.12f * LineHeight);
    const auto Shown = List.FindTexts("dos");
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_NEAR(Shown[1]->Rect.Top, Top + 5 + 1.12f * LineHeight, 1e-3) << "no gap for the empty paragraph";
    EXPECT_NEAR(Shown[1]->Rect.Right, Left + 20, 1e-3) << "each line aligned on its own";

    List.Reset(1600.0f, 900.0f);
    EXPECT_EQ(VlPaint::DrawWrappedText(Context, 0, 0, "sol", Font, FLinearColor::White, EVlTextAlign::Left, 400, 0),
              0.0f);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(VlPaintTest, BarsFillTheirShareCentredOnTheTrack)
{
    const FLinearColor Fill(0.5f, 0.95f, 0.62f, 1);
    const struct
    {
        float Fraction;
        float FillWidth;
    } Cases[] = {{0.5f, 100.0f}, {1.4f, 200.0f}, {-0.2f, 0.0f}};
    for (const auto& Case : Cases)
    {
        List.Reset(1600.0f, 900.0f);
        VlPaint::DrawBar(Context, 10, 40, 200, Case.Fraction, Fill, 4);
        ASSERT_GE(Drawn().size(), 1u);
        const FSlateDrawElement& Track = Drawn()[0];
        EXPECT_EQ(Track.Rect, FSlateRect::FromPointAndExtent(Left + 10, Top + 40, 200, 1)) << "at least one unit high";
        EXPECT_EQ(Track.Color, VlPaint::Faint);
        if (Case.FillWidth == 0.0f)
        {
            EXPECT_EQ(Drawn().size(), 1u) << "only the track";
            continue;
        }
        ASSERT_EQ(Drawn().size(), 2u);
        EXPECT_EQ(Drawn()[1].Rect,
                  FSlateRect::FromPointAndExtent(Left + 10, Top + 40 - 3 * Scale / 2, Case.FillWidth, 4 * Scale));
        EXPECT_EQ(Drawn()[1].Color, Fill);
        EXPECT_EQ(Drawn()[1].Layer, Layer);
    }
}

TEST_F(VlPaintTest, LinesAndCirclesScaleTheirThicknessOnly)
{
    VlPaint::DrawLine(Context, 0, 0, 30, 40, FLinearColor::White, 2);
    VlPaint::DrawCircle(Context, 50, 60, 4, 12, FLinearColor::White, 2);
    VlPaint::DrawCircle(Context, 50, 60, 4, 0, FLinearColor::White, 2);
    ASSERT_EQ(Drawn().size(), 2u) << "a circle of no segments is not drawn";
    const FSlateDrawElement& Line = Drawn()[0];
    EXPECT_EQ(Line.Points, (std::vector<FVector2D>{{Left, Top}, {Left + 30, Top + 40}}));
    EXPECT_FLOAT_EQ(Line.Thickness, 2 * Scale);
    EXPECT_TRUE(Line.bAntialias);
    const FSlateDrawElement& Circle = Drawn()[1];
    ASSERT_EQ(Circle.Points.size(), 13u);
    EXPECT_NEAR(Circle.Points.front().X, Circle.Points.back().X, 1e-4) << "closed";
    EXPECT_NEAR(Circle.Points.front().Y, Circle.Points.back().Y, 1e-4);
    for (const FVector2D& P : Circle.Points)
    {
        EXPECT_NEAR(std::hypot(P.X - (Left + 50), P.Y - (Top + 60)), 4.0, 1e-4);
    }
}

TEST_F(VlPaintTest, SparklineSpansItsBoxFromLowestToHighest)
{
    const std::vector<double> Values = {3.0, 7.0, 5.0, -1.0};
    VlPaint::DrawSparkline(Context, 10, 20, 90, 30, Values, FLinearColor::White);
    VlPaint::DrawSparkline(Context, 10, 20, 90, 30, std::vector<double>{4.0}, FLinearColor::White);
    ASSERT_EQ(Drawn().size(), 1u) << "one value draws nothing";
    const auto& Points = Drawn()[0].Points;
    const std::vector<FVector2D> Expected = {
        {Left + 10, Top + 20 + 30 - 4.0 / 8.0 * 30}, {Left + 40, Top + 20}, {Left + 70, Top + 20 + 30 - 6.0 / 8.0 * 30},
        {Left + 100, Top + 50}};
    ASSERT_EQ(Points.size(), Expected.size());
    for (size_t I = 0; I < Points.size(); ++I)
    {
        EXPECT_NEAR(Points[I].X, Expected[I].X, 1e-4) << I;
        EXPECT_NEAR(Points[I].Y, Expected[I].Y, 1e-4) << I;
    }
    EXPECT_FLOAT_EQ(Drawn()[0].Thickness, Scale);

    List.Reset(1600.0f, 900.0f);
    VlPaint::DrawSparkline(Context, 0, 0, 10, 30, std::vector<double>{2.0, 2.0}, FLinearColor::White);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].Points[1].Y, Top + 30) << "a flat series lies on the bottom edge";
}

TEST_F(VlPaintTest, HeadingsAreUpperCasedWithTheirAccents)
{
    EXPECT_EQ(VlPaint::ToUpperString(FText::FromString("Cuaderno de misión")), "CUADERNO DE MISIÓN");
}
