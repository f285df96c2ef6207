#pragma once

// One child with a fixed width and/or height in place of the desired size; an unset override
// (0 or less) leaves that axis to the child and the padding. Minimum desired sizes keep a box
// from shrinking below them.

#include "Platform/UI/SCompoundWidget.h"

class SBox : public SCompoundWidget
{
public:
    // Only sizes: it is never hit itself, so a click on its empty parts reaches what lies behind.
    SBox() { SetVisibility(EVisibility::SelfHitTestInvisible); }

    std::string_view GetTypeName() const override { return "SBox"; }

    void SetWidthOverride(TAttribute<float> Width) { WidthOverride = std::move(Width); }
    void SetHeightOverride(TAttribute<float> Height) { HeightOverride = std::move(Height); }
    void SetMinDesiredWidth(TAttribute<float> Width) { MinDesiredWidth = std::move(Width); }
    void SetMinDesiredHeight(TAttribute<float> Height) { MinDesiredHeight = std::move(Height); }
    void SetPadding(const FMargin& Padding) { ChildSlot.SlotPadding = Padding; }
    void SetHAlign(EHorizontalAlignment Align) { ChildSlot.HAlignment = Align; }
    void SetVAlign(EVerticalAlignment Align) { ChildSlot.VAlignment = Align; }

protected:
    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    bool ComputeDependsOnWidth() const override;

private:
    TAttribute<float> WidthOverride{0.0f};
    TAttribute<float> HeightOverride{0.0f};
    TAttribute<float> MinDesiredWidth{0.0f};
    TAttribute<float> MinDesiredHeight{0.0f};
};
