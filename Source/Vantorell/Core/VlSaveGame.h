#pragma once

// One saved game: one JSON section per saveable service, keyed by section id, plus what the slot
// list shows of it (time of capture, chapter, beat, description).

#include <cstdint>
#include <map>
#include <string>

#include "Platform/Core/DateTime.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/SaveGame/SaveGame.h"

class UVlSaveGame : public USaveGame
{
    VL_SAVE_GAME_BODY(UVlSaveGame, USaveGame, Version, SavedAtUtc, ChapterId, BeatId, MissionSeconds, Description,
                      Sections)
public:
    // Format version; loading ignores it.
    int32_t Version = 1;
    FDateTime SavedAtUtc;
    // The chapter and beat running at capture; none without a chapter.
    FName ChapterId;
    FName BeatId;
    double MissionSeconds = 0.0;
    // "{0} · {1}": chapter title and beat id; empty without a chapter.
    FText Description;
    // Section id -> section text.
    std::map<FName, std::string> Sections;
};
