#pragma once

// The save-game store: named slots of user 0, one file per slot at
// "<project>/Saved/SaveGames/<slot>.sav", each holding one save-game object with its class name:
//   {"class":"UVlSaveGame","fields":{...}}
//
// Slot names come from menus and the command line, so they are checked before they reach a path:
// only ASCII letters, digits, "_" and "-", 1 to 64 characters. Any other name, and any user but 0,
// behaves as a slot that does not exist (saving and deleting it fail) and never touches the disk.
// Writes go through a temporary file, so a slot always holds either its old or its new content.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Core/Object.h"
#include "Platform/SaveGame/SaveGame.h"

struct FSaveGameStore
{
    static constexpr std::size_t MaxSlotNameLength = 64;

    static bool IsValidSlotName(std::string_view SlotName);

    // The slot's file; empty for an invalid name or user.
    static std::string SlotPath(std::string_view SlotName, int32_t UserIndex);

    static bool DoesSaveGameExist(std::string_view SlotName, int32_t UserIndex);

    // Writes the object and its class; false when the name is invalid, Object is null or the
    // write fails (the slot then keeps what it held).
    static bool SaveGameToSlot(const USaveGame* Object, std::string_view SlotName, int32_t UserIndex);

    // A new object of the stored class created in Outer, or null when the slot is missing, its
    // class is unknown, or its text does not read.
    static TUniqueObjectPtr<USaveGame> LoadGameFromSlot(std::string_view SlotName, int32_t UserIndex,
                                                        UObject* Outer = nullptr);

    // True when the slot's file was there and is gone.
    static bool DeleteGameInSlot(std::string_view SlotName, int32_t UserIndex);
};
