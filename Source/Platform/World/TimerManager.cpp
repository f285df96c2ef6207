#include "Platform/World/TimerManager.h"

#include <algorithm>

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, FTimerDelegate Delegate, float RateSeconds, bool bLoop,
                             float FirstDelaySeconds)
{
    ClearTimer(InOutHandle);
    if (RateSeconds <= 0.0f || !Delegate.IsBound())
    {
        return;
    }
    auto Entry = std::make_unique<FEntry>();
    Entry->Id = NextId++;
    Entry->Delegate = std::move(Delegate);
    Entry->Rate = RateSeconds;
    Entry->bLoop = bLoop;
    Entry->ExpireTime = Time + (FirstDelaySeconds >= 0.0f ? FirstDelaySeconds : RateSeconds);
    Entry->bAddedDuringTick = bTicking;
    InOutHandle.Id = Entry->Id;
    Entries.push_back(std::move(Entry));
}

FTimerHandle FTimerManager::SetTimerForNextTick(FTimerDelegate Delegate)
{
    FTimerHandle Handle;
    if (!Delegate.IsBound())
    {
        return Handle;
    }
    auto Entry = std::make_unique<FEntry>();
    Entry->Id = NextId++;
    Entry->Delegate = std::move(Delegate);
    Entry->ExpireTime = Time;
    Entry->bAddedDuringTick = bTicking;
    Handle.Id = Entry->Id;
    Entries.push_back(std::move(Entry));
    return Handle;
}

FTimerManager::FEntry* FTimerManager::Find(const FTimerHandle& Handle)
{
    if (!Handle.IsValid())
    {
        return nullptr;
    }
    for (const std::unique_ptr<FEntry>& Entry : Entries)
    {
        if (Entry->Id == Handle.Id && !Entry->bRemoved)
        {
            return Entry.get();
        }
    }
    return nullptr;
}

const FTimerManager::FEntry* FTimerManager::Find(const FTimerHandle& Handle) const
{
    return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (FEntry* Entry = Find(InOutHandle))
    {
        Entry->bRemoved = true;
    }
    InOutHandle.Invalidate();
    Compact();
}

void FTimerManager::ClearAllTimersForObject(const UObject* Object)
{
    for (const std::unique_ptr<FEntry>& Entry : Entries)
    {
        if (Entry->Delegate.IsBoundToObject(Object))
        {
            Entry->bRemoved = true;
        }
    }
    Compact();
}

void FTimerManager::ClearAllTimers()
{
    for (const std::unique_ptr<FEntry>& Entry : Entries)
    {
        Entry->bRemoved = true;
    }
    Compact();
}

bool FTimerManager::IsTimerActive(const FTimerHandle& Handle) const
{
    const FEntry* Entry = Find(Handle);
    return Entry != nullptr && Entry->Delegate.IsBound();
}

float FTimerManager::GetTimerRemaining(const FTimerHandle& Handle) const
{
    const FEntry* Entry = Find(Handle);
    if (Entry == nullptr || !Entry->Delegate.IsBound())
    {
        return -1.0f;
    }
    return static_cast<float>(std::max(0.0, Entry->ExpireTime - Time));
}

int32_t FTimerManager::NumActiveTimers() const
{
    return static_cast<int32_t>(std::count_if(Entries.begin(), Entries.end(), [](const std::unique_ptr<FEntry>& Entry) {
        return !Entry->bRemoved && Entry->Delegate.IsBound();
    }));
}

void FTimerManager::Tick(float DeltaSeconds)
{
    if (bTicking)
    {
        return;
    }
    bTicking = true;
    Time += std::max(0.0f, DeltaSeconds);
    for (;;)
    {
        // The earliest due run; on equal times the timer set first.
        FEntry* Next = nullptr;
        for (const std::unique_ptr<FEntry>& Entry : Entries)
        {
            if (Entry->bRemoved || Entry->bAddedDuringTick || Entry->ExpireTime > Time)
            {
                continue;
            }
            if (Next == nullptr || Entry->ExpireTime < Next->ExpireTime)
            {
                Next = Entry.get();
            }
        }
        if (Next == nullptr)
        {
            break;
        }
        if (!Next->Delegate.IsBound())
        {
            Next->bRemoved = true;
            continue;
        }
        if (Next->bLoop)
        {
            Next->ExpireTime += Next->Rate;
        }
        else
        {
            Next->bRemoved = true;
        }
        // Execute keeps the callable alive even if the callback replaces or clears this timer.
        Next->Delegate.Execute();
    }
    for (const std::unique_ptr<FEntry>& Entry : Entries)
    {
        Entry->bAddedDuringTick = false;
    }
    bTicking = false;
    Compact();
}

void FTimerManager::Compact()
{
    if (bTicking)
    {
        return;
    }
    std::erase_if(Entries, [](const std::unique_ptr<FEntry>& Entry) { return Entry->bRemoved; });
}
