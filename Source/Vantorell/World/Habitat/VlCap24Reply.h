#pragma once

// Inside the chapter-24 play logic: the wait for the message to Earth, shared by the terminal's
// action and the skip-ahead.

class UGameInstance;

namespace VlCap24Reply
{
struct FWait
{
    // The message was in flight and a clock was there to wait with.
    bool bWaited = false;
    // Mission seconds the clock moved.
    double Advanced = 0.0;
    // The clock reached the arrival: a listener may stop the advance short of it.
    bool bArrived = false;
};

// Advances the clock to half a second past the message's arrival. Listeners run before this returns.
FWait AdvanceToArrival(UGameInstance* Game);

// The message to Earth waits in the outbox (the link was down when it was to be sent).
bool IsWaitingForLink(const UGameInstance* Game);
// A quarter of an hour of work while the link is down, so that the clock brings the link back.
FWait AdvanceWhileLinkDown(UGameInstance* Game);
} // namespace VlCap24Reply
