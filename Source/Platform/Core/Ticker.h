#pragma once

// The core ticker: per-frame callbacks of the services, run by the frame loop on the game thread
// whatever world is loaded.
//
//   TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
//       FTickerDelegate::CreateUObject(this, &UVlMissionClock::TickClock));
//   ...
//   FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
//
// Callbacks run in registration order and return whether to keep ticking. One added during a tick
// first runs in the next tick; one removed during a tick does not run after its removal; one bound
// to an object that is gone is dropped.

#include "Platform/Core/Delegates.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Gets the seconds since its last run (the frame time for a ticker without delay); returns false
// to stop ticking.
using FTickerDelegate = TDelegate<bool(float)>;

class FTSTicker
{
public:
    using FDelegateHandle = ::FDelegateHandle;

    FTSTicker() = default;
    FTSTicker(const FTSTicker&) = delete;
    FTSTicker& operator=(const FTSTicker&) = delete;

    // The program's ticker, which the frame loop ticks. Tests Reset it between cases.
    static FTSTicker& GetCoreTicker();

    // DelaySeconds 0 runs the callback every tick with that tick's seconds. A positive delay runs
    // it once at least that long has passed since it was added or last ran (at most once a tick),
    // with the seconds since then. An unbound delegate is not added (invalid handle).
    FDelegateHandle AddTicker(FTickerDelegate Delegate, float DelaySeconds = 0.0f);

    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<bool, std::decay_t<F>&, float>>>
    FDelegateHandle AddTicker(F&& Callback, float DelaySeconds = 0.0f)
    {
        return AddTicker(FTickerDelegate::CreateLambda(std::forward<F>(Callback)), DelaySeconds);
    }

    // The name only helps a reader of the registering code; it changes nothing.
    template <typename F>
    FDelegateHandle AddTicker(const char* Name, float DelaySeconds, F&& Callback)
    {
        return AddTicker(FTickerDelegate::CreateLambda(std::forward<F>(Callback)), DelaySeconds);
    }

    // Safe inside a tick, also for the running callback itself. Unknown handles are ignored.
    void RemoveTicker(FDelegateHandle Handle);

    // Runs the due callbacks. A Tick started from inside a callback is ignored.
    void Tick(float DeltaSeconds);

    // Drops every callback and starts the time again at 0.
    void Reset();

    int32_t NumTickers() const;

    // Sum of the seconds of every tick so far.
    double GetCurrentTime() const { return CurrentTime; }

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        FTickerDelegate Delegate;
        float DelaySeconds = 0.0f;
        double LastRunTime = 0.0;
        bool bRemoved = false;
    };

    void Compact();

    std::vector<std::unique_ptr<FEntry>> Entries;
    double CurrentTime = 0.0;
    bool bTicking = false;
};
