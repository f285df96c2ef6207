#pragma once

// Objects kept in the save-game store. A save-game class lists its saved fields once, like a
// record, and is registered by name so that the store can make an object of the stored class:
//
//   class UVlSettingsSaveGame : public USaveGame
//   {
//       VL_SAVE_GAME_BODY(UVlSettingsSaveGame, USaveGame, Settings)
//   public:
//       FVlSettings Settings;
//   };

#include <string_view>

#include "Platform/Core/Object.h"
#include "Platform/Json/Json.h"
#include "Platform/Json/JsonRecord.h"

class USaveGame : public UObject
{
    VL_OBJECT_BODY(USaveGame, UObject)
public:
    // The saved fields as one JSON object (see VlRecord for the format).
    virtual VlJson::FValue WriteFields() const { return VlJson::FValue::object(); }

    // Reads the fields in place; on false the object may be partly changed and should be dropped.
    virtual bool ReadFields(const VlJson::FValue& Fields) { return Fields.is_object(); }
};

namespace VlSaveGame
{
// Makes Class known to the store by its name; true once it is (also when it already was).
// Classes that are not save games are refused.
bool RegisterClass(const UClass* Class);

// The registered save-game class of that name (exact spelling), or null.
const UClass* FindClass(std::string_view ClassName);
} // namespace VlSaveGame

// Place first in the class body, like VL_OBJECT_BODY, followed by the saved fields' names in the
// order they are written. Registers the class when the program starts.
#define VL_SAVE_GAME_BODY(ClassName, SuperClassName, ...)                                           \
    VL_OBJECT_BODY(ClassName, SuperClassName)                                                       \
public:                                                                                            \
    ::VlJson::FValue WriteFields() const override { return ::VlRecord::ToJson(*this); }             \
    bool ReadFields(const ::VlJson::FValue& Fields) override { return ::VlRecord::FromJson(Fields, *this); } \
    VL_RECORD(ClassName, __VA_ARGS__)                                                               \
                                                                                                   \
private:                                                                                           \
    static inline const bool bVlSaveGameRegistered = ::VlSaveGame::RegisterClass(ClassName::StaticClass());
