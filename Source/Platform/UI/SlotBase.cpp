/*
 * Keeps a child's parent pointer in step with the slot holding it, through attachment, replacement
 * and destruction.
 */
#include "Platform/UI/SlotBase.h"

#include "Platform/UI/SWidget.h"

FSlotBase::~FSlotBase()
{
    AttachWidget(nullptr);
}

void FSlotBase::AttachWidget(std::shared_ptr<SWidget> InWidget)
{
    if (Widget && Widget->Parent == Owner)
    {
        Widget->Parent = nullptr;
    }
    Widget = std::move(InWidget);
    if (Widget)
    {
        Widget->Parent = Owner;
    }
}
