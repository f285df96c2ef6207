#pragma once

// The interface's runtime: the game viewport and its widget layers, the clock widgets read, the
// active flag, keyboard focus, hover and mouse capture, and the routing of input to widgets.
//
// Each frame, in the interface stage: Tick (clock, desired sizes, focus and hover upkeep), then
// Paint into the frame's interface element list. The frame's device events go through
// ProcessInputEvent first; an event it returns false for belongs to the game's own input:
//
//     for (const FVlInputEvent& Event : Queue.GetEvents())
//         if (!FSlateApplication::Get().ProcessInputEvent(Event)) GameInput.Handle(Event);
//
// Keys go to the focused widget: previews from the root down to it, then key downs from it back
// up. A navigation key no widget took (arrows, the pad's cross) moves focus to the nearest
// focusable widget that way. A key is the game's when no widget took it, and its release follows
// its press: the release of a key pressed in the game always reaches the game.
//
// One process-wide instance (game thread only); tests put it back to a fresh state with Reset.

#include "Platform/Input/InputEvent.h"
#include "Platform/UI/ArrangedChildren.h"
#include "Platform/UI/GameViewport.h"
#include "Platform/UI/InputEvents.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class FSlateWindowElementList;
class FReply;
class SWidget;

enum class EUINavigation : uint8_t
{
    Up,
    Down,
    Left,
    Right,
};

class FSlateApplication
{
public:
    static FSlateApplication& Get();

    FSlateApplication();
    ~FSlateApplication();
    FSlateApplication(const FSlateApplication&) = delete;
    FSlateApplication& operator=(const FSlateApplication&) = delete;

    // Empties the viewport and forgets focus, hover, capture and held keys; clock 0, active,
    // viewport 1600 × 900.
    void Reset();

    FVlGameViewport& GetGameViewport() { return Viewport; }

    // ---- Frame ----
    // Advances the clock, computes desired sizes, drops focus from a widget that can no longer
    // hold it and refreshes hover under the still cursor.
    void Tick(float DeltaSeconds);
    // Desired sizes only; for callers that changed the tree and need its layout before the next frame.
    void PrepassNow();
    // Paints the viewport's layers into OutElements (which the caller reset); returns the top layer.
    int32_t Paint(FSlateWindowElementList& OutElements) const;

    // Seconds since Reset, as the widgets read it (caret blinking); tests may set it.
    double GetCurrentTime() const { return CurrentTimeSeconds; }
    void SetCurrentTime(double Seconds) { CurrentTimeSeconds = Seconds; }

    // Whether the game's window is the active one; the window's focus events set it.
    bool IsActive() const { return bActive; }
    void SetActive(bool bInActive);

    // ---- Focus ----
    // False (nothing changes) for a widget that cannot take focus now: one that does not support
    // it, is disabled, or is not shown in the viewport.
    bool SetKeyboardFocus(const std::shared_ptr<SWidget>& Widget);
    void ClearKeyboardFocus();
    std::shared_ptr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.lock(); }
    // Moves focus from the focused widget to the nearest focusable one in Direction; false when
    // nothing is focused or nothing lies that way.
    bool NavigateFocus(EUINavigation Direction);

    // ---- Input; each returns whether the interface took the event ----
    bool ProcessInputEvent(const FVlInputEvent& Event);
    bool ProcessKeyDownEvent(const FKeyEvent& Event);
    bool ProcessKeyUpEvent(const FKeyEvent& Event);
    bool ProcessKeyCharEvent(const FCharacterEvent& Event);
    bool ProcessMouseMoveEvent(const FVector2D& Position);
    bool ProcessMouseButtonDownEvent(const FKey& Button, const FVector2D& Position);
    bool ProcessMouseButtonUpEvent(const FKey& Button, const FVector2D& Position);
    bool ProcessMouseWheelEvent(float WheelDelta, const FVector2D& Position);

    FVector2D GetCursorPosition() const { return CursorPosition; }
    std::shared_ptr<SWidget> GetMouseCaptor() const { return MouseCaptor.lock(); }

    // ---- Queries over the current layout (after the last prepass) ----
    // The widgets under Position that can be hit, from the viewport's root to the deepest. A
    // widget's children are looked for only inside its own rectangle.
    std::vector<FArrangedWidget> LocateWidgetsAt(const FVector2D& Position) const;
    // Where Widget is laid out in the viewport; empty when it is not shown there.
    std::optional<FGeometry> FindWidgetGeometry(const std::shared_ptr<SWidget>& Widget) const;

private:
    struct FFocusCandidate
    {
        std::shared_ptr<SWidget> Widget;
        FSlateRect Rect;
    };

    // From the root to Widget, through the parent links; empty when Widget is not in the viewport.
    std::vector<std::shared_ptr<SWidget>> GetPathToRoot(const std::shared_ptr<SWidget>& Widget) const;
    bool CanHoldFocus(const std::shared_ptr<SWidget>& Widget) const;
    void ApplyReply(const FReply& Reply);
    void UpdateHover(const std::vector<FArrangedWidget>& Path, const FPointerEvent& Event);
    void CollectFocusable(const FArrangedWidget& Arranged, const FSlateRect& Clip,
                          std::vector<FFocusCandidate>& Out) const;
    static std::optional<EUINavigation> NavigationOf(const FKey& Key);
    // Marks a press as the game's, and answers whether a release belongs to the game.
    void PassPressToGame(const FKey& Key) { KeysHeldByGame.insert(Key); }
    bool TakeReleaseForGame(const FKey& Key) { return KeysHeldByGame.erase(Key) > 0; }

    FVlGameViewport Viewport;
    double CurrentTimeSeconds = 0.0;
    bool bActive = true;
    std::weak_ptr<SWidget> FocusedWidget;
    std::weak_ptr<SWidget> MouseCaptor;
    std::vector<std::weak_ptr<SWidget>> HoveredWidgets;
    FVector2D CursorPosition;
    bool bCursorKnown = false;
    std::unordered_set<FKey> KeysHeldByGame;
};
