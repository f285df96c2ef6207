#include "Platform/Render/ScreenshotRequest.h"

#include "Platform/Render/RenderLog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
struct FPending
{
    std::string Path;
    bool bShowUI = false;
    EVlScreenshotWrite Write = EVlScreenshotWrite::Now;
};

FPending& Pending()
{
    static FPending Request;
    return Request;
}

bool bDrawingViewportOpen = false;

// What the background writers report, shared with the game thread.
struct FOutcomes
{
    std::mutex Mutex;
    std::condition_variable Reported;
    std::vector<FVlScreenshotOutcome> Unread;
    int32_t InFlight = 0;
};

FOutcomes& Outcomes()
{
    static FOutcomes Shared;
    return Shared;
}

void AddInFlight()
{
    std::lock_guard Lock(Outcomes().Mutex);
    ++Outcomes().InFlight;
}
} // namespace

void FScreenshotRequest::RequestScreenshot(const std::string& Path, bool bShowUI, EVlScreenshotWrite Write)
{
    // A background request that is replaced before a viewport took it will never be written.
    if (IsScreenshotRequested() && Pending().Write == EVlScreenshotWrite::Background)
    {
        ReportOutcome(Pending().Path, false);
    }
    if (!Path.empty() && !bDrawingViewportOpen)
    {
        UE_LOG(LogRender, Warning, "Render: no pixels to save as %s (nothing is drawn)", Path.c_str());
        Pending() = {};
        if (Write == EVlScreenshotWrite::Background)
        {
            AddInFlight();
            ReportOutcome(Path, false);
        }
        return;
    }
    Pending() = {Path, bShowUI, Write};
    if (!Path.empty() && Write == EVlScreenshotWrite::Background)
    {
        AddInFlight();
    }
}

void FScreenshotRequest::SetDrawingViewportOpen(bool bOpen)
{
    bDrawingViewportOpen = bOpen;
}

bool FScreenshotRequest::IsDrawingViewportOpen()
{
    return bDrawingViewportOpen;
}

bool FScreenshotRequest::IsScreenshotRequested()
{
    return !Pending().Path.empty();
}

const std::string& FScreenshotRequest::GetFilename()
{
    return Pending().Path;
}

bool FScreenshotRequest::ShouldShowUI()
{
    return Pending().bShowUI;
}

bool FScreenshotRequest::TakeRequest(std::string& OutPath, bool& bOutShowUI, EVlScreenshotWrite& OutWrite)
{
    if (!IsScreenshotRequested())
    {
        return false;
    }
    OutPath = std::move(Pending().Path);
    bOutShowUI = Pending().bShowUI;
    OutWrite = Pending().Write;
    Pending() = {};
    return true;
}

bool FScreenshotRequest::TakeRequest(std::string& OutPath, bool& bOutShowUI)
{
    EVlScreenshotWrite Ignored = EVlScreenshotWrite::Now;
    return TakeRequest(OutPath, bOutShowUI, Ignored);
}

void FScreenshotRequest::Reset()
{
    Pending() = {};
    std::lock_guard Lock(Outcomes().Mutex);
    Outcomes().Unread.clear();
    Outcomes().InFlight = 0;
}

void FScreenshotRequest::ReportOutcome(const std::string& Path, bool bWritten)
{
    {
        std::lock_guard Lock(Outcomes().Mutex);
        Outcomes().Unread.push_back({Path, bWritten});
        // After a Reset a late report has nothing left to end.
        Outcomes().InFlight = Outcomes().InFlight > 0 ? Outcomes().InFlight - 1 : 0;
    }
    Outcomes().Reported.notify_all();
}

std::vector<FVlScreenshotOutcome> FScreenshotRequest::TakeOutcomes()
{
    std::lock_guard Lock(Outcomes().Mutex);
    std::vector<FVlScreenshotOutcome> Taken;
    Taken.swap(Outcomes().Unread);
    return Taken;
}

int32_t FScreenshotRequest::GetWritesInFlight()
{
    std::lock_guard Lock(Outcomes().Mutex);
    return Outcomes().InFlight;
}

bool FScreenshotRequest::WaitForWritesInFlight(int32_t AtMost, double TimeoutSeconds)
{
    std::unique_lock Lock(Outcomes().Mutex);
    return Outcomes().Reported.wait_for(Lock, std::chrono::duration<double>(std::max(TimeoutSeconds, 0.0)),
                                        [AtMost] { return Outcomes().InFlight <= AtMost; });
}
