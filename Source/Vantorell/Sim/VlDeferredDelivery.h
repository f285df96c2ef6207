#pragma once

// Messages in flight between Mars and the Earth: each arrives one light delay after it leaves, and a
// send that falls inside a blackout waits for the blackout to end.

#include "Vantorell/Sim/VlMessageQueue.h"

#include <vector>

struct FVlInFlightItem : FVlQueueItem
{
    double ArrivesAt = 0.0; // s
};

struct FVlDeferredDelivery
{
    std::vector<FVlInFlightItem> InFlight; // in the order they were sent

    // Puts an item in flight and returns its arrival time. A send inside [BlackoutStart, BlackoutEnd)
    // leaves at BlackoutEnd; a blackout whose start is not before its end is no blackout.
    double Send(const FVlQueueItem& Item, double SendTime, double OneWayDelaySeconds, double BlackoutStart,
                double BlackoutEnd);

    // Takes out every item that has arrived by Now, earliest arrival first (equal arrivals in no fixed
    // order); the others stay in flight in their order.
    std::vector<FVlQueueItem> CollectArrived(double Now);
};
