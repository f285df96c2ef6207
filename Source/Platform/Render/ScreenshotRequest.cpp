#include "Platform/Render/ScreenshotRequest.h"

#include "Platform/Render/RenderLog.h"

namespace
{
struct FPending
{
    std::string Path;
    bool bShowUI = false;
};

FPending& Pending()
{
    static FPending Request;
    return Request;
}

bool bDrawingViewportOpen = false;
} // namespace

void FScreenshotRequest::RequestScreenshot(const std::string& Path, bool bShowUI)
{
    if (!Path.empty() && !bDrawingViewportOpen)
    {
        UE_LOG(LogRender, Warning, "Render: no pixels to save as %s (nothing is drawn)", Path.c_str());
        Pending() = {};
        return;
    }
    Pending() = {Path, bShowUI};
}

void FScreenshotRequest::SetDrawingViewportOpen(bool bOpen)
{
    bDrawingViewportOpen = bOpen;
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

bool FScreenshotRequest::TakeRequest(std::string& OutPath, bool& bOutShowUI)
{
    if (!IsScreenshotRequested())
    {
        return false;
    }
    OutPath = std::move(Pending().Path);
    bOutShowUI = Pending().bShowUI;
    Pending() = {};
    return true;
}

void FScreenshotRequest::Reset()
{
    Pending() = {};
}
