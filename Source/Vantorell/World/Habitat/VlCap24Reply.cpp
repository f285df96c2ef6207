#include "Vantorell/World/Habitat/VlCap24Reply.h"

#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace
{
// Past the arrival, so the delivery inside the advance is not left to a rounding of the last piece.
constexpr double ArrivalMarginSeconds = 0.5;
} // namespace

namespace VlCap24Reply
{
FWait AdvanceToArrival(UGameInstance* Game)
{
    FWait Wait;
    const double Seconds = VlCap24Play::GetSecondsUntilReply(Game);
    UVlMissionClock* Clock = VlCap24Story::Clock(Game);
    if (!(Seconds > 0.0) || Clock == nullptr)
    {
        return Wait;
    }
    Wait.bWaited = true;
    const double Target = Clock->GetMissionSeconds() + Seconds + ArrivalMarginSeconds;
    Wait.Advanced = Clock->AdvanceBy(Seconds + ArrivalMarginSeconds,
                                     VlCap24Story::Text("ReasonWork", "Cuidar el invernadero mientras el mensaje viaja"));
    Wait.bArrived = Clock->GetMissionSeconds() >= Target - ArrivalMarginSeconds;
    return Wait;
}
} // namespace VlCap24Reply
