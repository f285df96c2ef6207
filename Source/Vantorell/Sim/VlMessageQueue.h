#pragma once

// Messages waiting to leave, ordered by priority: lower rank first, then the earlier creation time,
// then the lower id. The queue keeps the order of pushing and picks the next item by a linear scan;
// it holds a handful of messages at a time.

#include <cstdint>
#include <string>
#include <vector>

struct FVlQueueItem
{
    int32_t Id = 0;
    uint8_t PriorityRank = 0; // lower leaves first
    double Time = 0.0;        // creation time, s; earlier leaves first
    std::string Label;        // carried along, never compared
};

struct FVlMessageQueue
{
    std::vector<FVlQueueItem> Items; // in the order of pushing

    void Push(const FVlQueueItem& Item);
    // Index of the item that leaves next, -1 when empty.
    int32_t FindNext() const;
    // Copies the next item; false (and OutItem untouched) when empty.
    bool Peek(FVlQueueItem& OutItem) const;
    // As Peek, then removes the item, keeping the order of the others.
    bool Pop(FVlQueueItem& OutItem);
};
