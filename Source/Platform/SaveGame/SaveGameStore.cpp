#include "Platform/SaveGame/SaveGameStore.h"

#include "Platform/Files/FileHelper.h"
#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"

namespace
{
constexpr const char* ClassKey = "class";
constexpr const char* FieldsKey = "fields";

bool IsSlotChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
}
} // namespace

bool FSaveGameStore::IsValidSlotName(std::string_view SlotName)
{
    if (SlotName.empty() || SlotName.size() > MaxSlotNameLength)
    {
        return false;
    }
    for (char C : SlotName)
    {
        if (!IsSlotChar(C))
        {
            return false;
        }
    }
    return true;
}

std::string FSaveGameStore::SlotPath(std::string_view SlotName, int32_t UserIndex)
{
    if (UserIndex != 0 || !IsValidSlotName(SlotName))
    {
        return {};
    }
    return FPaths::ProjectSavedDir() + "SaveGames/" + std::string(SlotName) + ".sav";
}

bool FSaveGameStore::DoesSaveGameExist(std::string_view SlotName, int32_t UserIndex)
{
    const std::string Path = SlotPath(SlotName, UserIndex);
    return !Path.empty() && FPaths::FileExists(Path);
}

bool FSaveGameStore::SaveGameToSlot(const USaveGame* Object, std::string_view SlotName, int32_t UserIndex)
{
    const std::string Path = SlotPath(SlotName, UserIndex);
    if (Path.empty() || Object == nullptr)
    {
        return false;
    }
    const UClass* Class = Object->GetClass();
    VlSaveGame::RegisterClass(Class);
    VlJson::FValue Document = VlJson::FValue::object();
    Document[ClassKey] = Class->GetName();
    Document[FieldsKey] = Object->WriteFields();
    return FFileHelper::SaveStringToFile(VlJson::Write(Document), Path);
}

TUniqueObjectPtr<USaveGame> FSaveGameStore::LoadGameFromSlot(std::string_view SlotName, int32_t UserIndex,
                                                             UObject* Outer)
{
    const std::string Path = SlotPath(SlotName, UserIndex);
    std::string Text;
    if (Path.empty() || !FFileHelper::LoadFileToString(Text, Path))
    {
        return nullptr;
    }
    const std::optional<VlJson::FValue> Document = VlJson::ParseObject(Text);
    if (!Document)
    {
        return nullptr;
    }
    const VlJson::FValue* ClassName = VlJson::Find(*Document, ClassKey);
    const VlJson::FValue* Fields = VlJson::FindObject(*Document, FieldsKey);
    if (!ClassName || !ClassName->is_string() || !Fields)
    {
        return nullptr;
    }
    const UClass* Class = VlSaveGame::FindClass(ClassName->get_ref<const std::string&>());
    TUniqueObjectPtr<UObject> Created = UObject::CreateObject(Class, Outer);
    USaveGame* SaveGame = Cast<USaveGame>(Created.get());
    if (SaveGame == nullptr || !SaveGame->ReadFields(*Fields))
    {
        return nullptr;
    }
    Created.release();
    return TUniqueObjectPtr<USaveGame>(SaveGame);
}

bool FSaveGameStore::DeleteGameInSlot(std::string_view SlotName, int32_t UserIndex)
{
    if (!DoesSaveGameExist(SlotName, UserIndex))
    {
        return false;
    }
    return FFileManager::Delete(SlotPath(SlotName, UserIndex));
}
