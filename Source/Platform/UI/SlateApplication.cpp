#include "Platform/UI/SlateApplication.h"

#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SWidget.h"

#include <algorithm>
#include <tuple>

namespace
{
// A widget counts as lying beyond the focused one even when it overlaps it by this much.
constexpr float NavigationOverlapTolerance = 0.5f;

FSlateRect ViewportRect(const FVlGameViewport& Viewport)
{
    return Viewport.GetRootGeometry().GetRenderRect();
}

FPointerEvent MakePointerEvent(const FVector2D& Position, const FKey& Button = FKey(), float WheelDelta = 0.0f)
{
    FPointerEvent Event;
    Event.ScreenSpacePosition = Position;
    Event.EffectingButton = Button;
    Event.WheelDelta = WheelDelta;
    return Event;
}

// Each character of a UTF-8 text on its own.
std::vector<std::string> SplitCodePoints(const std::string& Text)
{
    std::vector<std::string> Characters;
    for (size_t Index = 0; Index < Text.size();)
    {
        size_t End = Index + 1;
        while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80)
        {
            ++End;
        }
        Characters.push_back(Text.substr(Index, End - Index));
        Index = End;
    }
    return Characters;
}
} // namespace

FSlateApplication& FSlateApplication::Get()
{
    static FSlateApplication Application;
    return Application;
}

FSlateApplication::FSlateApplication() = default;
FSlateApplication::~FSlateApplication() = default;

void FSlateApplication::Reset()
{
    Viewport.RemoveAllViewportWidgets();
    Viewport.SetViewportSize({1600.0, 900.0});
    CurrentTimeSeconds = 0.0;
    bActive = true;
    FocusedWidget.reset();
    MouseCaptor.reset();
    for (const std::weak_ptr<SWidget>& Weak : HoveredWidgets)
    {
        if (const std::shared_ptr<SWidget> Widget = Weak.lock())
        {
            Widget->bIsHovered = false;
        }
    }
    HoveredWidgets.clear();
    CursorPosition = FVector2D::ZeroVector;
    bCursorKnown = false;
    KeysHeldByGame.clear();
}

void FSlateApplication::SetActive(bool bInActive)
{
    bActive = bInActive;
}

// ---- Frame ----

void FSlateApplication::PrepassNow()
{
    Viewport.GetRootWidget()->SlatePrepass();
}

void FSlateApplication::Tick(float DeltaSeconds)
{
    CurrentTimeSeconds += DeltaSeconds;
    PrepassNow();
    const std::shared_ptr<SWidget> Focused = FocusedWidget.lock();
    if (Focused && !CanHoldFocus(Focused))
    {
        ClearKeyboardFocus();
    }
    if (bCursorKnown)
    {
        UpdateHover(LocateWidgetsAt(CursorPosition), MakePointerEvent(CursorPosition));
    }
}

int32_t FSlateApplication::Paint(FSlateWindowElementList& OutElements) const
{
    return Viewport.GetRootWidget()->Paint(Viewport.GetRootGeometry(), ViewportRect(Viewport), OutElements, 0, true);
}

// ---- Focus ----

std::vector<std::shared_ptr<SWidget>> FSlateApplication::GetPathToRoot(const std::shared_ptr<SWidget>& Widget) const
{
    std::vector<std::shared_ptr<SWidget>> Path;
    const SWidget* Root = Viewport.GetRootWidget().get();
    for (SWidget* Current = Widget.get(); Current != nullptr; Current = Current->GetParentWidget())
    {
        std::shared_ptr<SWidget> Shared = Current->weak_from_this().lock();
        if (!Shared)
        {
            return {};
        }
        Path.push_back(std::move(Shared));
        if (Current == Root)
        {
            std::reverse(Path.begin(), Path.end());
            return Path;
        }
    }
    return {};
}

