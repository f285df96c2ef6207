#pragma once

// A text in one font and colour, with an optional drop shadow. With automatic wrapping the text
// breaks between words to fit the width it is given (its height follows); WrapTextAt wraps at a
// fixed width instead, or caps the automatic width. An empty text still takes one line's height.
//
// Wrapping and measuring are cached per text, font and width, so a text that does not change costs
// no measuring from frame to frame even when its text attribute is bound.

#include "Platform/Core/Text.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/UI/SLeafWidget.h"

#include <string>
#include <vector>

enum class ETextJustify : uint8_t
{
    Left,
    Center,
    Right,
};

class STextBlock : public SLeafWidget
{
public:
    std::string_view GetTypeName() const override { return "STextBlock"; }

    void SetText(TAttribute<FText> InText) { Text = std::move(InText); }
    FText GetText() const { return Text.Get(); }
    void SetFont(const FSlateFontInfo& InFont) { Font = InFont; }
    const FSlateFontInfo& GetFont() const { return Font; }
    // Thousandths of an em between characters, kept in the font.
    void SetLetterSpacing(int32_t Spacing) { Font.LetterSpacing = Spacing; }
    void SetColorAndOpacity(TAttribute<FLinearColor> Color) { ColorAndOpacity = std::move(Color); }
    FLinearColor GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
    // Pixels; the shadow is drawn only with a non-zero offset and a visible colour.
    void SetShadowOffset(const FVector2D& Offset) { ShadowOffset = Offset; }
    void SetShadowColorAndOpacity(const FLinearColor& Color) { ShadowColor = Color; }
    void SetAutoWrapText(bool bWrap) { bAutoWrapText = bWrap; }
    void SetWrapTextAt(float Width) { WrapTextAt = Width; }
    void SetJustification(ETextJustify InJustify) { Justification = InJustify; }

    // The lines as drawn at Width (the last arranged width in a paint).
    std::vector<std::string> GetLinesForWidth(float Width) const;

    std::string GetDumpText() const override { return Text.Get().ToString(); }
    bool GetDumpColor(FLinearColor& OutColor) const override;

protected:
    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    bool ComputeDependsOnWidth() const override { return bAutoWrapText; }
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    struct FWrapCache
    {
        bool bValid = false;
        std::string String;
        FSlateFontInfo Font;
        float WrapWidth = 0.0f;
        std::vector<std::string> Lines;
        std::vector<float> LineWidths;
        FVector2D Size;
    };

    // The wrap width at an allotted Width; 0 for none.
    float GetWrapWidth(float Width) const;
    const FWrapCache& Layout(const std::string& String, float WrapWidth, FWrapCache& Cache) const;

    TAttribute<FText> Text;
    FSlateFontInfo Font;
    TAttribute<FLinearColor> ColorAndOpacity{FLinearColor::White};
    FVector2D ShadowOffset;
    FLinearColor ShadowColor = FLinearColor::Transparent;
    bool bAutoWrapText = false;
    float WrapTextAt = 0.0f;
    ETextJustify Justification = ETextJustify::Left;

    // One for the desired size, one for the arranged width, so the two do not evict each other.
    mutable FWrapCache DesiredCache;
    mutable FWrapCache ArrangedCache;
};
