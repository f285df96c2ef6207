#pragma once

// The interface layers over the game view: widgets added at a z-order fill the whole viewport,
// higher z-orders above lower ones (equal ones in the order added).

#include "Platform/Core/Vector2D.h"
#include "Platform/UI/Geometry.h"

#include <cstdint>
#include <memory>

class SOverlay;
class SWidget;

class FVlGameViewport
{
public:
    FVlGameViewport();
    ~FVlGameViewport();
    FVlGameViewport(const FVlGameViewport&) = delete;
    FVlGameViewport& operator=(const FVlGameViewport&) = delete;

    // Adding a widget already in the viewport moves it to ZOrder.
    void AddViewportWidgetContent(const std::shared_ptr<SWidget>& Widget, int32_t ZOrder = 0);
    // False when Widget was not in the viewport.
    bool RemoveViewportWidgetContent(const std::shared_ptr<SWidget>& Widget);
    void RemoveAllViewportWidgets();
    int32_t NumViewportWidgets() const;

    // Pixels.
    FVector2D GetViewportSize() const { return Size; }
    void SetViewportSize(const FVector2D& InSize) { Size = InSize; }
    FGeometry GetRootGeometry() const { return {FVector2D::ZeroVector, Size}; }

    // The panel holding the layers; hit only through its content.
    const std::shared_ptr<SOverlay>& GetRootWidget() const { return Root; }

private:
    std::shared_ptr<SOverlay> Root;
    FVector2D Size{1600.0, 900.0};
};
