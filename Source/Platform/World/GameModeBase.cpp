#include "Platform/World/GameModeBase.h"

#include "Platform/World/HUD.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldLog.h"

AGameModeBase::AGameModeBase()
    : PlayerControllerClass(APlayerController::StaticClass()), HUDClass(AHUD::StaticClass())
{
}

void AGameModeBase::InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage)
{
    OptionsString = Options;
}

AActor* AGameModeBase::ChoosePlayerStart_Implementation(AController* Player)
{
    TActorIterator<APlayerStart> It(GetWorld());
    return It ? *It : nullptr;
}

APlayerController* AGameModeBase::Login()
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return nullptr;
    }
    const UClass* ControllerClass = PlayerControllerClass;
    if (ControllerClass == nullptr || !ControllerClass->IsChildOf(APlayerController::StaticClass()))
    {
        UE_LOG(LogWorld, Warning, "Mundo: la clase de controlador %s no es un controlador de jugador",
               ControllerClass != nullptr ? ControllerClass->GetName().c_str() : "(ninguna)");
        ControllerClass = APlayerController::StaticClass();
    }
    APlayerController* Controller = World->SpawnActor<APlayerController>(ControllerClass, FTransform::Identity);
    if (Controller == nullptr)
    {
        return nullptr;
    }
    Controller->SetPlayerIndex(static_cast<int32_t>(World->GetPlayerControllers().size()));
    World->AddPlayerController(Controller);
    Controller->ClientSetHUD(HUDClass != nullptr && HUDClass->IsChildOf(AHUD::StaticClass()) ? HUDClass : nullptr);
    RestartPlayer(Controller);
    return Controller;
}

APawn* AGameModeBase::RestartPlayer(AController* Controller)
{
    UWorld* World = GetWorld();
    if (World == nullptr || Controller == nullptr || DefaultPawnClass == nullptr)
    {
        return nullptr;
    }
    if (!DefaultPawnClass->IsChildOf(APawn::StaticClass()))
    {
        UE_LOG(LogWorld, Warning, "Mundo: la clase %s no es un peon", DefaultPawnClass->GetName().c_str());
        return nullptr;
    }
    const AActor* Start = ChoosePlayerStart(Controller);
    const FVector Location = Start != nullptr ? Start->GetActorLocation() : FVector::ZeroVector;
    const FRotator Rotation = Start != nullptr ? Start->GetActorRotation() : FRotator::ZeroRotator;
    APawn* Pawn = World->SpawnActor<APawn>(DefaultPawnClass, Location, Rotation);
    if (Pawn == nullptr)
    {
        return nullptr;
    }
    Controller->SetControlRotation(Rotation);
    Controller->Possess(Pawn);
    return Pawn;
}
