/*
 * Walks a widget tree depth first and appends one line per widget to a single string. DumpWidget
 * writes a placed widget, has it arrange its children within its own geometry, and recurses into
 * those that received a place; DumpLine does the formatting. DumpViewport starts the same walk
 * from the application's root widget and geometry.
 */
#include "Platform/UI/WidgetDump.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SWidget.h"

namespace
{
void DumpLine(const SWidget& Widget, const FGeometry* Geometry, int32_t Depth, std::string& Out)
{
    Out.append(static_cast<size_t>(Depth) * 2, ' ');
    Out += Widget.GetTypeName();
    if (!Widget.GetTag().IsNone())
    {
        Out += " tag=" + Widget.GetTag().ToString();
    }
    // Geometry is null for a child its parent did not arrange, and the line then has no rectangle.
    // The position is absolute but the size is local, so the two can be in different scales.
    if (Geometry)
    {
        const FVector2D& Position = Geometry->GetAbsolutePosition();
        const FVector2D& Size = Geometry->GetLocalSize();
        Out += VlString::Printf(" [%s,%s %sx%s]", VlString::SanitizeFloat(Position.X).c_str(),
                                VlString::SanitizeFloat(Position.Y).c_str(), VlString::SanitizeFloat(Size.X).c_str(),
                                VlString::SanitizeFloat(Size.Y).c_str());
    }
    Out += ' ';
    Out += VlVisibility::ToString(Widget.GetVisibility());
    Out += Widget.IsEnabled() ? " enabled" : " disabled";
    // Read only when GetDumpColor returns true; otherwise the colour is left out of the line.
    FLinearColor Color;
    if (Widget.GetDumpColor(Color))
    {
        Out += VlString::Printf(" color=(%.2f,%.2f,%.2f,%.2f)", Color.R, Color.G, Color.B, Color.A);
    }
    const std::string Text = Widget.GetDumpText();
    if (!Text.empty())
    {
        Out += " text=\"" + Text + "\"";
    }
    Out += '\n';
}

void DumpWidget(const FArrangedWidget& Arranged, int32_t Depth, std::string& Out)
{
    const SWidget& Widget = *Arranged.Widget;
    DumpLine(Widget, &Arranged.Geometry, Depth, Out);
    FArrangedChildren Children;
    Widget.ArrangeChildren(Arranged.Geometry, Children);
    const int32_t Count = Widget.NumChildren();
    // Walks the parent's own child list, not the arranged one, so that children left out of the
    // layout still show, in child order.
    for (int32_t Index = 0; Index < Count; ++Index)
    {
        const std::shared_ptr<SWidget> Child = Widget.GetChildAt(Index);
        if (!Child)
        {
            continue;
        }
        const FArrangedWidget* Placed = nullptr;
        for (const FArrangedWidget& Candidate : Children.GetWidgets())
        {
            // Matched by identity, since the arranged list may skip children and its indices need
            // not agree with the child indices.
            if (Candidate.Widget == Child)
            {
                Placed = &Candidate;
                break;
            }
        }
        if (Placed)
        {
            DumpWidget(*Placed, Depth + 1, Out);
        }
        else
        {
            // Without a geometry there is nothing to arrange grandchildren in, so the branch ends
            // with this line.
            DumpLine(*Child, nullptr, Depth + 1, Out);
        }
    }
}
} // namespace

std::string VlWidgetDump::DumpTree(const std::shared_ptr<SWidget>& Root, const FGeometry& RootGeometry)
{
    std::string Out;
    // A null root gives an empty string.
    if (Root)
    {
        DumpWidget({Root, RootGeometry}, 0, Out);
    }
    return Out;
}

std::string VlWidgetDump::DumpViewport()
{
    FSlateApplication& Application = FSlateApplication::Get();
    FVlGameViewport& Viewport = Application.GetGameViewport();
    return DumpTree(Viewport.GetRootWidget(), Viewport.GetRootGeometry());
}
