/*
 * Keeps sent messages in one vector, each stamped with its arrival time; CollectArrived removes
 * what is due by the caller's clock, so Send and CollectArrived must be given times on the same
 * scale.
 */
#include "Vantorell/Sim/VlDeferredDelivery.h"

#include <algorithm>

double FVlDeferredDelivery::Send(const FVlQueueItem& Item, double SendTime, double OneWayDelaySeconds,
                                 double BlackoutStart, double BlackoutEnd)
{
    double LeavesAt = SendTime;
    if (BlackoutStart < BlackoutEnd && BlackoutStart <= SendTime && SendTime < BlackoutEnd)
    {
        // With a delay of 780, a send at 150 in a blackout from 100 to 200 arrives at 980.
        LeavesAt = BlackoutEnd;
    }
    FVlInFlightItem Flying;
    static_cast<FVlQueueItem&>(Flying) = Item;
    Flying.ArrivesAt = LeavesAt + OneWayDelaySeconds;
    InFlight.push_back(Flying);
    return Flying.ArrivesAt;
}

std::vector<FVlQueueItem> FVlDeferredDelivery::CollectArrived(double Now)
{
    std::vector<FVlInFlightItem> Arrived;
    // Walking backwards means an erase shifts only entries already visited, so none is skipped.
    for (size_t Index = InFlight.size(); Index-- > 0;)
    {
        if (InFlight[Index].ArrivesAt <= Now)
        {
            Arrived.push_back(std::move(InFlight[Index]));
            InFlight.erase(InFlight.begin() + static_cast<std::ptrdiff_t>(Index));
        }
    }
    std::stable_sort(Arrived.begin(), Arrived.end(),
                     [](const FVlInFlightItem& A, const FVlInFlightItem& B) { return A.ArrivesAt < B.ArrivesAt; });

    std::vector<FVlQueueItem> Delivered;
    Delivered.reserve(Arrived.size());
    for (FVlInFlightItem& Item : Arrived)
    {
        Delivered.push_back(std::move(static_cast<FVlQueueItem&>(Item)));
    }
    return Delivered;
}
