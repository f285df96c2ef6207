#pragma once

// Where the player controller and the in-chapter display meet.
//
// IVlHudKeys is what the controller calls on its display (AVlHUD implements it): the interface
// keys, the interact and skip keys before the controller acts on the world with them, and whether
// the display is modal, which makes the controller switch to its interface control mode. The
// controller finds it as its HUD: dynamic_cast<IVlHudKeys*>(GetHUD()); without one it skips
// these calls.
//
// IVlPauseOwner is what the display needs of the controller: the player's pause flag and the
// toggle that pauses the world and the mission clock together. The pause belongs to the
// controller; the display only reads it and asks for the toggle from its menu rows.
//
// Game thread only: both sides run in the world's tick.

#include "Platform/Core/Vector2D.h"

class IVlHudKeys
{
public:
    virtual ~IVlHudKeys() = default;

    // The accept key (Enter, the pad's bottom face button in the interface context).
    virtual void Accept() = 0;
    // The back key; the controller calls it only while not paused (paused, its back key resumes).
    virtual void Back() = 0;
    // The navigation axis: X right, Y up; components within ±0.5 count as rest.
    virtual void Navigate(const FVector2D& Value) = 0;
    // The page keys (Page Up and Page Down, the pad's shoulders): a positive value pages back
    // towards the start of what scrolls, a negative one on towards its end.
    virtual void ScrollPage(float Value) = 0;
    // True when the display used the key and the controller must not interact with the world.
    virtual bool HandleInteractKey() = 0;
    // True when the display used the key; otherwise the controller skips the playing line.
    virtual bool HandleSkipKey() = 0;
    virtual void ToggleMailbox() = 0;
    virtual void ToggleNotebook() = 0;
    // The help key, after the controller has asked the mission guide for help.
    virtual void ShowNextHint() = 0;
    // A card, the challenge panel or the pause menu takes the keys.
    virtual bool IsInterfaceModal() const = 0;
};

class IVlPauseOwner
{
public:
    virtual ~IVlPauseOwner() = default;

    // The game is paused from the pause key (the pause menu is open exactly while this holds).
    virtual bool IsGamePausedByPlayer() const = 0;
    // Pauses or resumes the world and the mission clock together.
    virtual void TogglePause() = 0;
};
