#pragma once

// What the game mode's review tools and the shot runner open on the player's display: a card of
// the in-chapter display by name, or a page of the main menu's. The display actors implement them;
// callers cast the player controller's HUD and skip what it does not offer.

#include <string>
#include <string_view>

class IVlCardDisplay
{
public:
    virtual ~IVlCardDisplay() = default;

    // Opens the card of that name as the display's own controls would; "Ninguna" or an empty name
    // closes the open card, an unknown one does nothing.
    virtual void OpenCardByName(const std::string& CardName) = 0;
};

class IVlMenuPages
{
public:
    virtual ~IVlMenuPages() = default;

    // Opens that main-menu page; any other name (the empty one included) opens the first page.
    virtual void OpenPage(std::string_view PageName) = 0;
};
