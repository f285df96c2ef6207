/*
 * Converts colours between linear floats and 8-bit sRGB through the two-piece sRGB curve, leaving
 * alpha off the curve in both directions.
 */
#include "Platform/Render/LinearColor.h"

#include <cmath>

namespace
{
float Saturate(float V)
{
    return V > 0.0f ? (V < 1.0f ? V : 1.0f) : 0.0f; // NaN gives 0
}

uint8_t LinearToSrgbByte(float Linear)
{
    const float C = Saturate(Linear);
    const float Srgb = C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.0f / 2.4f) - 0.055f;
    // Rounds to the nearest byte: linear 0.5 becomes about 0.7354 on the curve, times 255 is
    // 187.52, stored as 188.
    return static_cast<uint8_t>(std::lround(Saturate(Srgb) * 255.0f));
}
} // namespace

FColor FLinearColor::ToFColorSRGB() const
{
    return {LinearToSrgbByte(R), LinearToSrgbByte(G), LinearToSrgbByte(B),
            static_cast<uint8_t>(std::lround(Saturate(A) * 255.0f))};
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
    auto Channel = [](uint8_t V) {
        const float F = V / 255.0f;
        return F <= 0.04045f ? F / 12.92f : std::pow((F + 0.055f) / 1.055f, 2.4f);
    };
    return {Channel(Color.R), Channel(Color.G), Channel(Color.B), Color.A / 255.0f};
}
