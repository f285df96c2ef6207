#pragma once

// What the requests of one network update share: how many are still out, how many answers were
// cached, and whom to tell at the end. Each pending request holds it through a shared pointer, so
// the update outlives the source and the service that started it.

#include "Platform/Core/Delegates.h"

#include <cstdint>

struct FVlDonkiUpdateState
{
    int32_t Pending = 0;
    int32_t Saved = 0;
    // Receives Saved once the last request has finished.
    TUniqueFunction<void(int32_t)> OnComplete;

    // Counts one request as finished; the last one calls OnComplete (at most once).
    void FinishOne();
};
