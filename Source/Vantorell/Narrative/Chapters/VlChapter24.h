#pragma once

// Chapter "cap24": a crew member works the habitat's stations (board, microscope, the plan of who
// goes out, the control-camera box, electrode calibration, the rover's log, regolith washes, sowing,
// the power buses), then keeps the greenhouse alive through three sols; a heater left without power
// at night kills the seeds and the sol is played again. When the sprout comes up the crew sends the
// news to Earth and reaches the final board.
//
// The chapter-24 play logic behind the stations sets most of the flags its beats wait for; the
// education service sets the solved flags of its challenges.

#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Name.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Narrative/VlChapterScript.h"

class UVlChapter24 : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlChapter24, UVlChapterScript)
public:
    // The chapter starts on this sol, an hour after its sunrise.
    static constexpr int32_t StartSol = 18;
    static constexpr double AfterSunriseSeconds = 3600.0;
    // Local hour that stands in for the sunrise when the Sun's search finds none.
    static constexpr double FallbackSunriseHour = 8.0;
    // The greenhouse must come through this long: three sols.
    static constexpr double GreenhouseWatchSeconds = 266325.732;
    // Perchlorate of the regolith (mg per g), the target of the washes (percent) and what one wash
    // removes of what is left.
    static constexpr double PerchlorateMgPerGram = 6.0;
    static constexpr double PerchlorateTargetPct = 0.01;
    static constexpr double WashRemovalFraction = 0.8;
    // Water of one wash, litres (0.2 as the washing station's model computes it).
    static constexpr double WashWater_L = 0.20000000000000018;

    FName GetChapterId() const override;
    std::vector<FName> GetChapterFlags() const override;
    // An hour after sunrise on sol 18, the habitat's resources, the antenna and the relay up and
    // aimed at the Earth, and the real space weather replayed from this moment.
    void ApplyChapterStart() override;
    void BuildBeats() override;

    // The player's academic level; Cadete without the settings service.
    EVlAcademicLevel GetAcademicLevel() const;

    // The heater watch is bound to the clock's advance.
    bool IsHeaterWatchActive() const { return HeaterWatchHandle.IsValid(); }

    // The clock's listener while the three-sol beat runs: a heater without power while the Sun is
    // down asks the save service for a sol replay and stops the advance.
    void HandleHeaterWatch(double FromSeconds, double ToSeconds);

private:
    // The crew member who goes out: the recorded choice, VavadRediv when there is none.
    EVlCrew GetEvaCrew() const;
    // Beats 4 and 6: out to fetch and photograph the box, then back in.
    void MoveEvaCrew(EVlDoseLocation Location);
    void ApplyWashes();
    void StartHeaterWatch();
    void StopHeaterWatch();
    void QueuePartyLines();

    FDelegateHandle HeaterWatchHandle;
};
