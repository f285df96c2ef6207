#pragma once

// A request to save the next rendered frame as a PNG at an exact path (no suffix is added), with or
// without the interface drawn over the world. One request at a time: a new one replaces one still
// pending. The viewport takes the request after it renders a frame; it is pending until then, and a
// frame that cannot be saved is logged and ends the request all the same, so no caller waits forever.
// A request made while no viewport can draw ends at once with its warning.
// Game thread only.

#include <string>

class FScreenshotRequest
{
public:
    // An empty path cancels a pending request.
    static void RequestScreenshot(const std::string& Path, bool bShowUI);
    static bool IsScreenshotRequested();
    static const std::string& GetFilename();
    static bool ShouldShowUI();

    // For the viewport: moves the pending request out (false when there is none).
    static bool TakeRequest(std::string& OutPath, bool& bOutShowUI);
    // Drops any pending request (tests, shutdown).
    static void Reset();

    // For the viewport: whether a viewport that draws pixels is open.
    static void SetDrawingViewportOpen(bool bOpen);
};
