#pragma once

// A table of computed figures, each with the value it should have and how close is close enough.

#include <gtest/gtest.h>

#include <initializer_list>

struct FVlFigure
{
    const char* Why;
    double Value;
    double Expected;
    double Tolerance;
};

inline void ExpectFigures(std::initializer_list<FVlFigure> Figures)
{
    for (const FVlFigure& Figure : Figures)
    {
        EXPECT_NEAR(Figure.Value, Figure.Expected, Figure.Tolerance) << Figure.Why;
    }
}
