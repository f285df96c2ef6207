#include "Platform/Render/ScreenshotRequest.h"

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
} // namespace

void FScreenshotRequest::RequestScreenshot(const std::string& Path, bool bShowUI)
{
    Pending() = {Path, bShowUI};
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
