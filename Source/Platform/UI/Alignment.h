#pragma once

// Where a child sits in the space its slot gives it, one axis at a time.

#include <cstdint>

enum EHorizontalAlignment : uint8_t
{
    HAlign_Fill,
    HAlign_Left,
    HAlign_Center,
    HAlign_Right,
};

enum EVerticalAlignment : uint8_t
{
    VAlign_Fill,
    VAlign_Top,
    VAlign_Center,
    VAlign_Bottom,
};
