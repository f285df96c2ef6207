#pragma once

// What the settings slot holds: the player's settings and nothing else. The slot is read field by
// field: a field that does not read keeps its default and is named in DroppedFields, so one damaged
// value does not throw the player's other settings away.

#include <string>
#include <vector>

#include "Platform/SaveGame/SaveGame.h"
#include "Vantorell/Core/VlSettings.h"

class UVlSettingsSaveGame : public USaveGame
{
    VL_OBJECT_BODY(UVlSettingsSaveGame, USaveGame)
public:
    FVlSettings Settings;
    // Keys of the settings that did not read, for the settings service to report; never saved.
    std::vector<std::string> DroppedFields;

    VlJson::FValue WriteFields() const override { return VlRecord::ToJson(*this); }
    // False only when the slot holds no settings object at all.
    bool ReadFields(const VlJson::FValue& Fields) override;

    VL_RECORD(UVlSettingsSaveGame, Settings)

private:
    static inline const bool bVlSaveGameRegistered = VlSaveGame::RegisterClass(UVlSettingsSaveGame::StaticClass());
};
