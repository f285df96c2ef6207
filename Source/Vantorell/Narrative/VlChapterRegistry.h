#pragma once

// The chapter registry: chapter id -> the class of its script. The game's chapters are entered by
// one explicit call (RegisterGameChapters), never by static initialisers, which a static library
// drops when nothing refers to their file. Every lookup makes that call first, so start-up, tests
// and section loads all see the game's chapters whichever of them comes first. Game thread only.

#include <vector>

#include "Platform/Core/Name.h"

class UClass;

namespace VlChapterRegistry
{
// A class's StaticClass.
using FClassGetter = UClass* (*)();

// Adds the entry; registering an id again replaces its getter. A null getter removes the entry.
void Register(FName ChapterId, FClassGetter Getter);

// The getter's class, or null when the id has no entry.
const UClass* Find(FName ChapterId);

// The registered ids, ordered by name.
std::vector<FName> GetChapterIds();

// Registers the game's chapter scripts; only the first call does anything. Later registrations of
// the same ids (tests) win over these.
void RegisterGameChapters();
} // namespace VlChapterRegistry
