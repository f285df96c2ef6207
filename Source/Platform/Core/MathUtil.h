#pragma once

// Scalar helpers with the rounding and remainder rules the game's formulas are written against.

#include <cmath>
#include <cstdint>

namespace FMath
{
inline constexpr double Pi = 3.14159265358979323846;

template <typename T>
constexpr T Max(T A, T B)
{
    return A < B ? B : A;
}

template <typename T>
constexpr T Min(T A, T B)
{
    return B < A ? B : A;
}

template <typename T>
constexpr T Abs(T A)
{
    return A < T(0) ? -A : A;
}

template <typename T>
constexpr T Square(T A)
{
    return A * A;
}

// X limited to [Lo, Hi]. A NaN X gives Lo, so a clamped value is always inside the range: the
// callers clamp volumes, fractions and cosines whose result must be usable whatever came in.
template <typename T>
constexpr T Clamp(T X, T Lo, T Hi)
{
    if (!(X >= Lo))
    {
        return Lo; // also NaN
    }
    return X > Hi ? Hi : X;
}

// Remainder of X / Y with the sign of X, as std::fmod: FMod(-1, 360) is -1, so wrapping an angle
// into [0, 360) is written FMod(A + 360, 360) or needs a second step. Y == 0 gives NaN.
inline double FMod(double X, double Y) { return std::fmod(X, Y); }
inline float FMod(float X, float Y) { return std::fmod(X, Y); }
inline double Fmod(double X, double Y) { return std::fmod(X, Y); }
inline float Fmod(float X, float Y) { return std::fmod(X, Y); }

// Converts to int32 saturating at the type's limits; NaN gives 0. A plain cast of an out-of-range
// double is undefined behaviour, and these conversions see values from data files and the clock.
int32_t SaturateToInt(double X);

// Nearest whole number with halves rounded up towards +infinity: 2.5 -> 3, -2.5 -> -2. Exact for
// every double (floor(X + 0.5) would round 0.49999999999999994 up to 1).
double RoundToDouble(double X);
inline int32_t RoundToInt(double X) { return SaturateToInt(RoundToDouble(X)); }

// Nearest whole number with halves away from zero: 2.5 -> 3, -2.5 -> -3.
inline double RoundHalfFromZero(double X) { return std::round(X); }

// Nearest whole number with halves to the even neighbour: 2.5 -> 2, 3.5 -> 4.
double RoundHalfToEven(double X);

inline int32_t FloorToInt(double X) { return SaturateToInt(std::floor(X)); }
inline int32_t CeilToInt(double X) { return SaturateToInt(std::ceil(X)); }
inline int32_t TruncToInt(double X) { return SaturateToInt(std::trunc(X)); }
inline double FloorToDouble(double X) { return std::floor(X); }
inline double CeilToDouble(double X) { return std::ceil(X); }

template <typename T, typename U>
constexpr T Lerp(const T& A, const T& B, const U& Alpha)
{
    return A + (B - A) * Alpha;
}

inline bool IsNearlyEqual(double A, double B, double Tolerance = 1e-8) { return std::fabs(A - B) <= Tolerance; }
inline bool IsNearlyZero(double A, double Tolerance = 1e-8) { return std::fabs(A) <= Tolerance; }
inline bool IsNaN(double A) { return std::isnan(A); }
inline bool IsFinite(double A) { return std::isfinite(A); }

inline constexpr double DegreesToRadians(double Degrees) { return Degrees * (Pi / 180.0); }
inline constexpr double RadiansToDegrees(double Radians) { return Radians * (180.0 / Pi); }

// The process's general pseudo-random generator: whole numbers from 0 to 32767. It starts from the
// clock the first time it is used unless SRand chose a seed (tests do, to get a fixed sequence).
// Not for anything that must be reproduced from a saved seed: use FRandomStream for that.
int32_t Rand();
void SRand(uint32_t Seed);
// Rand() / 32768: a fraction in [0, 1).
float FRand();
} // namespace FMath
