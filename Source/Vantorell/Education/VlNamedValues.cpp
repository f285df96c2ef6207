/*
 * Scans a vector of pairs from the front; Set never adds a name twice, so the first match is the
 * only one it can have made.
 */
#include "Vantorell/Education/VlNamedValues.h"

void FVlNamedValues::Set(FName Name, double Value)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.first == Name)
        {
            Entry.second = Value;
            return;
        }
    }
    Entries.emplace_back(Name, Value);
}

const double* FVlNamedValues::Find(FName Name) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.first == Name)
        {
            // Points into the vector, so a Set that appends a name can leave it dangling.
            return &Entry.second;
        }
    }
    return nullptr;
}

double FVlNamedValues::Get(FName Name, double Default) const
{
    const double* Value = Find(Name);
    return Value != nullptr ? *Value : Default;
}
