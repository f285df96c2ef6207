/*
 * Checks the order in which queued messages leave: lowest rank first, then earliest time, then
 * lowest id. Items are pushed in mixed order and read back through Pop or Peek, which report
 * success and fill a caller's record. The tests also look at Items directly to see what stays
 * behind.
 */
#include "Vantorell/Sim/VlMessageQueue.h"

#include <gtest/gtest.h>

namespace
{
FVlQueueItem Item(int32_t Id, uint8_t Rank, double Time)
{
    return FVlQueueItem{Id, Rank, Time, "mensaje " + std::to_string(Id)};
}

TEST(VlMessageQueue, LeavesByRankThenTimeThenId)
{
    FVlMessageQueue Queue;
    Queue.Push(Item(1, 4, 0.0));
    Queue.Push(Item(2, 3, 1.0));
    Queue.Push(Item(3, 2, 5.0));
    Queue.Push(Item(4, 2, 2.0));
    Queue.Push(Item(5, 1, 9.0));
    Queue.Push(Item(6, 3, 0.5));
    std::vector<int32_t> Order;
    FVlQueueItem Out;
    while (Queue.Pop(Out))
    {
        Order.push_back(Out.Id);
        EXPECT_EQ(Out.Label, "mensaje " + std::to_string(Out.Id));
    }
    // Ids 4 and 3 share rank 2, so time 2.0 leaves before 5.0 although id 3 was pushed first.
    EXPECT_EQ(Order, (std::vector<int32_t>{5, 4, 3, 6, 2, 1}));
    EXPECT_FALSE(Queue.Pop(Out));
}

TEST(VlMessageQueue, EqualRankAndTimeLeaveByLowerId)
{
    FVlQueueItem Out;
    FVlMessageQueue Queue;
    Queue.Push(Item(9, 2, 1.0));
    Queue.Push(Item(3, 2, 1.0));
    Queue.Push(Item(7, 2, 1.0));
    // FindNext returns an index into Items, not an id; id 3 sits at index 1.
    EXPECT_EQ(Queue.FindNext(), 1);
    ASSERT_TRUE(Queue.Pop(Out));
    EXPECT_EQ(Out.Id, 3);
    // The others keep their order.
    ASSERT_EQ(Queue.Items.size(), 2u);
    EXPECT_EQ(Queue.Items[0].Id, 9);
    EXPECT_EQ(Queue.Items[1].Id, 7);
}

TEST(VlMessageQueue, PeekLeavesTheQueueAndEmptyLeavesTheOutRecord)
{
    FVlMessageQueue Queue;
    FVlQueueItem Out = Item(42, 0, 0.0);
    EXPECT_EQ(Queue.FindNext(), -1);
    EXPECT_FALSE(Queue.Peek(Out));
    EXPECT_FALSE(Queue.Pop(Out));
    // The old record survives a failed call, so callers must test the return value before using
    // it.
    EXPECT_EQ(Out.Id, 42);

    Queue.Push(Item(1, 1, 0.0));
    ASSERT_TRUE(Queue.Peek(Out));
    EXPECT_EQ(Out.Id, 1);
    EXPECT_EQ(Queue.Items.size(), 1u);
}
} // namespace
