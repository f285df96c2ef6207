#include "Vantorell/World/Habitat/VlCap24Reply.h"

#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace
{
// Past the arrival, so the delivery inside the advance is not left to a rounding of the last piece.
constexpr double ArrivalMarginSeconds = 0.5;
// The wait for the link goes in the greenhouse's own steps.
constexpr double LinkWaitSeconds = 900.0;

FText WorkReason()
{
    return VlCap24Story::Text("ReasonWork", "Cuidar el invernadero mientras el mensaje viaja");
}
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
    Wait.Advanced = Clock->AdvanceBy(Seconds + ArrivalMarginSeconds, WorkReason());
    Wait.bArrived = Clock->GetMissionSeconds() >= Target - ArrivalMarginSeconds;
    return Wait;
}

bool IsWaitingForLink(const UGameInstance* Game)
{
    const UVlCommsSubsystem* Comms = VlCap24Story::Comms(Game);
    if (Comms == nullptr)
    {
        return false;
    }
    for (const FVlCommsMessage& Message : Comms->GetOutbox())
    {
        if (Message.Tag == VlCap24Story::GoodNewsTag)
        {
            return true;
        }
    }
    return false;
}

FWait AdvanceWhileLinkDown(UGameInstance* Game)
{
    FWait Wait;
    UVlMissionClock* Clock = VlCap24Story::Clock(Game);
    if (Clock == nullptr || !IsWaitingForLink(Game))
    {
        return Wait;
    }
    Wait.bWaited = true;
    Wait.Advanced = Clock->AdvanceBy(LinkWaitSeconds, WorkReason());
    Wait.bArrived = false;
    return Wait;
}
} // namespace VlCap24Reply
