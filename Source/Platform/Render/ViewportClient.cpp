#include "Platform/Render/ViewportClient.h"

#include "Platform/Core/FrameLoop.h"

namespace
{
FVlViewportClient* OpenClient = nullptr;
} // namespace

FVlViewportClient::FVlViewportClient()
    : Script(Input)
{
}

FVlViewportClient::~FVlViewportClient()
{
    Close();
}

FVlViewportClient* FVlViewportClient::Get()
{
    return OpenClient;
}

EVlViewportKind FVlViewportClient::Open(FFrameLoop& InLoop, const FVlViewport::FOptions& Options)
{
    Close();
    const EVlViewportKind Kind = Viewport.Open(Options);
    Loop = &InLoop;
    InputHook = Loop->AddStageCallback(EVlFrameStage::Input, [this](float) { HandleInputStage(); });
    RenderHook = Loop->AddStageCallback(EVlFrameStage::Render, [this](float DeltaSeconds) { HandleRenderStage(DeltaSeconds); });
    OpenClient = this;
    return Kind;
}

void FVlViewportClient::Close()
{
    if (Loop)
    {
        Loop->RemoveStageCallback(InputHook);
        Loop->RemoveStageCallback(RenderHook);
        Loop = nullptr;
    }
    Viewport.Close();
    if (OpenClient == this)
    {
        OpenClient = nullptr;
    }
}

void FVlViewportClient::HandleInputStage()
{
    Input.BeginFrame();
    // Events first: a resize they carry sizes this frame's element lists.
    Viewport.PumpEvents(Input);
    Viewport.BeginFrame();
    Script.RunFrame(Loop->GetFrameCount());
    if (Input.IsQuitRequested() && !Loop->IsExitRequested())
    {
        Loop->RequestExit(0);
    }
}

void FVlViewportClient::HandleRenderStage(float DeltaSeconds)
{
    Viewport.EndFrame(DeltaSeconds);
}
