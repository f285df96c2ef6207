// A saved game's slot file as found on disk, loaded into the whole game: every service starts,
// the save service applies whatever sections read, the game runs an hour and a few frames on, and
// when the slot loaded, the game's own save of it loads again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Support/FuzzProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FPaths::SetProjectDir(VlFuzz::ProjectWithGameData());
    VlFuzz::WriteFile(FSaveGameStore::SlotPath("VlRanura1", 0), VlFuzz::AsText(Data, Size));
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init(VlGameServices::GetServiceClasses());
        UVlSaveSubsystem* Save = GameInstance->GetSubsystem<UVlSaveSubsystem>();
        Save->PeekSlot("VlRanura1");
        const bool bLoaded = Save->LoadFromSlot("VlRanura1");
        GetMissionClock(GameInstance.get())->AdvanceBy(3600.0, FText::GetEmpty());
        for (int Frame = 0; Frame < 3; ++Frame)
        {
            FTSTicker::GetCoreTicker().Tick(1.0f / 30.0f);
        }
        if (bLoaded)
        {
            VlFuzz::Check(Save->SaveToSlot("VlRanura2"), "a loaded game saves");
            VlFuzz::Check(Save->LoadFromSlot("VlRanura2"), "the game loads its own save of a loaded slot");
        }
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
