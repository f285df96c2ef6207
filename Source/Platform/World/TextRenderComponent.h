#pragma once

// UTextRenderComponent: text standing in the world (a station's screen). It faces the component's
// +X axis: seen from in front (looking along -X) lines run along -Y and up is +Z. WorldSize is the
// height of a line in cm; lines break at "\n". No collision by default.

#include "Platform/Core/Text.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/PrimitiveComponent.h"

enum EHorizTextAligment : uint8_t
{
    EHTA_Left,
    EHTA_Center,
    EHTA_Right,
};

enum EVerticalTextAligment : uint8_t
{
    EVRTA_TextTop,
    EVRTA_TextCenter,
    EVRTA_TextBottom,
    EVRTA_QuadTop,
};

class UTextRenderComponent : public UPrimitiveComponent
{
    VL_OBJECT_BODY(UTextRenderComponent, UPrimitiveComponent)
public:
    UTextRenderComponent();

    FText Text;
    FColor TextRenderColor{255, 255, 255, 255};
    // Line height in cm.
    float WorldSize = 26.0f;
    float XScale = 1.0f;
    float YScale = 1.0f;
    EHorizTextAligment HorizontalAlignment = EHTA_Left;
    EVerticalTextAligment VerticalAlignment = EVRTA_TextBottom;

    void SetText(const FText& Value);
    void SetTextRenderColor(FColor Value);
    void SetWorldSize(float Value);
    void SetXScale(float Value);
    void SetYScale(float Value);
    void SetHorizontalAlignment(EHorizTextAligment Value);
    void SetVerticalAlignment(EVerticalTextAligment Value);

    // An estimate from the line count and the longest line (half a line height per character);
    // the renderer measures the real glyphs.
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

    VL_PROPERTIES(UTextRenderComponent, Text, TextRenderColor, WorldSize, XScale, YScale, HorizontalAlignment,
                  VerticalAlignment)
    void PostPropertyChanged(std::string_view PropertyName) override;
};
