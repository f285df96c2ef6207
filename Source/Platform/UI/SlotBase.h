#pragma once

// A place for one child inside a widget: the child, its padding and its alignment. Panels derive
// their own slot kinds from TSlotBase; the setters chain, and `Slot[Widget]` sets the child:
//
//     Box->AddSlot().AutoHeight().Padding(FMargin(0, 8, 0, 0))[SNew<STextBlock>()];
//
// A slot owns its child and is the child's parent link while it holds it.

#include "Platform/UI/Alignment.h"
#include "Platform/UI/Margin.h"

#include <memory>

class SWidget;

class FSlotBase
{
public:
    explicit FSlotBase(SWidget& InOwner) : Owner(&InOwner) {}
    ~FSlotBase();
    FSlotBase(const FSlotBase&) = delete;
    FSlotBase& operator=(const FSlotBase&) = delete;

    const std::shared_ptr<SWidget>& GetWidget() const { return Widget; }
    // Replaces the child (null empties the slot).
    void AttachWidget(std::shared_ptr<SWidget> InWidget);

    FMargin SlotPadding;
    EHorizontalAlignment HAlignment = HAlign_Fill;
    EVerticalAlignment VAlignment = VAlign_Fill;

private:
    SWidget* Owner;
    std::shared_ptr<SWidget> Widget;
};

template <typename SlotType>
class TSlotBase : public FSlotBase
{
public:
    using FSlotBase::FSlotBase;

    SlotType& operator[](std::shared_ptr<SWidget> InWidget)
    {
        AttachWidget(std::move(InWidget));
        return Self();
    }
    SlotType& Padding(const FMargin& InPadding)
    {
        SlotPadding = InPadding;
        return Self();
    }
    SlotType& HAlign(EHorizontalAlignment InAlign)
    {
        HAlignment = InAlign;
        return Self();
    }
    SlotType& VAlign(EVerticalAlignment InAlign)
    {
        VAlignment = InAlign;
        return Self();
    }

private:
    SlotType& Self() { return static_cast<SlotType&>(*this); }
};

// The slot of a single-child widget.
class FSimpleSlot : public TSlotBase<FSimpleSlot>
{
public:
    using TSlotBase::TSlotBase;
};
