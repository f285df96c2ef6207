#include "Platform/World/LocalPlayer.h"

#include "Platform/Render/ViewportClient.h"
#include "Platform/World/PlayerController.h"
#include "Platform/UI/SlateApplication.h"

ULocalPlayer::ULocalPlayer() : EnhancedInput(NewObject<UEnhancedInputLocalPlayerSubsystem>(this))
{
}

void ULocalPlayer::SetPlayerController(APlayerController* Controller)
{
    PlayerController = Controller;
}

void ULocalPlayer::InputFrame(const std::vector<FVlInputEvent>& Events)
{
    EnhancedInput->GetPlayerInput()->InputFrame(Events, InputMode != EVlInputMode::UIOnly);
}

void ULocalPlayer::SetInputMode(const FInputModeDataBase& Mode, bool bShowMouseCursor)
{
    InputMode = Mode.GetMode();
    FSlateApplication& Application = FSlateApplication::Get();
    if (InputMode == EVlInputMode::GameOnly)
    {
        Application.ClearKeyboardFocus();
    }
    else if (Mode.GetWidgetToFocus())
    {
        Application.SetKeyboardFocus(Mode.GetWidgetToFocus());
    }
    UpdateMouseCapture(bShowMouseCursor);
}

void ULocalPlayer::UpdateMouseCapture(bool bShowMouseCursor)
{
    SetMouseCaptured(InputMode == EVlInputMode::GameOnly && !bShowMouseCursor);
}

void ULocalPlayer::SetMouseCaptured(bool bCaptured)
{
    bMouseCaptured = bCaptured;
    FVlViewportClient* Client = FVlViewportClient::Get();
    if (Client != nullptr && Client->GetViewport().IsMouseCaptured() != bCaptured)
    {
        Client->GetViewport().SetMouseCaptured(bCaptured);
    }
}

void ULocalPlayer::ResetForTravel()
{
    EnhancedInput->GetPlayerInput()->FlushPressedKeys();
    EnhancedInput->ClearAllMappings();
    InputMode = EVlInputMode::GameOnly;
    PlayerController.Reset();
}
