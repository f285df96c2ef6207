#pragma once

// Chapter 24 with every service of the game, started fresh and played forward with the habitat's
// own play logic, for the habitat tests.

#include <map>
#include <ostream>
#include <string>

#include "Support/VlChapterDriver.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

inline void PrintTo(const FName& Name, std::ostream* Out)
{
    *Out << '"' << Name.ToString() << '"';
}

// Stops every advance after its first piece, as a listener may.
class UVlAdvanceStopper : public UObject
{
    VL_OBJECT_BODY(UVlAdvanceStopper, UObject)
public:
    TWeakObjectPtr<UVlMissionClock> Clock;
    void Stop(double, double)
    {
        if (UVlMissionClock* Watched = Clock.Get())
        {
            Watched->bInterruptRequested = true;
        }
    }
};

class FVlCap24Game : public FVlChapterGame
{
public:
    // Starts chapter 24 at the level with the clock still: time moves only when the tests move it.
    bool Start(EVlAcademicLevel Level = EVlAcademicLevel::Cadete)
    {
        if (!StartChapter(VlNames::Chapter::Cap24, Level, 0.0))
        {
            return false;
        }
        Narrative()->Tick(0.0f);
        return true;
    }

    bool SkipTo(const char* BeatId, int32_t MaxSteps = 600)
    {
        return VlCap24Play::SkipToBeat(Game(), FName(BeatId), MaxSteps);
    }

    // The page of every station, by id.
    std::map<std::string, std::string> Pages() const
    {
        std::map<std::string, std::string> Found;
        for (const FName Station : VlCap24Play::GetStationIds())
        {
            Found[Station.ToString()] = VlCap24Play::GetStationPage(Game(), Station).ToString();
        }
        return Found;
    }

    std::string Page(FName StationId) const { return VlCap24Play::GetStationPage(Game(), StationId).ToString(); }
    std::string Action() const { return VlCap24Play::GetCurrentAction(Game()).ToString(); }
    double Now() const { return Clock()->GetMissionSeconds(); }
};
