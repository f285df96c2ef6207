#pragma once

// One beat of a chapter script: what to do when it becomes current, the test that says it is done
// (asked every frame while it is current) and what to do when it is left. The callables own what
// they capture; any of them may be empty.

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Name.h"

class UVlChapterScript;

struct FVlChapterBeat
{
    using FAction = TUniqueFunction<void(UVlChapterScript&)>;
    // Gets the seconds since the beat was entered.
    using FTest = TUniqueFunction<bool(UVlChapterScript&, float)>;

    // Unique within a chapter by convention ("c12_07_apuntar"); what saves record.
    FName Id;
    // Runs once when the beat becomes current.
    FAction OnEnter;
    // Empty: the beat is complete at once.
    FTest IsComplete;
    // Runs once when the beat is complete, before the next beat is entered.
    FAction OnExit;
};
