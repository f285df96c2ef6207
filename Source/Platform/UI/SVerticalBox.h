#pragma once

// Children in a column, top to bottom.

#include "Platform/UI/SBoxPanel.h"

class SVerticalBox : public SBoxPanel
{
public:
    SVerticalBox() : SBoxPanel(true) {}
    std::string_view GetTypeName() const override { return "SVerticalBox"; }
};
