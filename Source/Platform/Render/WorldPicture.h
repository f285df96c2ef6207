#pragma once

// Shows the program's current world in a viewport: the world's render feed is made when a world
// appears and dropped when it goes (travel, end of play), and the viewport asks it for the scene
// and the view at every frame it draws.
//
//   FVlWorldPicture Picture;
//   Picture.Attach(Viewport.GetViewport(), [&Host] { return Host.GetWorld(); });
//   ... frame loop ...
//   Picture.Detach();

#include "Platform/Core/Object.h"
#include "Platform/Render/WorldRenderFeed.h"

#include <functional>
#include <memory>

class FVlViewport;
class UWorld;

class FVlWorldPicture
{
public:
    FVlWorldPicture() = default;
    ~FVlWorldPicture();
    FVlWorldPicture(const FVlWorldPicture&) = delete;
    FVlWorldPicture& operator=(const FVlWorldPicture&) = delete;

    // CurrentWorld gives the world to show now, or null.
    void Attach(FVlViewport& Viewport, std::function<UWorld*()> CurrentWorld);
    void Detach();
    // The feed of the world shown last; null before the first drawn frame or without a world.
    FVlWorldRenderFeed* GetFeed() { return Feed.get(); }

private:
    FVlRenderScene* Provide(FVlSceneView& OutView);

    FVlViewport* Viewport = nullptr;
    std::function<UWorld*()> CurrentWorld;
    std::unique_ptr<FVlWorldRenderFeed> Feed;
    TWeakObjectPtr<UWorld> FeedWorld;
};
