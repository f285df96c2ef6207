/*
 * Collects a frame's draw elements, stamping each with the clip rectangle in force when it is
 * added, and hands out pointers to them sorted or filtered. Clips are stored already intersected,
 * so the top of the stack is the whole answer. The pointers lead into Elements and hold only until
 * the next Add or Reset.
 */
#include "Platform/Render/WindowElementList.h"

#include <algorithm>

FSlateWindowElementList::FSlateWindowElementList(float InWidth, float InHeight)
    : ViewportWidth(InWidth)
    , ViewportHeight(InHeight)
{
}

void FSlateWindowElementList::Reset(float InWidth, float InHeight)
{
    ViewportWidth = InWidth;
    ViewportHeight = InHeight;
    ClipStack.clear();
    Elements.clear();
}

void FSlateWindowElementList::PushClip(const FSlateRect& Rect)
{
    // The result is never wider than the outer clip: 50..200 pushed inside 0..100 leaves 50..100
    // on that axis.
    ClipStack.push_back(GetClipRect().IntersectionWith(Rect));
}

void FSlateWindowElementList::PopClip()
{
    if (!ClipStack.empty())
    {
        ClipStack.pop_back();
    }
}

FSlateRect FSlateWindowElementList::GetClipRect() const
{
    return ClipStack.empty() ? FSlateRect(0.0f, 0.0f, ViewportWidth, ViewportHeight) : ClipStack.back();
}

void FSlateWindowElementList::Add(FSlateDrawElement Element)
{
    // Overwrites any rectangle the caller had set.
    Element.ClipRect = GetClipRect();
    Elements.push_back(std::move(Element));
}

std::vector<const FSlateDrawElement*> FSlateWindowElementList::GetElementsInDrawOrder() const
{
    std::vector<const FSlateDrawElement*> Ordered;
    Ordered.reserve(Elements.size());
    for (const FSlateDrawElement& Element : Elements)
    {
        Ordered.push_back(&Element);
    }
    // A stable sort keeps elements of equal layer in the order they were added.
    std::stable_sort(Ordered.begin(), Ordered.end(),
                     [](const FSlateDrawElement* A, const FSlateDrawElement* B) { return A->Layer < B->Layer; });
    return Ordered;
}

std::vector<const FSlateDrawElement*> FSlateWindowElementList::FindTexts(std::string_view Part) const
{
    std::vector<const FSlateDrawElement*> Found;
    for (const FSlateDrawElement& Element : Elements)
    {
        if (Element.Kind == EVlDrawElementKind::Text && Element.Text.find(Part) != std::string::npos)
        {
            Found.push_back(&Element);
        }
    }
    return Found;
}

int32_t FSlateWindowElementList::CountOfKind(EVlDrawElementKind Kind) const
{
    return static_cast<int32_t>(
        std::count_if(Elements.begin(), Elements.end(), [Kind](const FSlateDrawElement& E) { return E.Kind == Kind; }));
}
