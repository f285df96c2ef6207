#pragma once

// The base of every widget: visibility and enabled attributes, the desired-size cache, the
// arrangement and paint entry points, and the input handlers the application routes events to.
//
// Layout runs in two directions. A prepass computes desired sizes bottom-up once per frame; then
// parents arrange their children top-down while painting and hit testing. Text that wraps cannot
// know its height until it knows its width, so every widget also answers "how tall are you at
// this width" (GetDesiredHeightForWidth); panels ask it of their children once the width a child
// gets is known, so wrapped text gets its true height in the same frame. Widgets with no wrapping
// text below them answer from the desired size without walking their children.
//
// Widgets are shared objects (see SNew); a parent owns its children through its slots and children
// point back at their parent only to route keyboard events. Game thread only.

#include "Platform/Render/LinearColor.h"
#include "Platform/Render/SlateRect.h"
#include "Platform/UI/ArrangedChildren.h"
#include "Platform/UI/Attribute.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/InputEvents.h"
#include "Platform/UI/Reply.h"
#include "Platform/UI/Visibility.h"

#include "Platform/Core/Name.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FSlateWindowElementList;

class SWidget : public std::enable_shared_from_this<SWidget>
{
public:
    SWidget() = default;
    virtual ~SWidget() = default;
    SWidget(const SWidget&) = delete;
    SWidget& operator=(const SWidget&) = delete;

    // "STextBlock", "SButton"...: the class name shown in tree dumps.
    virtual std::string_view GetTypeName() const = 0;

    // ---- Properties ----
    EVisibility GetVisibility() const { return Visibility.Get(); }
    void SetVisibility(TAttribute<EVisibility> InVisibility) { Visibility = std::move(InVisibility); }

    // The widget's own flag; a widget is usable only when it and all its ancestors are enabled.
    bool IsEnabled() const { return Enabled.Get(); }
    void SetEnabled(TAttribute<bool> InEnabled) { Enabled = std::move(InEnabled); }
    bool IsEnabledInHierarchy() const;

    // A name for tests and dumps to find the widget by; None by default.
    const FName& GetTag() const { return Tag; }
    void SetTag(FName InTag) { Tag = InTag; }

    SWidget* GetParentWidget() const { return Parent; }

    // ---- Layout ----
    // Computes the desired size of this widget and all below it; once per frame, before arranging.
    void SlatePrepass();
    // As of the last prepass; zero for a collapsed widget.
    const FVector2D& GetDesiredSize() const { return DesiredSize; }
    // The height this widget wants when given Width; the desired height unless text below it wraps.
    float GetDesiredHeightForWidth(float Width) const;
    // True when something below (or this widget) changes height with width.
    bool DependsOnWidth() const { return bDependsOnWidth; }

    // Places the children inside AllottedGeometry.
    void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const;

    virtual int32_t NumChildren() const { return 0; }
    virtual std::shared_ptr<SWidget> GetChildAt(int32_t Index) const;

    // True when children are clipped to this widget's rectangle (painting and hit testing).
    virtual bool ClipsChildren() const { return false; }

    // Geometry of the last paint; zero before the first one.
    const FGeometry& GetCachedGeometry() const { return CachedGeometry; }

    // ---- Paint ----
    // Paints this widget (when its visibility paints) and returns the highest layer it used;
    // LayerId when nothing was drawn. Skips a widget wholly outside ClipRect.
    int32_t Paint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                  int32_t LayerId, bool bParentEnabled) const;

    // ---- Focus ----
    virtual bool SupportsKeyboardFocus() const { return false; }
    bool HasKeyboardFocus() const;
    virtual void OnFocusReceived() {}
    virtual void OnFocusLost() {}

    // ---- Input; all default to unhandled ----
    // Keys travel as previews from the root down to the focused widget, then back up as key downs.
    virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent);
    virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent);
    virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent);
    virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& CharacterEvent);
    // A press travels as a preview from the root down to the deepest widget under the cursor, then
    // back up as a button down; a handled preview ends it there.
    virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual void OnMouseLeave(const FPointerEvent& MouseEvent);
    bool IsHovered() const { return bIsHovered; }

    // ---- Tree dumps ----
    // Text and colour shown in a dump line; empty by default.
    virtual std::string GetDumpText() const { return {}; }
    virtual bool GetDumpColor(FLinearColor& OutColor) const;

protected:
    virtual FVector2D ComputeDesiredSize() const = 0;
    virtual float ComputeDesiredHeightForWidth(float Width) const;
    // Default: whether any child depends on width.
    virtual bool ComputeDependsOnWidth() const;
    virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const;
    virtual int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                            FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const = 0;

    // Paints arranged children on LayerId (all on the same layer base) and returns the highest layer used.
    int32_t PaintArrangedChildren(const FArrangedChildren& Children, const FSlateRect& ClipRect,
                                  FSlateWindowElementList& OutElements, int32_t LayerId, bool bEnabled) const;

private:
    friend class FSlateApplication;
    // Sets the parent link as children enter and leave slots.
    friend class FSlotBase;

    TAttribute<EVisibility> Visibility{EVisibility::Visible};
    TAttribute<bool> Enabled{true};
    FName Tag;
    SWidget* Parent = nullptr;

    FVector2D DesiredSize;
    bool bDependsOnWidth = false;
    // One remembered answer of GetDesiredHeightForWidth per prepass: layout asks the same width
    // several times (desired size, arrangement, paint).
    mutable float CachedHeightWidth = -1.0f;
    mutable float CachedHeight = 0.0f;
    mutable FGeometry CachedGeometry;
    bool bIsHovered = false;
};

// Makes a widget; every widget is created this way so it can hand out shared pointers to itself.
template <typename WidgetType, typename... ArgTypes>
std::shared_ptr<WidgetType> SNew(ArgTypes&&... Args)
{
    return std::make_shared<WidgetType>(std::forward<ArgTypes>(Args)...);
}
