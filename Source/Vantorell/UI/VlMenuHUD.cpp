#include "Vantorell/UI/VlMenuHUD.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/UI/SVlMainMenu.h"
#include "Vantorell/UI/VlStyle.h"

#include <string>

AVlMenuHUD::AVlMenuHUD()
{
    PrimaryActorTick.bCanEverTick = false;
}

void AVlMenuHUD::BeginPlay()
{
    AHUD::BeginPlay();
    UGameInstance* GameInstance = GetGameInstance();
    if (UVlAudioSubsystem* Audio = UGameInstance::GetSubsystem<UVlAudioSubsystem>(GameInstance))
    {
        Audio->PlayMenuMusic();
    }
    if (const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GameInstance))
    {
        ApplyColorBlindPalette(Settings->GetSettings().ColorBlindMode);
    }

    Menu = SNew<SVlMainMenu>();
    Menu->Construct({this});
    MenuViewportWidget = Menu;
    FSlateApplication::Get().GetGameViewport().AddViewportWidgetContent(MenuViewportWidget, MenuZOrder);

    if (APlayerController* Player = GetOwningPlayerController())
    {
        const FName CameraTag(MenuCameraTag);
        for (TActorIterator<ACameraActor> It(GetWorld()); It; ++It)
        {
            if (It->ActorHasTag(CameraTag))
            {
                Player->SetViewTarget(*It);
                break;
            }
        }
        Player->SetShowMouseCursor(true);
        Player->SetInputMode(FInputModeUIOnly().SetWidgetToFocus(MenuViewportWidget));
    }
    // The menu was built before it was in the viewport, where nothing can take the focus yet.
    Menu->FocusFirstButton();

    std::string PageName;
    if (FParse::Value(FCommandLine::Get(), VlGameOptions::MenuPage, PageName))
    {
        OpenPage(PageName);
    }
}

void AVlMenuHUD::EndPlay(EEndPlayReason Reason)
{
    if (MenuViewportWidget)
    {
        FSlateApplication::Get().GetGameViewport().RemoveViewportWidgetContent(MenuViewportWidget);
    }
    Menu.reset();
    MenuViewportWidget.reset();
    AHUD::EndPlay(Reason);
}

void AVlMenuHUD::OpenPage(std::string_view Name)
{
    if (Menu)
    {
        Menu->SetPage(SVlMainMenu::PageFromName(Name));
    }
}
