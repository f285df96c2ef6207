// A save slot's file as found on disk: the store makes an object of a known class or nothing, an
// object it made saves and loads again to the same fields, and the settings service starts from
// any settings slot with settings inside their ranges.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Vantorell/Core/VlSettingsSaveGame.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::filesystem::path& Project = VlFuzz::ScratchDir();
    FPaths::SetProjectDir(Project.string());
    const std::string Slot = UVlSettingsSubsystem::SlotName;
    VlFuzz::WriteFile(FSaveGameStore::SlotPath(Slot, 0), VlFuzz::AsText(Data, Size));

    if (TUniqueObjectPtr<USaveGame> Loaded = FSaveGameStore::LoadGameFromSlot(Slot, 0))
    {
        const std::string Fields = VlJson::Write(Loaded->WriteFields());
        VlFuzz::Check(FSaveGameStore::SaveGameToSlot(Loaded.get(), "Copia", 0), "a loaded object saves");
        TUniqueObjectPtr<USaveGame> Again = FSaveGameStore::LoadGameFromSlot("Copia", 0);
        VlFuzz::Check(Again != nullptr, "a saved object loads");
        VlFuzz::Check(VlJson::Write(Again->WriteFields()) == Fields, "a reloaded object has the same fields");
    }

    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlSettingsSubsystem::StaticClass()});
        const FVlSettings Settings = GetSettingsSubsystem(GameInstance.get())->GetSettings();
        VlFuzz::Check(VlRecord::ToJsonString(VlSettingsRange::Sanitize(Settings)) == VlRecord::ToJsonString(Settings),
                      "loaded settings are inside their ranges");
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
