#pragma once

// Checks of a drawn interface frame by what it drew: every text that shows (the part inside its
// clip) lies inside the window and covers no other text.

#include "Platform/Render/WindowElementList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VlTextLayoutChecks
{
// Line boxes include the font's leading: a line set right under another shares a few pixels of its
// box without any glyph touching.
inline constexpr float Leading = 4.0f;

inline bool IsShadow(const FSlateDrawElement& Element)
{
    return Element.Color.R == 0.0f && Element.Color.G == 0.0f && Element.Color.B == 0.0f;
}

// Returns how many texts show; Name goes into every failure.
inline size_t ExpectTextsReadable(const FSlateWindowElementList& List, const FSlateRect& Window, const std::string& Name)
{
    std::vector<std::pair<FSlateRect, std::string>> Shown;
    for (const FSlateDrawElement* Element : List.FindTexts(""))
    {
        if (IsShadow(*Element))
        {
            continue;
        }
        const FSlateRect Visible = Element->Rect.IntersectionWith(Element->ClipRect);
        if (Visible.IsEmpty())
        {
            continue; // scrolled out of view
        }
        EXPECT_TRUE(Window.IntersectionWith(Visible) == Visible) << Name << ": \"" << Element->Text << "\" leaves the window";
        Shown.emplace_back(Visible, Element->Text);
    }
    for (size_t A = 0; A < Shown.size(); ++A)
    {
        for (size_t B = A + 1; B < Shown.size(); ++B)
        {
            const FSlateRect Both = Shown[A].first.IntersectionWith(Shown[B].first);
            EXPECT_TRUE(Both.Right - Both.Left < 0.5f || Both.Bottom - Both.Top < Leading)
                << Name << ": \"" << Shown[A].second << "\" over \"" << Shown[B].second << "\"";
        }
    }
    return Shown.size();
}
} // namespace VlTextLayoutChecks