bool FSlateApplication::CanHoldFocus(const std::shared_ptr<SWidget>& Widget) const
{
    if (!Widget || !Widget->SupportsKeyboardFocus() || !Widget->IsEnabledInHierarchy())
    {
        return false;
    }
    const std::vector<std::shared_ptr<SWidget>> Path = GetPathToRoot(Widget);
    if (Path.empty())
    {
        return false;
    }
    return std::all_of(Path.begin(), Path.end(), [](const std::shared_ptr<SWidget>& Step) {
        const EVisibility Visibility = Step->GetVisibility();
        return VlVisibility::IsPainted(Visibility) && Visibility != EVisibility::HitTestInvisible;
    });
}

bool FSlateApplication::SetKeyboardFocus(const std::shared_ptr<SWidget>& Widget)
{
    if (!CanHoldFocus(Widget))
    {
        return false;
    }
    const std::shared_ptr<SWidget> Old = FocusedWidget.lock();
    if (Old == Widget)
    {
        return true;
    }
    FocusedWidget = Widget;
    if (Old)
    {
        Old->OnFocusLost();
    }
    // The old widget's handler may have moved focus again.
    if (FocusedWidget.lock() == Widget)
    {
        Widget->OnFocusReceived();
    }
    return true;
}

void FSlateApplication::ClearKeyboardFocus()
{
    const std::shared_ptr<SWidget> Old = FocusedWidget.lock();
    FocusedWidget.reset();
    if (Old)
    {
        Old->OnFocusLost();
    }
}

void FSlateApplication::CollectFocusable(const FArrangedWidget& Arranged, const FSlateRect& Clip,
                                         std::vector<FFocusCandidate>& Out) const
{
    const SWidget& Widget = *Arranged.Widget;
    const EVisibility Visibility = Widget.GetVisibility();
    // Hidden, drawn-only and disabled parts of the interface take no focus, nor anything inside them.
    if (!VlVisibility::IsPainted(Visibility) || Visibility == EVisibility::HitTestInvisible || !Widget.IsEnabled())
    {
        return;
    }
    const FSlateRect Rect = Arranged.Geometry.GetRenderRect();
    if (Widget.SupportsKeyboardFocus() && !Rect.IntersectionWith(Clip).IsEmpty())
    {
        Out.push_back({Arranged.Widget, Rect});
    }
    const FSlateRect ChildClip = Widget.ClipsChildren() ? Rect.IntersectionWith(Clip) : Clip;
    FArrangedChildren Children;
    Widget.ArrangeChildren(Arranged.Geometry, Children);
    for (const FArrangedWidget& Child : Children.GetWidgets())
    {
        CollectFocusable(Child, ChildClip, Out);
    }
}

bool FSlateApplication::NavigateFocus(EUINavigation Direction)
{
    const std::shared_ptr<SWidget> Focused = FocusedWidget.lock();
    if (!Focused)
    {
        return false;
    }
    std::vector<FFocusCandidate> Candidates;
    CollectFocusable({Viewport.GetRootWidget(), Viewport.GetRootGeometry()}, ViewportRect(Viewport), Candidates);
    const std::optional<FGeometry> FocusedGeometry = FindWidgetGeometry(Focused);
    if (!FocusedGeometry)
    {
        return false;
    }
    const FSlateRect From = FocusedGeometry->GetRenderRect();

    // Nearest along the direction among widgets that overlap the focused one across it; only when
    // none does, the nearest of the others by distance along plus distance across.
    std::shared_ptr<SWidget> Best;
    std::tuple<bool, float, float> BestScore;
    for (const FFocusCandidate& Candidate : Candidates)
    {
        if (Candidate.Widget == Focused)
        {
            continue;
        }
        const FSlateRect& To = Candidate.Rect;
        float Along = 0.0f;
        float Across = 0.0f;
        switch (Direction)
        {
        case EUINavigation::Down: Along = To.Top - From.Bottom; break;
        case EUINavigation::Up: Along = From.Top - To.Bottom; break;
        case EUINavigation::Right: Along = To.Left - From.Right; break;
        case EUINavigation::Left: Along = From.Left - To.Right; break;
        }
        if (Along < -NavigationOverlapTolerance)
        {
            continue;
        }
        const bool bVertical = Direction == EUINavigation::Up || Direction == EUINavigation::Down;
        Across = bVertical ? std::max({0.0f, To.Left - From.Right, From.Left - To.Right})
                           : std::max({0.0f, To.Top - From.Bottom, From.Top - To.Bottom});
        const bool bOffToTheSide = Across > 0.0f;
        const std::tuple<bool, float, float> Score{bOffToTheSide, bOffToTheSide ? Along + Across : Along, Across};
        if (!Best || Score < BestScore)
        {
            Best = Candidate.Widget;
            BestScore = Score;
        }
    }
    return Best && SetKeyboardFocus(Best);
}

