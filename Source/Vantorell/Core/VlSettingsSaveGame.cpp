/*
 * Takes the settings out of a slot's fields, and still succeeds when the settings member is
 * missing or is not an object.
 */
#include "Vantorell/Core/VlSettingsSaveGame.h"

bool UVlSettingsSaveGame::ReadFields(const VlJson::FValue& Fields)
{
    if (!Fields.is_object())
    {
        return false;
    }
    const std::string Key = VlRecord::JsonKey("Settings");
    const VlJson::FValue* Stored = VlJson::Find(Fields, Key);
    if (Stored != nullptr && !VlSettingsRange::ReadEachField(*Stored, Settings, DroppedFields))
    {
        DroppedFields.push_back(Key);
    }
    return true;
}
