/*
 * Checks a delivery queue in which a message sent now becomes readable one signal delay later.
 * Send works out the arrival time, returns it and leaves the item in InFlight; CollectArrived
 * takes the current time, removes what is due and returns it. A blackout window passed to Send
 * holds the departure back, not the arrival. Tests that need a fresh queue build their own.
 */
#include "Vantorell/Sim/VlDeferredDelivery.h"

#include <gtest/gtest.h>

namespace
{
// Only the Id differs between items, so a test can tell by it which one came back.
FVlQueueItem Item(int32_t Id)
{
    return FVlQueueItem{Id, 1, 0.0, "informe"};
}

TEST(VlDeferredDelivery, ArrivesOneDelayLaterAndWaitsOutTheBlackout)
{
    FVlDeferredDelivery Delivery;
    EXPECT_EQ(Delivery.Send(Item(1), 100.0, 783.0, 0.0, 0.0), 883.0);
    EXPECT_TRUE(Delivery.CollectArrived(500.0).empty());
    // Sent at 1500, inside the blackout from 1000 to 2000, the item leaves at 2000 and arrives at
    // 2000 + 783 = 2783.
    EXPECT_EQ(Delivery.Send(Item(2), 1500.0, 783.0, 1000.0, 2000.0), 2783.0);

    const std::vector<FVlQueueItem> First = Delivery.CollectArrived(900.0);
    ASSERT_EQ(First.size(), 1u);
    EXPECT_EQ(First[0].Id, 1);
    EXPECT_EQ(First[0].Label, "informe");
    EXPECT_EQ(Delivery.InFlight.size(), 1u);

    const std::vector<FVlQueueItem> Second = Delivery.CollectArrived(2800.0);
    ASSERT_EQ(Second.size(), 1u);
    EXPECT_EQ(Second[0].Id, 2);
    EXPECT_TRUE(Delivery.InFlight.empty());
}

// The blackout holds its start but not its end, so a message sent at 2000 leaves at once. A window
// whose end is not after its start holds nothing, which lets the other tests pass 0 and 0 for no
// blackout.
TEST(VlDeferredDelivery, BlackoutEdges)
{
    struct FCase
    {
        const char* Why;
        double SendTime, Start, End, ExpectedArrival;
    };
    const FCase Cases[] = {
        {"sent as the blackout starts waits", 1000.0, 1000.0, 2000.0, 2010.0},
        {"sent as the blackout ends goes at once", 2000.0, 1000.0, 2000.0, 2010.0},
        {"sent before the blackout goes at once", 999.0, 1000.0, 2000.0, 1009.0},
        {"a blackout ending before it starts is none", 1500.0, 2000.0, 1000.0, 1510.0},
        {"an empty blackout is none", 1000.0, 1000.0, 1000.0, 1010.0},
    };
    for (const FCase& Case : Cases)
    {
        FVlDeferredDelivery Delivery;
        EXPECT_EQ(Delivery.Send(Item(1), Case.SendTime, 10.0, Case.Start, Case.End), Case.ExpectedArrival) << Case.Why;
    }
}

// Items come out by arrival time, 100, 200, 300, although they were sent as 1, 2, 3, 4, 5. Those
// left behind keep their sending order: item 2, due at 900, stays ahead of item 4, due at 800, so
// InFlight must not be taken as sorted by arrival.
TEST(VlDeferredDelivery, CollectsEarliestArrivalFirstAndKeepsTheRestInOrder)
{
    FVlDeferredDelivery Delivery;
    Delivery.Send(Item(1), 0.0, 300.0, 0.0, 0.0);
    Delivery.Send(Item(2), 0.0, 900.0, 0.0, 0.0);
    Delivery.Send(Item(3), 0.0, 100.0, 0.0, 0.0);
    Delivery.Send(Item(4), 0.0, 800.0, 0.0, 0.0);
    Delivery.Send(Item(5), 0.0, 200.0, 0.0, 0.0);

    const std::vector<FVlQueueItem> Arrived = Delivery.CollectArrived(300.0); // arrival exactly now counts
    ASSERT_EQ(Arrived.size(), 3u);
    EXPECT_EQ(Arrived[0].Id, 3);
    EXPECT_EQ(Arrived[1].Id, 5);
    EXPECT_EQ(Arrived[2].Id, 1);
    ASSERT_EQ(Delivery.InFlight.size(), 2u);
    EXPECT_EQ(Delivery.InFlight[0].Id, 2);
    EXPECT_EQ(Delivery.InFlight[1].Id, 4);
    EXPECT_EQ(Delivery.InFlight[1].ArrivesAt, 800.0);
}
} // namespace
