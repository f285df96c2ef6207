#pragma once

// The draw elements of one frame of one viewport, in the order they were added, with the clip
// rectangle in force. Reset at the start of every frame.

#include "Platform/Render/DrawElement.h"

#include <string_view>
#include <vector>

class FSlateWindowElementList
{
public:
    explicit FSlateWindowElementList(float ViewportWidth = 1600.0f, float ViewportHeight = 900.0f);

    // Empties the list and the clip stack for a frame of this size.
    void Reset(float ViewportWidth, float ViewportHeight);

    float GetViewportWidth() const { return ViewportWidth; }
    float GetViewportHeight() const { return ViewportHeight; }

    // Elements added until the matching PopClip are clipped to Rect within the clip in force.
    void PushClip(const FSlateRect& Rect);
    // Does nothing with no pushed clip.
    void PopClip();
    FSlateRect GetClipRect() const;

    // Takes the current clip rectangle.
    void Add(FSlateDrawElement Element);

    const std::vector<FSlateDrawElement>& GetElements() const { return Elements; }
    FSlateDrawElement& GetMutableElement(size_t Index) { return Elements[Index]; }
    // By layer, and within a layer in the order added: the order the renderer draws them.
    std::vector<const FSlateDrawElement*> GetElementsInDrawOrder() const;

    // The text elements whose string contains Part (all of them for an empty Part), in order added.
    std::vector<const FSlateDrawElement*> FindTexts(std::string_view Part) const;
    int32_t CountOfKind(EVlDrawElementKind Kind) const;

private:
    float ViewportWidth;
    float ViewportHeight;
    std::vector<FSlateRect> ClipStack;
    std::vector<FSlateDrawElement> Elements;
};
