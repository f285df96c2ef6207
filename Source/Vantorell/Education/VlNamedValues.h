#pragma once

// Numbers keyed by name that keep the order in which their names were first set: a challenge's
// drawn and derived values, and its typical wrong answers, which grading tries in the order the
// solver added them. Setting a name that is already there replaces its value in place. A challenge
// holds a dozen entries at most, so lookups scan.

#include <cstddef>
#include <utility>
#include <vector>

#include "Platform/Core/Name.h"

struct FVlNamedValues
{
    using FEntry = std::pair<FName, double>;

    std::vector<FEntry> Entries;

    void Set(FName Name, double Value);
    // Null when the name is not there.
    const double* Find(FName Name) const;
    bool Contains(FName Name) const { return Find(Name) != nullptr; }
    // The value, or Default when the name is not there.
    double Get(FName Name, double Default) const;

    std::size_t Num() const { return Entries.size(); }
    bool IsEmpty() const { return Entries.empty(); }
    void Reset() { Entries.clear(); }

    std::vector<FEntry>::const_iterator begin() const { return Entries.begin(); }
    std::vector<FEntry>::const_iterator end() const { return Entries.end(); }
};
