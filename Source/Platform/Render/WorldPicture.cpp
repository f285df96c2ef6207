/*
 * Feeds a viewport from whichever world is current. The viewport calls Provide through the hook
 * set in Attach, and Provide keeps one feed, replacing it when the world changes or dies.
 */
#include "Platform/Render/WorldPicture.h"

#include "Platform/Render/Viewport.h"
#include "Platform/World/World.h"

FVlWorldPicture::~FVlWorldPicture()
{
    Detach();
}

void FVlWorldPicture::Attach(FVlViewport& InViewport, std::function<UWorld*()> InCurrentWorld)
{
    Detach();
    Viewport = &InViewport;
    CurrentWorld = std::move(InCurrentWorld);
    // The hook captures this object, so Detach has to clear it before the object goes.
    Viewport->SetSceneSource([this](FVlSceneView& OutView) { return Provide(OutView); });
}

void FVlWorldPicture::Detach()
{
    if (Viewport)
    {
        Viewport->SetSceneSource({});
        Viewport = nullptr;
    }
    if (Feed && !FeedWorld.IsValid())
    {
        // The world is gone and took its listener list with it.
        Feed->Abandon();
    }
    Feed.reset();
    CurrentWorld = nullptr;
}

FVlRenderScene* FVlWorldPicture::Provide(FVlSceneView& OutView)
{
    UWorld* World = CurrentWorld ? CurrentWorld() : nullptr;
    // Validity is tested besides the address, since a new world may reuse a dead one's.
    if (Feed && (!FeedWorld.IsValid() || FeedWorld.Get() != World))
    {
        if (!FeedWorld.IsValid())
        {
            Feed->Abandon();
        }
        Feed.reset();
    }
    if (!World)
    {
        return nullptr;
    }
    if (!Feed)
    {
        Feed = std::make_unique<FVlWorldRenderFeed>(*World);
        FeedWorld = World;
    }
    return Feed->Update(OutView);
}
