#include "Platform/World/WorldHost.h"

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/LevelFile.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/PackageName.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldLog.h"

namespace
{
constexpr std::string_view DefaultMapFolder = "/Game/Maps/";
}

FWorldUrl FWorldUrl::Parse(std::string_view Url)
{
    FWorldUrl Result;
    const size_t Question = Url.find('?');
    std::string_view Map = Url.substr(0, Question);
    while (!Map.empty() && (Map.back() == ' ' || Map.back() == '\t'))
    {
        Map.remove_suffix(1);
    }
    Result.Map = !Map.empty() && Map.front() != '/' ? std::string(DefaultMapFolder) + std::string(Map) : std::string(Map);
    if (Question != std::string_view::npos)
    {
        Result.Options = std::string(Url.substr(Question + 1));
    }
    return Result;
}

FWorldHost::FWorldHost(UGameInstance* InGameInstance)
    : GameInstance(InGameInstance), LocalPlayer(NewObject<ULocalPlayer>(InGameInstance))
{
}

FWorldHost::~FWorldHost()
{
    EndWorld(EEndPlayReason::Quit);
    Detach();
}

void FWorldHost::Attach(FFrameLoop& InLoop)
{
    Detach();
    Loop = &InLoop;
    WorldHook = Loop->AddStageCallback(EVlFrameStage::WorldTick, [this](float DeltaSeconds) {
        if (!PendingTravel.empty())
        {
            const std::string Url = std::move(PendingTravel);
            PendingTravel.clear();
            Browse(Url);
        }
        FeedInput();
        if (World)
        {
            World->Tick(DeltaSeconds);
        }
    });
    TimerHook = Loop->AddStageCallback(EVlFrameStage::Timers, [this](float DeltaSeconds) {
        if (World)
        {
            World->TickTimers(DeltaSeconds);
        }
    });
}

void FWorldHost::Detach()
{
    if (Loop != nullptr)
    {
        Loop->RemoveStageCallback(WorldHook);
        Loop->RemoveStageCallback(TimerHook);
    }
    Loop = nullptr;
    WorldHook = FDelegateHandle();
    TimerHook = FDelegateHandle();
}

bool FWorldHost::Browse(std::string_view Url)
{
    const FWorldUrl Parsed = FWorldUrl::Parse(Url);
    if (!FPackageName::DoesPackageExist(Parsed.Map))
    {
        UE_LOG(LogWorld, Error, "Mundo: no existe el mapa %s", Parsed.Map.c_str());
        return false;
    }
    const std::optional<FLevelDescription> Level = VlLevelFile::Load(FPackageName::GetLevelFilePath(Parsed.Map));
    if (!Level)
    {
        return false;
    }

    EndWorld(EEndPlayReason::LevelTransition);
    // Nothing of the old map stays: its displays' widgets, a pause of its sounds, its keys and contexts.
    FSlateApplication::Get().GetGameViewport().RemoveAllViewportWidgets();
    FAudioDevice::SetGamePaused(false);
    LocalPlayer->ResetForTravel();
    World = UWorld::CreateWorld(GameInstance.Get(), Parsed.Map);
    World->SetHost(this);
    World->SetUrlOptions(Parsed.Options);
    VlLevelFile::SpawnActors(*World, *Level);

    const UClass* GameModeClass = FActorClassRegistry::Find(Level->GameModeClassName);
    if (GameModeClass == nullptr || !GameModeClass->IsChildOf(AGameModeBase::StaticClass()))
    {
        if (!Level->GameModeClassName.empty())
        {
            UE_LOG(LogWorld, Warning, "Mundo: modo de juego desconocido %s en %s", Level->GameModeClassName.c_str(),
                   Parsed.Map.c_str());
        }
        GameModeClass = AGameModeBase::StaticClass();
    }
    FActorSpawnParameters Parameters;
    Parameters.Label = "GameMode";
    AGameModeBase* GameMode = World->SpawnActor<AGameModeBase>(GameModeClass, FTransform::Identity, Parameters);
    if (GameMode != nullptr)
    {
        World->SetGameMode(GameMode);
        std::string Error;
        GameMode->InitGame(World->GetMapName(), Parsed.Options, Error);
        if (!Error.empty())
        {
            UE_LOG(LogWorld, Error, "Mundo: %s", Error.c_str());
        }
        if (APlayerController* Player = GameMode->Login())
        {
            Player->SetPlayer(LocalPlayer.get());
        }
    }
    UE_LOG(LogWorld, Log, "Mundo: mapa %s cargado (%d actores)", Parsed.Map.c_str(), World->NumActorSlots());
    World->BeginPlay();
    return true;
}

void FWorldHost::FeedInput()
{
    static const std::vector<FVlInputEvent> NoEvents;
    const std::vector<FVlInputEvent>* Events = &NoEvents;
    if (const FVlUiFrameHooks* Interface = FVlUiFrameHooks::Get())
    {
        Events = &Interface->GetEventsForGame();
    }
    else if (FVlViewportClient* Client = FVlViewportClient::Get())
    {
        Events = &Client->GetInput().GetEvents();
    }
    LocalPlayer->InputFrame(*Events);
}

void FWorldHost::SetClientTravel(std::string_view Url)
{
    PendingTravel = std::string(Url);
}

void FWorldHost::EndWorld(EEndPlayReason Reason)
{
    if (!World)
    {
        return;
    }
    World->EndWorld(Reason);
    World.reset();
}

void FWorldHost::RequestExit(int32_t ExitCode)
{
    (Loop != nullptr ? *Loop : FFrameLoop::Get()).RequestExit(ExitCode);
}
