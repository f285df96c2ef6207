/*
 * Stores waiting items and finds the next to leave by comparing each with the best so far. Peek
 * and Pop both take that choice from FindNext, so they agree while the queue is unchanged.
 */
#include "Vantorell/Sim/VlMessageQueue.h"

#include <utility>

namespace
{
bool LeavesBefore(const FVlQueueItem& A, const FVlQueueItem& B)
{
    if (A.PriorityRank != B.PriorityRank)
    {
        return A.PriorityRank < B.PriorityRank;
    }
    if (A.Time != B.Time)
    {
        return A.Time < B.Time;
    }
    return A.Id < B.Id;
}
} // namespace

void FVlMessageQueue::Push(const FVlQueueItem& Item)
{
    Items.push_back(Item);
}

int32_t FVlMessageQueue::FindNext() const
{
    if (Items.empty())
    {
        return -1;
    }
    int32_t Best = 0;
    for (int32_t Index = 1; Index < static_cast<int32_t>(Items.size()); ++Index)
    {
        if (LeavesBefore(Items[Index], Items[Best]))
        {
            Best = Index;
        }
    }
    return Best;
}

bool FVlMessageQueue::Peek(FVlQueueItem& OutItem) const
{
    const int32_t Next = FindNext();
    if (Next < 0)
    {
        return false;
    }
    OutItem = Items[Next];
    return true;
}

bool FVlMessageQueue::Pop(FVlQueueItem& OutItem)
{
    const int32_t Next = FindNext();
    if (Next < 0)
    {
        return false;
    }
    // Moved out before the erase, which removes this element and shifts the later ones down, so an
    // index found earlier may no longer fit.
    OutItem = std::move(Items[Next]);
    Items.erase(Items.begin() + Next);
    return true;
}
