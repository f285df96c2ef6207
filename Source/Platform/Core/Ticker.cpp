#include "Platform/Core/Ticker.h"

#include <algorithm>

FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker CoreTicker;
    return CoreTicker;
}

FDelegateHandle FTSTicker::AddTicker(FTickerDelegate Delegate, float DelaySeconds)
{
    if (!Delegate.IsBound())
    {
        return FDelegateHandle();
    }
    auto Entry = std::make_unique<FEntry>();
    Entry->Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
    Entry->Delegate = std::move(Delegate);
    Entry->DelaySeconds = std::max(0.0f, DelaySeconds);
    Entry->LastRunTime = CurrentTime;
    const FDelegateHandle Handle = Entry->Handle;
    Entries.push_back(std::move(Entry));
    return Handle;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
    if (!Handle.IsValid())
    {
        return;
    }
    for (std::unique_ptr<FEntry>& Entry : Entries)
    {
        if (Entry->Handle == Handle)
        {
            Entry->bRemoved = true;
        }
    }
    if (!bTicking)
    {
        Compact();
    }
}

void FTSTicker::Tick(float DeltaSeconds)
{
    if (bTicking)
    {
        return;
    }
    FObjectFrame::FDeferScope DeferDestruction;
    bTicking = true;
    CurrentTime += DeltaSeconds;
    // Entries are only marked while ticking, so indices stay put; callbacks added now sit beyond
    // Count and wait for the next tick.
    const size_t Count = Entries.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        FEntry& Entry = *Entries[Index];
        if (Entry.bRemoved)
        {
            continue;
        }
        if (!Entry.Delegate.IsBound())
        {
            Entry.bRemoved = true;
            continue;
        }
        float Seconds = DeltaSeconds;
        if (Entry.DelaySeconds > 0.0f)
        {
            const double Elapsed = CurrentTime - Entry.LastRunTime;
            if (Elapsed < Entry.DelaySeconds)
            {
                continue;
            }
            Seconds = static_cast<float>(Elapsed);
        }
        Entry.LastRunTime = CurrentTime;
        if (!Entry.Delegate.Execute(Seconds))
        {
            Entry.bRemoved = true;
        }
    }
    bTicking = false;
    Compact();
}

void FTSTicker::Reset()
{
    for (std::unique_ptr<FEntry>& Entry : Entries)
    {
        Entry->bRemoved = true;
    }
    CurrentTime = 0.0;
    if (!bTicking)
    {
        Compact();
    }
}

int32_t FTSTicker::NumTickers() const
{
    return static_cast<int32_t>(std::count_if(Entries.begin(), Entries.end(),
                                              [](const std::unique_ptr<FEntry>& Entry) { return !Entry->bRemoved; }));
}

void FTSTicker::Compact()
{
    std::erase_if(Entries, [](const std::unique_ptr<FEntry>& Entry) { return Entry->bRemoved; });
}
