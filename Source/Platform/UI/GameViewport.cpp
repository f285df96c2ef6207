#include "Platform/UI/GameViewport.h"

#include "Platform/UI/SOverlay.h"

FVlGameViewport::FVlGameViewport() : Root(SNew<SOverlay>())
{
    Root->SetVisibility(EVisibility::SelfHitTestInvisible);
}

FVlGameViewport::~FVlGameViewport() = default;

void FVlGameViewport::AddViewportWidgetContent(const std::shared_ptr<SWidget>& Widget, int32_t ZOrder)
{
    if (!Widget)
    {
        return;
    }
    Root->RemoveSlot(Widget);
    Root->AddSlot(ZOrder)[Widget];
}

bool FVlGameViewport::RemoveViewportWidgetContent(const std::shared_ptr<SWidget>& Widget)
{
    return Widget && Root->RemoveSlot(Widget);
}

void FVlGameViewport::RemoveAllViewportWidgets()
{
    Root->ClearChildren();
}

int32_t FVlGameViewport::NumViewportWidgets() const
{
    return Root->NumSlots();
}
