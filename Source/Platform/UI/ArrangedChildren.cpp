#include "Platform/UI/ArrangedChildren.h"

#include "Platform/UI/SWidget.h"

void FArrangedChildren::AddWidget(const std::shared_ptr<SWidget>& Widget, const FGeometry& Geometry)
{
    if (!Widget || !VlVisibility::TakesSpace(Widget->GetVisibility()))
    {
        return;
    }
    Widgets.push_back({Widget, Geometry});
}
