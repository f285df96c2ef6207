#pragma once

// What filming changes outside its world (screenshot requests and their writes in flight, the
// machine's clock pinned by the test, the fixed frame step, the on-screen message switches), put
// back for the next test.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Render/ScreenshotRequest.h"

inline void VlResetAfterFilming()
{
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
    FPlatformTime::ClearManualSeconds();
    FFrameLoop::Get().Reset();
    GAreScreenMessagesEnabled = true;
    GEngine->bEnableOnScreenDebugMessages = true;
    FCommandLine::Set("");
}
