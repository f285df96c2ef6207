#pragma once

// Placing one child inside the space of its slot: the width first, then the height the child wants
// at that width, then the alignment on each axis. Shared by every container.

#include "Platform/UI/Alignment.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Margin.h"

class SWidget;

namespace VlLayout
{
struct FAxisPlacement
{
    float Offset = 0.0f;
    float Size = 0.0f;
};

// Within Allotted minus the padding on both ends: Fill takes it all, the others take the desired
// size (never more than there is) and sit at the start, the middle or the end. Never negative.
FAxisPlacement AlignAxis(float Allotted, float Desired, float PaddingStart, float PaddingEnd, bool bFill, float Where);
FAxisPlacement AlignHorizontal(float Allotted, float Desired, const FMargin& Padding, EHorizontalAlignment Align);
FAxisPlacement AlignVertical(float Allotted, float Desired, const FMargin& Padding, EVerticalAlignment Align);

// The width a child gets in a slot AllottedWidth wide.
float ChildWidthInSlot(float AllottedWidth, const SWidget& Child, const FMargin& Padding, EHorizontalAlignment Align);

// The height a slot AllottedWidth wide needs for Child, padding included.
float SlotHeightForWidth(float AllottedWidth, const SWidget& Child, const FMargin& Padding, EHorizontalAlignment Align);

// The child's geometry inside Allotted.
FGeometry ArrangeInSlot(const FGeometry& Allotted, const SWidget& Child, const FMargin& Padding,
                        EHorizontalAlignment HAlign, EVerticalAlignment VAlign);
} // namespace VlLayout
