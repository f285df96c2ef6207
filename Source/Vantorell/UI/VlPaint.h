#pragma once

// Paint helpers for the widgets the display draws by hand (the visor canvas, the habitat board,
// the micrograph, the calibration plot): lines, circles, boxes, bars, sparklines and text with the
// interface's drop shadow, and word wrapping by measured width.
//
// A painter fills an FVlPaintContext once per paint and passes it first to every helper. The
// helpers take coordinates local to the context's geometry and add the offset of the widget in the
// window themselves; Scale multiplies line thicknesses, bar heights and the shadow offset only, not
// positions or sizes. Every text draws its shadow on LayerId and itself on LayerId + 1.
//
// They keep no state and allocate only the points of their polylines and the strings of wrapped
// lines; measuring text goes through the font measure service. Game thread only.

#include "Platform/Core/Text.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/UI/Geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FSlateWindowElementList;

struct FVlPaintContext
{
    // The widget's allotted geometry for this paint; helper coordinates are local to it.
    FGeometry Geometry;
    FSlateWindowElementList& ElementList;
    // Shapes and text shadows go here, text on the layer above.
    int32_t LayerId = 0;
    // Multiplies thicknesses and bar heights; the shadow's offset in both axes.
    float Scale = 1.0f;
};

// Where a text stands relative to its anchor x.
enum class EVlTextAlign : uint8_t
{
    Left = 0,   // starts at x
    Center = 1, // centred on x
    Right = 2,  // ends at x
};

namespace VlPaint
{
// Tracks and axes.
inline constexpr FLinearColor Faint(1.0f, 1.0f, 1.0f, 0.22f);

// An antialiased segment, Thickness × Scale wide.
void DrawLine(const FVlPaintContext& Context, float X1, float Y1, float X2, float Y2, const FLinearColor& Colour,
              float Thickness);
// A closed polyline of Segments sides around the centre (Segments + 1 points, the last on the
// first), drawn like a line. Nothing for fewer than one segment.
void DrawCircle(const FVlPaintContext& Context, float CenterX, float CenterY, float Radius, int32_t Segments,
                const FLinearColor& Colour, float Thickness);
// A rectangle of the style's white brush tinted Colour; position and size are not scaled.
void DrawBox(const FVlPaintContext& Context, float X, float Y, float Width, float Height, const FLinearColor& Colour);
// A faint track max(Scale, 1) high at Y, and a fill of Fraction (clamped to 0..1) of Width,
// Thickness × Scale high and centred on the track.
void DrawBar(const FVlPaintContext& Context, float X, float Y, float Width, float Fraction, const FLinearColor& Colour,
             float Thickness);
// A polyline across the box, the lowest value on its bottom edge and the highest on its top, one
// unit (× Scale) thick. Nothing for fewer than two values.
void DrawSparkline(const FVlPaintContext& Context, float X, float Y, float Width, float Height,
                   std::span<const double> Values, const FLinearColor& Colour);

// The size of String in Font, unscaled.
FVector2D MeasureText(std::string_view String, const FSlateFontInfo& Font);
// String with its shadow, Y its top and X its anchor by Align. Returns the measured height; 0, and
// nothing drawn, for an empty string.
float DrawText(const FVlPaintContext& Context, float X, float Y, std::string_view String, const FSlateFontInfo& Font,
               const FLinearColor& Colour, EVlTextAlign Align);
// The lines of String broken between words, at blanks, wherever the candidate line (the line so far,
// a blank and the next word) would measure wider than MaxWidth. A word wider than MaxWidth stands
// alone and is never broken; a blank string gives no lines. Linear in the length of String.
std::vector<std::string> WrapText(std::string_view String, const FSlateFontInfo& Font, float MaxWidth);
// String cut into paragraphs at line breaks, each wrapped to MaxWidth and drawn line under line
// (1.12 line heights apart) as DrawText draws, at most MaxLines lines in all. Empty paragraphs take
// no room. Returns the height used.
float DrawWrappedText(const FVlPaintContext& Context, float X, float Y, std::string_view String,
                      const FSlateFontInfo& Font, const FLinearColor& Colour, EVlTextAlign Align, float MaxWidth,
                      int32_t MaxLines);
// The shown string of Text in capitals, for painted headings.
std::string ToUpperString(const FText& Text);
} // namespace VlPaint
