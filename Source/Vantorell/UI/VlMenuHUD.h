#pragma once

// AVlMenuHUD: the display of the main menu's map. It sets the scene (menu music, the colour
// palette of the player's settings, the camera tagged "MenuCamara", the mouse cursor and an
// interface-only input mode) and owns the one widget of the map, SVlMainMenu.
//
// Life: the menu's game mode spawns it with the player's controller. Begin-play makes the menu,
// puts it in the game viewport at MenuZOrder and opens the page of "VlMenu=" when the command line
// gives one; end-play takes it out again. It does not tick: the menu changes only through its
// buttons, its keys, the command line and OpenPage (the camera tour's way in).

#include "Platform/World/HUD.h"
#include "Vantorell/Core/VlDisplayControl.h"

#include <memory>
#include <string_view>

class SVlMainMenu;
class SWidget;

class AVlMenuHUD : public AHUD, public IVlMenuPages
{
    VL_OBJECT_BODY(AVlMenuHUD, AHUD)
public:
    // Where the menu sits among the viewport's layers.
    static constexpr int32_t MenuZOrder = 20;
    // The actor tag of the camera the menu is seen through.
    static constexpr const char* MenuCameraTag = "MenuCamara";

    AVlMenuHUD();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Shows the page of that name (SVlMainMenu::PageFromName); nothing before begin-play.
    void OpenPage(std::string_view Name) override;

    // Empty before begin-play and after end-play.
    const std::shared_ptr<SVlMainMenu>& GetMenu() const { return Menu; }

private:
    std::shared_ptr<SVlMainMenu> Menu;
    // The same widget, as the game viewport holds it.
    std::shared_ptr<SWidget> MenuViewportWidget;
};
