#pragma once

// A colour in linear RGB with straight (not premultiplied) alpha, as the interface names its colours.
// The renderer converts to 8-bit sRGB per vertex and blends in sRGB, so a colour shows as the
// interface's designers saw it.

#include <cstdint>

struct FColor
{
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    constexpr bool operator==(const FColor&) const = default;
};

struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}

    static const FLinearColor White;
    static const FLinearColor Black;
    static const FLinearColor Transparent;

    constexpr bool operator==(const FLinearColor&) const = default;

    constexpr FLinearColor CopyWithNewOpacity(float NewA) const { return {R, G, B, NewA}; }

    // Channels clamped to [0, 1]; colour channels through the sRGB curve, alpha linearly.
    FColor ToFColorSRGB() const;
    // The inverse: an 8-bit sRGB colour (a chosen colour, an albedo) as linear values.
    static FLinearColor FromSRGBColor(const FColor& Color);
};

inline constexpr FLinearColor FLinearColor::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Transparent{0.0f, 0.0f, 0.0f, 0.0f};
