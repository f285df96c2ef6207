// Level files of the content folder ("Content/Maps/<name>.json"): any text parses without fault,
// and a level that parses spawns its actors (the platform's and the game's classes), with their
// transforms, tags and properties, into a world that then begins play, ticks and ends.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/World/LevelFile.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::optional<FLevelDescription> Level = VlLevelFile::Parse(VlFuzz::AsText(Data, Size));
    if (!Level)
    {
        return 0;
    }
    VlGameClasses::Register();
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({});
        TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(GameInstance.get(), "/Game/Maps/L_Fuzz");
        VlLevelFile::SpawnActors(*World, *Level);
        World->BeginPlay();
        World->Tick(1.0f / 60.0f);
        World->TickTimers(1.0f / 60.0f);
        World->EndWorld(EEndPlayReason::Quit);
    }
    FTSTicker::GetCoreTicker().Reset();
    return 0;
}
