#include "Vantorell/Data/VlDonkiUpdateState.h"

#include <utility>

void FVlDonkiUpdateState::FinishOne()
{
    if (Pending <= 0)
    {
        return;
    }
    if (--Pending > 0 || !OnComplete)
    {
        return;
    }
    // Moved out first: the callback may drop the last reference to this state.
    TUniqueFunction<void(int32_t)> Callback = std::move(OnComplete);
    Callback(Saved);
}
