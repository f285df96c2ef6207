#pragma once

// A request to save the next rendered frame as a PNG at an exact path (no suffix is added), with or
// without the interface drawn over the world. One request at a time: a new one replaces one still
// pending. The viewport takes the request after it renders a frame; it is pending until then, and a
// frame that cannot be saved is logged and ends the request all the same, so no caller waits forever.
// A request made while no viewport can draw ends at once with its warning.
//
// A request is written in one of two ways. Now: the file is on disk (or has failed) before the
// frame ends, for callers that look at it straight away. Background: the frame is handed to worker
// threads and the frame loop goes on, for filming, where encoding would otherwise set the pace.
// Every background request ends in exactly one outcome (written or not), reported by whoever
// served it; the requester collects them with TakeOutcomes and may wait for the writes in flight.
//
// Game thread only, except ReportOutcome (any thread) and the waits on it.

#include <cstdint>
#include <string>
#include <vector>

enum class EVlScreenshotWrite : uint8_t
{
    Now,
    Background,
};

struct FVlScreenshotOutcome
{
    std::string Path;
    bool bWritten = false;
};

class FScreenshotRequest
{
public:
    // An empty path cancels a pending request.
    static void RequestScreenshot(const std::string& Path, bool bShowUI, EVlScreenshotWrite Write = EVlScreenshotWrite::Now);
    static bool IsScreenshotRequested();
    static const std::string& GetFilename();
    static bool ShouldShowUI();

    // For the viewport: moves the pending request out (false when there is none).
    static bool TakeRequest(std::string& OutPath, bool& bOutShowUI, EVlScreenshotWrite& OutWrite);
    static bool TakeRequest(std::string& OutPath, bool& bOutShowUI);
    // Drops any pending request, the outcomes not yet taken and the count of writes in flight
    // (tests, shutdown).
    static void Reset();

    // For whoever serves a background request, on any thread: its file is on disk, or will not be.
    static void ReportOutcome(const std::string& Path, bool bWritten);
    // The outcomes reported since the last call, in the order they were reported.
    static std::vector<FVlScreenshotOutcome> TakeOutcomes();
    // Background requests asked for whose outcome is not reported yet (a pending one included).
    static int32_t GetWritesInFlight();
    // Blocks until at most AtMost background writes are in flight or TimeoutSeconds of wall-clock
    // time have passed; true when the count was reached.
    static bool WaitForWritesInFlight(int32_t AtMost, double TimeoutSeconds);

    // For the viewport: whether a viewport that draws pixels is open.
    static void SetDrawingViewportOpen(bool bOpen);
    // Whether a request can be served at all: false without a viewport that draws (no OpenGL).
    static bool IsDrawingViewportOpen();
};
