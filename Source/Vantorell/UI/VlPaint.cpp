#include "Vantorell/UI/VlPaint.h"

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/DrawElement.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/TextWrap.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float ShadowAlpha = 0.55f;
constexpr float LineSpacing = 1.12f;

FVector2D ToWindow(const FVlPaintContext& Context, float X, float Y)
{
    return Context.Geometry.LocalToAbsolute(FVector2D(X, Y));
}

void DrawPolyline(const FVlPaintContext& Context, std::vector<FVector2D> Points, const FLinearColor& Colour,
                  float Thickness)
{
    FSlateDrawElement::MakeLines(Context.ElementList, Context.LayerId, std::move(Points), Colour, true,
                                 Thickness * Context.Scale);
}

float AlignedX(float X, float Width, EVlTextAlign Align)
{
    switch (Align)
    {
    case EVlTextAlign::Center:
        return X - Width / 2.0f;
    case EVlTextAlign::Right:
        return X - Width;
    default:
        return X;
    }
}

// Draws one measured line with its shadow; the string is not empty.
void DrawMeasuredText(const FVlPaintContext& Context, float X, float Y, std::string_view String,
                      const FVector2D& Size, const FSlateFontInfo& Font, const FLinearColor& Colour,
                      EVlTextAlign Align)
{
    const float Left = AlignedX(X, static_cast<float>(Size.X), Align);
    const FLinearColor Shadow(0.0f, 0.0f, 0.0f, Colour.A * ShadowAlpha);
    FSlateDrawElement::MakeText(Context.ElementList, Context.LayerId,
                                ToWindow(Context, Left + Context.Scale, Y + Context.Scale), std::string(String), Font,
                                Shadow);
    FSlateDrawElement::MakeText(Context.ElementList, Context.LayerId + 1, ToWindow(Context, Left, Y),
                                std::string(String), Font, Colour);
}
} // namespace

void VlPaint::DrawLine(const FVlPaintContext& Context, float X1, float Y1, float X2, float Y2,
                       const FLinearColor& Colour, float Thickness)
{
    DrawPolyline(Context, {ToWindow(Context, X1, Y1), ToWindow(Context, X2, Y2)}, Colour, Thickness);
}

void VlPaint::DrawCircle(const FVlPaintContext& Context, float CenterX, float CenterY, float Radius, int32_t Segments,
                         const FLinearColor& Colour, float Thickness)
{
    if (Segments < 1)
    {
        return;
    }
    std::vector<FVector2D> Points;
    Points.reserve(static_cast<size_t>(Segments) + 1);
    for (int32_t I = 0; I <= Segments; ++I)
    {
        const double Angle = 2.0 * std::numbers::pi * I / Segments;
        Points.push_back(ToWindow(Context, CenterX + Radius * static_cast<float>(std::cos(Angle)),
                                  CenterY + Radius * static_cast<float>(std::sin(Angle))));
    }
    DrawPolyline(Context, std::move(Points), Colour, Thickness);
}

void VlPaint::DrawBox(const FVlPaintContext& Context, float X, float Y, float Width, float Height,
                      const FLinearColor& Colour)
{
    FSlateDrawElement::MakeBox(Context.ElementList, Context.LayerId,
                               Context.Geometry.ToPaintRect(FVector2D(X, Y), FVector2D(Width, Height)),
                               VlStyle::GetWhiteBrush(), Colour);
}

void VlPaint::DrawBar(const FVlPaintContext& Context, float X, float Y, float Width, float Fraction,
                      const FLinearColor& Colour, float Thickness)
{
    DrawBox(Context, X, Y, Width, std::max(Context.Scale, 1.0f), Faint);
    DrawBox(Context, X, Y - (Thickness - 1.0f) * Context.Scale / 2.0f, std::clamp(Fraction, 0.0f, 1.0f) * Width,
            Context.Scale * Thickness, Colour);
}

void VlPaint::DrawSparkline(const FVlPaintContext& Context, float X, float Y, float Width, float Height,
                            std::span<const double> Values, const FLinearColor& Colour)
{
    if (Values.size() < 2)
    {
        return;
    }
    const auto [Lowest, Highest] = std::minmax_element(Values.begin(), Values.end());
    const double Range = std::max(*Highest - *Lowest, 1e-9);
    const double Step = static_cast<double>(Width) / static_cast<double>(Values.size() - 1);
    std::vector<FVector2D> Points;
    Points.reserve(Values.size());
    for (size_t I = 0; I < Values.size(); ++I)
    {
        const double PointY = Y + Height - (Values[I] - *Lowest) / Range * Height;
        Points.push_back(ToWindow(Context, static_cast<float>(X + static_cast<double>(I) * Step),
                                  static_cast<float>(PointY)));
    }
    DrawPolyline(Context, std::move(Points), Colour, 1.0f);
}

FVector2D VlPaint::MeasureText(std::string_view String, const FSlateFontInfo& Font)
{
    return FSlateFontMeasure::Measure(String, Font);
}

float VlPaint::DrawText(const FVlPaintContext& Context, float X, float Y, std::string_view String,
                        const FSlateFontInfo& Font, const FLinearColor& Colour, EVlTextAlign Align)
{
    if (String.empty())
    {
        return 0.0f;
    }
    const FVector2D Size = MeasureText(String, Font);
    DrawMeasuredText(Context, X, Y, String, Size, Font, Colour, Align);
    return static_cast<float>(Size.Y);
}

std::vector<std::string> VlPaint::WrapText(std::string_view String, const FSlateFontInfo& Font, float MaxWidth)
{
    std::vector<std::string> Lines;
    VlTextWrap::WrapWords(String, Font, MaxWidth, Lines);
    return Lines;
}

float VlPaint::DrawWrappedText(const FVlPaintContext& Context, float X, float Y, std::string_view String,
                               const FSlateFontInfo& Font, const FLinearColor& Colour, EVlTextAlign Align,
                               float MaxWidth, int32_t MaxLines)
{
    float Offset = 0.0f;
    int32_t Drawn = 0;
    size_t Start = 0;
    while (Start <= String.size())
    {
        const size_t End = std::min(String.find('\n', Start), String.size());
        for (const std::string& Line : WrapText(String.substr(Start, End - Start), Font, MaxWidth))
        {
            if (Drawn >= MaxLines)
            {
                return Offset;
            }
            ++Drawn;
            const FVector2D Size = MeasureText(Line, Font);
            DrawMeasuredText(Context, X, Y + Offset, Line, Size, Font, Colour, Align);
            Offset += static_cast<float>(Size.Y) * LineSpacing;
        }
        Start = End + 1;
    }
    return Offset;
}

std::string VlPaint::ToUpperString(const FText& Text)
{
    return Text.ToUpper().ToString();
}
