#pragma once

// A widget with no children that paints itself: derived classes give ComputeDesiredSize and
// OnPaint (which returns the highest layer it drew on).

#include "Platform/UI/SWidget.h"

class SLeafWidget : public SWidget
{
public:
    std::string_view GetTypeName() const override { return "SLeafWidget"; }
};
