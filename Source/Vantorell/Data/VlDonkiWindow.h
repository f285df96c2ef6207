#pragma once

// A DONKI date window: first and last day, written "YYYY-MM-DD". Stored answers of the window are
// named "<type>_<Start>_<End>.json".

#include <string>

struct FVlDonkiWindow
{
    std::string Start;
    std::string End;

    friend bool operator==(const FVlDonkiWindow&, const FVlDonkiWindow&) = default;
};
