#pragma once

// Children in a row, left to right.

#include "Platform/UI/SBoxPanel.h"

class SHorizontalBox : public SBoxPanel
{
public:
    SHorizontalBox() : SBoxPanel(false) {}
    std::string_view GetTypeName() const override { return "SHorizontalBox"; }
};