std::optional<EUINavigation> FSlateApplication::NavigationOf(const FKey& Key)
{
    if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up)
    {
        return EUINavigation::Up;
    }
    if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down)
    {
        return EUINavigation::Down;
    }
    if (Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left)
    {
        return EUINavigation::Left;
    }
    if (Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right)
    {
        return EUINavigation::Right;
    }
    return std::nullopt;
}

// ---- Input ----

void FSlateApplication::ApplyReply(const FReply& Reply)
{
    if (Reply.GetMouseCaptor())
    {
        MouseCaptor = Reply.GetMouseCaptor();
    }
    if (Reply.ShouldReleaseCapture())
    {
        MouseCaptor.reset();
    }
    if (Reply.ShouldClearFocus())
    {
        ClearKeyboardFocus();
    }
    if (Reply.GetFocusRecipient())
    {
        SetKeyboardFocus(Reply.GetFocusRecipient());
    }
}

bool FSlateApplication::ProcessInputEvent(const FVlInputEvent& Event)
{
    switch (Event.Type)
    {
    case EVlInputEventType::KeyDown:
        if (Event.Key.IsMouseButton())
        {
            return ProcessMouseButtonDownEvent(Event.Key, CursorPosition);
        }
        {
            FKeyEvent KeyEvent(Event.Key, Event.bIsRepeat);
            KeyEvent.UserIndex = Event.UserIndex;
            KeyEvent.DeviceId = Event.DeviceId;
            return ProcessKeyDownEvent(KeyEvent);
        }
    case EVlInputEventType::KeyUp:
        if (Event.Key.IsMouseButton())
        {
            return ProcessMouseButtonUpEvent(Event.Key, CursorPosition);
        }
        {
            FKeyEvent KeyEvent(Event.Key);
            KeyEvent.UserIndex = Event.UserIndex;
            KeyEvent.DeviceId = Event.DeviceId;
            return ProcessKeyUpEvent(KeyEvent);
        }
    case EVlInputEventType::Axis:
        if (Event.Key == EKeys::MouseWheelAxis)
        {
            return ProcessMouseWheelEvent(static_cast<float>(Event.Value.X), CursorPosition);
        }
        return false;
    case EVlInputEventType::CursorMove: return ProcessMouseMoveEvent(Event.Value);
    case EVlInputEventType::Text:
    {
        bool bHandled = false;
        for (std::string& Character : SplitCodePoints(Event.Text))
        {
            bHandled |= ProcessKeyCharEvent({std::move(Character), Event.UserIndex});
        }
        return bHandled;
    }
    case EVlInputEventType::FocusGained: SetActive(true); return false;
    case EVlInputEventType::FocusLost: SetActive(false); return false;
    default: return false;
    }
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& Event)
{
    const std::vector<std::shared_ptr<SWidget>> Path = GetPathToRoot(FocusedWidget.lock());
    if (!Path.empty())
    {
        for (const std::shared_ptr<SWidget>& Widget : Path)
        {
            const FReply Reply = Widget->OnPreviewKeyDown(Widget->GetCachedGeometry(), Event);
            if (Reply.IsEventHandled())
            {
                ApplyReply(Reply);
                return true;
            }
        }
        for (auto It = Path.rbegin(); It != Path.rend(); ++It)
        {
            const FReply Reply = (*It)->OnKeyDown((*It)->GetCachedGeometry(), Event);
            if (Reply.IsEventHandled())
            {
                ApplyReply(Reply);
                return true;
            }
        }
        const std::optional<EUINavigation> Direction = NavigationOf(Event.GetKey());
        if (Direction && NavigateFocus(*Direction))
        {
            return true;
        }
    }
    PassPressToGame(Event.GetKey());
    return false;
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& Event)
{
    const std::vector<std::shared_ptr<SWidget>> Path = GetPathToRoot(FocusedWidget.lock());
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        const FReply Reply = (*It)->OnKeyUp((*It)->GetCachedGeometry(), Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            break;
        }
    }
    return !TakeReleaseForGame(Event.GetKey());
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& Event)
{
    const std::vector<std::shared_ptr<SWidget>> Path = GetPathToRoot(FocusedWidget.lock());
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        const FReply Reply = (*It)->OnKeyChar((*It)->GetCachedGeometry(), Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }
    return false;
}

