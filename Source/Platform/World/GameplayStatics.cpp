#include "Platform/World/GameplayStatics.h"

#include "Platform/Audio/AudioDevice.h"

#include "Platform/World/GameModeBase.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Platform/World/WorldLog.h"

UWorld* UGameplayStatics::GetWorld(const UObject* WorldContext)
{
    return WorldContext != nullptr ? WorldContext->GetWorld() : nullptr;
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContext)
{
    const UWorld* World = GetWorld(WorldContext);
    return World != nullptr ? World->GetGameInstance() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContext)
{
    const UWorld* World = GetWorld(WorldContext);
    return World != nullptr ? World->GetAuthGameMode() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContext, int32_t PlayerIndex)
{
    const UWorld* World = GetWorld(WorldContext);
    if (World == nullptr || PlayerIndex < 0)
    {
        return nullptr;
    }
    int32_t Index = 0;
    for (const TWeakObjectPtr<APlayerController>& Controller : World->GetPlayerControllers())
    {
        if (Controller.IsValid() && Index++ == PlayerIndex)
        {
            return Controller.Get();
        }
    }
    return nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContext, int32_t PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContext, PlayerIndex);
    return Controller != nullptr ? Controller->GetPawn() : nullptr;
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContext, const UClass* Class)
{
    TActorIterator<AActor> It(GetWorld(WorldContext), Class != nullptr ? Class : AActor::StaticClass());
    return It ? *It : nullptr;
}

std::vector<AActor*> UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContext, const UClass* Class)
{
    std::vector<AActor*> Found;
    for (TActorIterator<AActor> It(GetWorld(WorldContext), Class != nullptr ? Class : AActor::StaticClass()); It; ++It)
    {
        Found.push_back(*It);
    }
    return Found;
}

std::vector<AActor*> UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContext, FName Tag)
{
    std::vector<AActor*> Found;
    for (TActorIterator<AActor> It(GetWorld(WorldContext)); It; ++It)
    {
        if (It->ActorHasTag(Tag))
        {
            Found.push_back(*It);
        }
    }
    return Found;
}

void UGameplayStatics::OpenLevel(const UObject* WorldContext, std::string_view LevelName, bool bAbsolute,
                                 std::string_view Options)
{
    UWorld* World = GetWorld(WorldContext);
    FWorldHost* Host = World != nullptr ? World->GetHost() : nullptr;
    if (Host == nullptr)
    {
        UE_LOG(LogWorld, Warning, "Mundo: no se puede viajar a %.*s sin un anfitrion de mundos",
               static_cast<int>(LevelName.size()), LevelName.data());
        return;
    }
    std::string Url(LevelName);
    if (!Options.empty())
    {
        Url += Options.front() == '?' ? "" : "?";
        Url += Options;
    }
    Host->SetClientTravel(Url);
}

bool UGameplayStatics::SetGamePaused(const UObject* WorldContext, bool bPaused)
{
    UWorld* World = GetWorld(WorldContext);
    if (World == nullptr)
    {
        return false;
    }
    World->SetPaused(bPaused);
    // Game sounds pause with the game; interface sounds play on.
    FAudioDevice::SetGamePaused(bPaused);
    return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContext)
{
    const UWorld* World = GetWorld(WorldContext);
    return World != nullptr && World->IsPaused();
}
