#pragma once

// Chapter "cap12": through the telepresence visor the player drives REVU with the antenna kit to its
// site, fills the ballast, hoists the mast, watches the dawn, aims the antenna at the Earth, sends the
// first message, orders the outbox and does small tasks while the signal travels, until the Earth
// team's reply arrives and is read in the mailbox.
//
// The world and the display set the flags its beats wait for (controller, base antenna, task sites,
// Earth card, mailbox); the education service sets the solved flags of its two challenges.

#include <functional>
#include <vector>

#include "Platform/Core/Name.h"
#include "Vantorell/Narrative/VlChapterScript.h"

class UVlMissionClock;

// The four moments of the dawn, mission seconds, in rising order.
struct FVlDawnTimes
{
    double BlueStartSeconds = -1.0; // the Sun rises through -8°
    double DawnSeconds = -1.0;      // through -6°
    double BlueEndSeconds = -1.0;   // through -4°
    double SunriseSeconds = -1.0;   // through 0°
    // A crossing was not found: the four are fixed local hours instead.
    bool bFallback = false;
};

class UVlChapter12 : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlChapter12, UVlChapterScript)
public:
    // The dawn is searched from here (220 days after launch, in orbit) over one sol.
    static constexpr double DawnSearchFromSeconds = 19008000.0;
    // The chapter starts this long before the blue dawn.
    static constexpr double NightLeadSeconds = 3600.0;
    // The strongest flare of the replayed window starts this long after the -6° moment.
    static constexpr double FlareAfterDawnSeconds = 1200.0;

    // Finds the four crossings: the first from SearchFrom over one sol, the others from it.
    // A search that finds nothing would put the chapter at mission second -3601, so then every
    // moment falls back to a fixed local hour of the sol after SearchFrom (logged as an error).
    // FindRising(ElevationDeg, FromSeconds) and FindHour(Hour, FromSeconds) are the clock's searches.
    static FVlDawnTimes FindDawnTimes(const std::function<double(double, double)>& FindRising,
                                      const std::function<double(double, double)>& FindHour, double SearchFrom);
    // The same with the clock's own searches.
    static FVlDawnTimes FindDawnTimes(const UVlMissionClock& Clock);

    FName GetChapterId() const override;
    std::vector<FName> GetChapterFlags() const override;
    // Night before the blue dawn, the chapter's resources, no antenna and no relay, and the real
    // space weather placed so that its strongest flare comes soon after dawn.
    void ApplyChapterStart() override;
    void BuildBeats() override;

private:
    // Brings an early player to the dawn, warns of a late one, and schedules the sunrise sky.
    void RunDawnAction();
    void ProjectSpaceWeather(double DawnSeconds);
    void RunClosingAction();
};
