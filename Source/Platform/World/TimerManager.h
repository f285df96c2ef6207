#pragma once

// Timers of one world: callbacks after a delay, once or looping. They run in the frame loop's timer
// stage on the world's game time, so they stop while the world is paused, and they end with the
// world that owns them.
//
//   GetWorld()->GetTimerManager().SetTimer(SkyTimer, this, &AVlGameMode::UpdateSky, 0.5f, true);
//   GetWorld()->GetTimerManager().ClearTimer(SkyTimer);
//
// A timer bound to an object is dropped once the object is gone.

#include "Platform/Core/Delegates.h"

#include <cstdint>
#include <memory>
#include <vector>

using FTimerDelegate = TDelegate<void()>;

// Names one timer; invalid until a timer is set through it, and again once it is cleared.
class FTimerHandle
{
public:
    bool IsValid() const { return Id != 0; }
    void Invalidate() { Id = 0; }
    bool operator==(const FTimerHandle& Other) const { return Id == Other.Id; }

private:
    friend class FTimerManager;
    uint64_t Id = 0;
};

class FTimerManager
{
public:
    FTimerManager() = default;
    FTimerManager(const FTimerManager&) = delete;
    FTimerManager& operator=(const FTimerManager&) = delete;

    // Runs Delegate RateSeconds from now (FirstDelaySeconds instead, for the first run, when it is 0
    // or more), then every RateSeconds when bLoop. A timer already set through InOutHandle is
    // replaced. A rate of 0 or less, or an unbound delegate, only clears the handle's timer.
    void SetTimer(FTimerHandle& InOutHandle, FTimerDelegate Delegate, float RateSeconds, bool bLoop,
                  float FirstDelaySeconds = -1.0f);

    template <typename UserClass>
    void SetTimer(FTimerHandle& InOutHandle, UserClass* Object, void (UserClass::*Method)(), float RateSeconds,
                  bool bLoop, float FirstDelaySeconds = -1.0f)
    {
        SetTimer(InOutHandle, FTimerDelegate::CreateUObject(Object, Method), RateSeconds, bLoop, FirstDelaySeconds);
    }

    // Runs Delegate in the next timer stage.
    FTimerHandle SetTimerForNextTick(FTimerDelegate Delegate);

    // Stops the timer and invalidates the handle; safe inside the timer's own callback.
    void ClearTimer(FTimerHandle& InOutHandle);
    // Stops every timer bound to Object.
    void ClearAllTimersForObject(const UObject* Object);
    void ClearAllTimers();

    bool IsTimerActive(const FTimerHandle& Handle) const;
    // Seconds until the next run; -1 for a timer that is not active.
    float GetTimerRemaining(const FTimerHandle& Handle) const;
    int32_t NumActiveTimers() const;

    // Advances the timers' time and runs every run that falls due, in time order (a looping timer
    // runs once for each period that passed). A timer set during this call first runs in a later one.
    void Tick(float DeltaSeconds);

    double GetTime() const { return Time; }

private:
    struct FEntry
    {
        uint64_t Id = 0;
        FTimerDelegate Delegate;
        double ExpireTime = 0.0;
        double Rate = 0.0;
        bool bLoop = false;
        bool bRemoved = false;
        // Set while Tick runs for entries added by its callbacks.
        bool bAddedDuringTick = false;
    };

    FEntry* Find(const FTimerHandle& Handle);
    const FEntry* Find(const FTimerHandle& Handle) const;
    void Compact();

    // Held by pointer so that callbacks adding timers do not move the entry that is running.
    std::vector<std::unique_ptr<FEntry>> Entries;
    uint64_t NextId = 1;
    double Time = 0.0;
    bool bTicking = false;
};
