#pragma once

// The children a widget placed for one layout pass, in paint order (later ones above), each with
// the geometry it was given. Collapsed children are never added.

#include "Platform/UI/Geometry.h"

#include <memory>
#include <vector>

class SWidget;

struct FArrangedWidget
{
    std::shared_ptr<SWidget> Widget;
    FGeometry Geometry;
};

class FArrangedChildren
{
public:
    // Skips a widget that takes no space.
    void AddWidget(const std::shared_ptr<SWidget>& Widget, const FGeometry& Geometry);

    int32_t Num() const { return static_cast<int32_t>(Widgets.size()); }
    const FArrangedWidget& operator[](int32_t Index) const { return Widgets[static_cast<size_t>(Index)]; }
    const std::vector<FArrangedWidget>& GetWidgets() const { return Widgets; }

private:
    std::vector<FArrangedWidget> Widgets;
};