void FSlateApplication::UpdateHover(const std::vector<FArrangedWidget>& Path, const FPointerEvent& Event)
{
    const auto InPath = [&Path](const SWidget* Widget) {
        return std::any_of(Path.begin(), Path.end(), [Widget](const FArrangedWidget& A) { return A.Widget.get() == Widget; });
    };
    for (const std::weak_ptr<SWidget>& Weak : HoveredWidgets)
    {
        const std::shared_ptr<SWidget> Widget = Weak.lock();
        if (Widget && Widget->bIsHovered && !InPath(Widget.get()))
        {
            Widget->bIsHovered = false;
            Widget->OnMouseLeave(Event);
        }
    }
    HoveredWidgets.clear();
    for (const FArrangedWidget& Arranged : Path)
    {
        if (!Arranged.Widget->bIsHovered)
        {
            Arranged.Widget->bIsHovered = true;
            Arranged.Widget->OnMouseEnter(Arranged.Geometry, Event);
        }
        HoveredWidgets.push_back(Arranged.Widget);
    }
}

bool FSlateApplication::ProcessMouseMoveEvent(const FVector2D& Position)
{
    CursorPosition = Position;
    bCursorKnown = true;
    const FPointerEvent Event = MakePointerEvent(Position);
    const std::vector<FArrangedWidget> Path = LocateWidgetsAt(Position);
    UpdateHover(Path, Event);
    if (const std::shared_ptr<SWidget> Captor = MouseCaptor.lock())
    {
        const FReply Reply = Captor->OnMouseMove(FindWidgetGeometry(Captor).value_or(Captor->GetCachedGeometry()), Event);
        ApplyReply(Reply);
        return Reply.IsEventHandled();
    }
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        const FReply Reply = It->Widget->OnMouseMove(It->Geometry, Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }
    return false;
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const FKey& Button, const FVector2D& Position)
{
    CursorPosition = Position;
    bCursorKnown = true;
    const FPointerEvent Event = MakePointerEvent(Position, Button);
    const std::vector<FArrangedWidget> Path = LocateWidgetsAt(Position);
    UpdateHover(Path, Event);

    for (const FArrangedWidget& Arranged : Path)
    {
        const FReply Reply = Arranged.Widget->OnPreviewMouseButtonDown(Arranged.Geometry, Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }

    // Focus follows the click: to the deepest focusable widget under it, or away from the interface.
    const auto Focusable = std::find_if(Path.rbegin(), Path.rend(), [](const FArrangedWidget& A) {
        return A.Widget->SupportsKeyboardFocus() && A.Widget->IsEnabledInHierarchy();
    });
    if (Focusable != Path.rend())
    {
        SetKeyboardFocus(Focusable->Widget);
    }
    else
    {
        ClearKeyboardFocus();
    }

    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        const FReply Reply = It->Widget->OnMouseButtonDown(It->Geometry, Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }
    PassPressToGame(Button);
    return false;
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FKey& Button, const FVector2D& Position)
{
    CursorPosition = Position;
    bCursorKnown = true;
    const FPointerEvent Event = MakePointerEvent(Position, Button);
    if (const std::shared_ptr<SWidget> Captor = MouseCaptor.lock())
    {
        const FReply Reply =
            Captor->OnMouseButtonUp(FindWidgetGeometry(Captor).value_or(Captor->GetCachedGeometry()), Event);
        MouseCaptor.reset();
        ApplyReply(Reply);
    }
    else
    {
        const std::vector<FArrangedWidget> Path = LocateWidgetsAt(Position);
        for (auto It = Path.rbegin(); It != Path.rend(); ++It)
        {
            const FReply Reply = It->Widget->OnMouseButtonUp(It->Geometry, Event);
            if (Reply.IsEventHandled())
            {
                ApplyReply(Reply);
                break;
            }
        }
    }
    return !TakeReleaseForGame(Button);
}

bool FSlateApplication::ProcessMouseWheelEvent(float WheelDelta, const FVector2D& Position)
{
    const FPointerEvent Event = MakePointerEvent(Position, FKey(), WheelDelta);
    const std::vector<FArrangedWidget> Path = LocateWidgetsAt(Position);
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        const FReply Reply = It->Widget->OnMouseWheel(It->Geometry, Event);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }
    return false;
}

