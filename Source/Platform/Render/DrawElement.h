#pragma once

// One recorded 2D draw: a box, a polyline or a text, on a layer and inside a clip rectangle.
// Painters add them to the frame's element list with the Make functions; the renderer draws the
// list in layer order, and tests read it back to check what a frame shows.
//
// Coordinates are window pixels (x right, y down); a widget toolkit converts its local geometry.

#include "Platform/Core/Text.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/Render/SlateBrush.h"
#include "Platform/Render/SlateRect.h"

#include <cstdint>
#include <string>
#include <vector>

class FSlateWindowElementList;

enum class EVlDrawElementKind : uint8_t
{
    Box,
    Lines,
    Text,
};

struct FSlateDrawElement
{
    EVlDrawElementKind Kind = EVlDrawElementKind::Box;
    int32_t Layer = 0;
    // Box: the box. Lines: the bounds of the points. Text: the position and the measured size.
    FSlateRect Rect;
    // Nothing is drawn outside it; the list's clip when the element was added.
    FSlateRect ClipRect;
    // Box: the brush's tint × the element's tint (the fill). Lines and text: their colour.
    FLinearColor Color = FLinearColor::White;
    // Box only.
    FSlateBrush Brush;
    // Lines only: the polyline's points and its thickness in pixels.
    std::vector<FVector2D> Points;
    float Thickness = 1.0f;
    bool bAntialias = true;
    // Text only.
    std::string Text;
    FSlateFontInfo Font;
    // A text standing in the world: the depth (0..1] of its place in the world's picture, where the
    // picture hides it; 0 draws it over everything.
    float SceneDepth = 0.0f;

    bool IsRoundedBox() const { return Kind == EVlDrawElementKind::Box && Brush.DrawAs == ESlateBrushDrawType::RoundedBox; }

    // A box filled with Brush tinted by Tint (a rounded brush's outline colour is tinted too).
    // A brush that draws nothing or an empty box adds no element.
    static void MakeBox(FSlateWindowElementList& List, int32_t Layer, const FSlateRect& Box, const FSlateBrush& Brush,
                        const FLinearColor& Tint = FLinearColor::White);

    // A polyline through Points; fewer than two points add nothing.
    static void MakeLines(FSlateWindowElementList& List, int32_t Layer, std::vector<FVector2D> Points,
                          const FLinearColor& Tint, bool bAntialias = true, float Thickness = 1.0f);

    // Text whose top-left corner is at Position. An empty text adds nothing.
    static void MakeText(FSlateWindowElementList& List, int32_t Layer, const FVector2D& Position, std::string Text,
                         const FSlateFontInfo& Font, const FLinearColor& Tint);
    // A player text, drawn as it reads now.
    static void MakeText(FSlateWindowElementList& List, int32_t Layer, const FVector2D& Position, const FText& Text,
                         const FSlateFontInfo& Font, const FLinearColor& Tint)
    {
        MakeText(List, Layer, Position, Text.ToString(), Font, Tint);
    }
};
