#pragma once

// A table of model results checked against the values the game's lessons state. A tolerance of 0
// asks for the exact double.

#include <gtest/gtest.h>

#include <initializer_list>

struct FNumberCase
{
    const char* Rule;
    double Actual;
    double Expected;
    double Tolerance;
};

inline void ExpectNumberCases(std::initializer_list<FNumberCase> Cases)
{
    for (const FNumberCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        if (Case.Tolerance == 0.0)
        {
            EXPECT_EQ(Case.Actual, Case.Expected);
        }
        else
        {
            EXPECT_NEAR(Case.Actual, Case.Expected, Case.Tolerance);
        }
    }
}