// ---- Queries ----

namespace
{
bool HitTest(const FArrangedWidget& Arranged, const FVector2D& Position, const FSlateRect& Clip,
             std::vector<FArrangedWidget>& Path)
{
    const SWidget& Widget = *Arranged.Widget;
    const EVisibility Visibility = Widget.GetVisibility();
    if (!VlVisibility::IsPainted(Visibility) || Visibility == EVisibility::HitTestInvisible)
    {
        return false;
    }
    const float X = static_cast<float>(Position.X);
    const float Y = static_cast<float>(Position.Y);
    const FSlateRect Rect = Arranged.Geometry.GetRenderRect();
    // Children lie inside their parent, so a point outside a widget misses its whole subtree.
    if (!Rect.ContainsPoint(X, Y) || !Clip.ContainsPoint(X, Y))
    {
        return false;
    }
    const FSlateRect ChildClip = Widget.ClipsChildren() ? Rect.IntersectionWith(Clip) : Clip;
    Path.push_back(Arranged);
    if (VlVisibility::AreChildrenHitTestable(Visibility))
    {
        FArrangedChildren Children;
        Widget.ArrangeChildren(Arranged.Geometry, Children);
        // Topmost first: later children paint above earlier ones.
        for (int32_t Index = Children.Num() - 1; Index >= 0; --Index)
        {
            if (HitTest(Children[Index], Position, ChildClip, Path))
            {
                return true;
            }
        }
    }
    if (VlVisibility::IsSelfHitTestable(Visibility))
    {
        return true;
    }
    Path.pop_back();
    return false;
}

bool FindGeometry(const FArrangedWidget& Arranged, const SWidget* Target, FGeometry& Out)
{
    if (Arranged.Widget.get() == Target)
    {
        Out = Arranged.Geometry;
        return true;
    }
    if (!VlVisibility::IsPainted(Arranged.Widget->GetVisibility()))
    {
        return false;
    }
    FArrangedChildren Children;
    Arranged.Widget->ArrangeChildren(Arranged.Geometry, Children);
    for (const FArrangedWidget& Child : Children.GetWidgets())
    {
        if (FindGeometry(Child, Target, Out))
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::vector<FArrangedWidget> FSlateApplication::LocateWidgetsAt(const FVector2D& Position) const
{
    std::vector<FArrangedWidget> Path;
    HitTest({Viewport.GetRootWidget(), Viewport.GetRootGeometry()}, Position, ViewportRect(Viewport), Path);
    return Path;
}

std::optional<FGeometry> FSlateApplication::FindWidgetGeometry(const std::shared_ptr<SWidget>& Widget) const
{
    FGeometry Geometry;
    if (Widget && GetPathToRoot(Widget).size() > 0 &&
        FindGeometry({Viewport.GetRootWidget(), Viewport.GetRootGeometry()}, Widget.get(), Geometry))
    {
        return Geometry;
    }
    return std::nullopt;
}
