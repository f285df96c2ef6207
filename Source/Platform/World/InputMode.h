#pragma once

// Who gets the player's keys and mouse, as a player controller sets it (SetInputMode):
// - game only: every device event goes to the game's input; the keyboard focus leaves the
//   interface; the mouse is captured for looking around unless the controller shows its cursor;
// - interface only: the widgets get the events (the one to focus gets the keyboard) and the game
//   gets none, only the releases of keys it already held; the cursor is free;
// - game and interface: the widgets first, what they leave to the game; the cursor is free.

#include <cstdint>
#include <memory>

class SWidget;

enum class EVlInputMode : uint8_t
{
    GameOnly,
    UIOnly,
    GameAndUI,
};

// Kept for callers that pass it: a window here never confines the cursor, it captures it for look.
enum class EMouseLockMode : uint8_t
{
    DoNotLock,
    LockOnCapture,
    LockAlways,
    LockInFullscreen,
};

struct FInputModeDataBase
{
    EVlInputMode GetMode() const { return Mode; }
    const std::shared_ptr<SWidget>& GetWidgetToFocus() const { return WidgetToFocus; }

protected:
    explicit FInputModeDataBase(EVlInputMode InMode) : Mode(InMode) {}

    EVlInputMode Mode;
    std::shared_ptr<SWidget> WidgetToFocus;
    EMouseLockMode LockMode = EMouseLockMode::LockOnCapture;
    bool bHideCursorDuringCapture = true;
};

struct FInputModeGameOnly : FInputModeDataBase
{
    FInputModeGameOnly() : FInputModeDataBase(EVlInputMode::GameOnly) {}
    // Accepted for callers that pass it; the first click is always the game's.
    FInputModeGameOnly& SetConsumeCaptureMouseDown(bool) { return *this; }
};

// The setters both interface-taking modes share; each returns the mode for chaining.
template <typename ModeType>
struct TInputModeWithFocus : FInputModeDataBase
{
    ModeType& SetWidgetToFocus(std::shared_ptr<SWidget> Widget)
    {
        WidgetToFocus = std::move(Widget);
        return static_cast<ModeType&>(*this);
    }
    ModeType& SetLockMouseToViewportBehavior(EMouseLockMode InLockMode)
    {
        LockMode = InLockMode;
        return static_cast<ModeType&>(*this);
    }

protected:
    using FInputModeDataBase::FInputModeDataBase;
};

struct FInputModeUIOnly : TInputModeWithFocus<FInputModeUIOnly>
{
    FInputModeUIOnly() : TInputModeWithFocus(EVlInputMode::UIOnly) {}
};

struct FInputModeGameAndUI : TInputModeWithFocus<FInputModeGameAndUI>
{
    FInputModeGameAndUI() : TInputModeWithFocus(EVlInputMode::GameAndUI) {}
    FInputModeGameAndUI& SetHideCursorDuringCapture(bool bHide)
    {
        bHideCursorDuringCapture = bHide;
        return *this;
    }
};
