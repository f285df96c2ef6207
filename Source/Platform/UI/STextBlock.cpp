#include "Platform/UI/STextBlock.h"

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/TextWrap.h"

#include <algorithm>

namespace
{
// Disabled content is drawn at this share of its opacity.
constexpr float DisabledOpacity = 0.5f;
} // namespace

float STextBlock::GetWrapWidth(float Width) const
{
    if (!bAutoWrapText)
    {
        return WrapTextAt;
    }
    return WrapTextAt > 0.0f ? std::min(Width, WrapTextAt) : std::max(Width, 1.0f);
}

const STextBlock::FWrapCache& STextBlock::Layout(const std::string& String, float WrapWidth, FWrapCache& Cache) const
{
    if (Cache.bValid && Cache.WrapWidth == WrapWidth && Cache.Font == Font && Cache.String == String)
    {
        return Cache;
    }
    Cache.bValid = true;
    Cache.String = String;
    Cache.Font = Font;
    Cache.WrapWidth = WrapWidth;
    Cache.Lines = VlTextWrap::WrapLines(String, Font, WrapWidth);
    Cache.LineWidths.clear();
    float Widest = 0.0f;
    for (const std::string& Line : Cache.Lines)
    {
        const float LineWidth = static_cast<float>(FSlateFontMeasure::Measure(Line, Font).X);
        Cache.LineWidths.push_back(LineWidth);
        Widest = std::max(Widest, LineWidth);
    }
    const float LineHeight = FSlateFontMeasure::GetMaxCharacterHeight(Font);
    Cache.Size = {Widest, LineHeight * static_cast<float>(std::max<size_t>(Cache.Lines.size(), 1))};
    return Cache;
}

FVector2D STextBlock::ComputeDesiredSize() const
{
    return Layout(Text.Get().ToString(), WrapTextAt, DesiredCache).Size;
}

float STextBlock::ComputeDesiredHeightForWidth(float Width) const
{
    return static_cast<float>(Layout(Text.Get().ToString(), GetWrapWidth(Width), ArrangedCache).Size.Y);
}

std::vector<std::string> STextBlock::GetLinesForWidth(float Width) const
{
    return Layout(Text.Get().ToString(), GetWrapWidth(Width), ArrangedCache).Lines;
}

bool STextBlock::GetDumpColor(FLinearColor& OutColor) const
{
    OutColor = ColorAndOpacity.Get();
    return true;
}

int32_t STextBlock::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& /*ClipRect*/,
                            FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    const FVector2D& Size = AllottedGeometry.GetLocalSize();
    const FWrapCache& Wrapped = Layout(Text.Get().ToString(), GetWrapWidth(static_cast<float>(Size.X)), ArrangedCache);
    FLinearColor Color = ColorAndOpacity.Get();
    FLinearColor Shadow = ShadowColor;
    if (!bParentEnabled)
    {
        Color.A *= DisabledOpacity;
        Shadow.A *= DisabledOpacity;
    }
    const bool bShadow = Shadow.A > 0.0f && !ShadowOffset.IsZero();
    const float LineHeight = FSlateFontMeasure::GetMaxCharacterHeight(Font);
    for (size_t Index = 0; Index < Wrapped.Lines.size(); ++Index)
    {
        const std::string& Line = Wrapped.Lines[Index];
        if (Line.empty())
        {
            continue;
        }
        const float Slack = static_cast<float>(Size.X) - Wrapped.LineWidths[Index];
        const float X = Justification == ETextJustify::Center  ? Slack * 0.5f
                        : Justification == ETextJustify::Right ? Slack
                                                               : 0.0f;
        const FVector2D Position = AllottedGeometry.LocalToAbsolute({X, LineHeight * static_cast<float>(Index)});
        if (bShadow)
        {
            FSlateDrawElement::MakeText(OutElements, LayerId, Position + ShadowOffset, Line, Font, Shadow);
        }
        FSlateDrawElement::MakeText(OutElements, LayerId + 1, Position, Line, Font, Color);
    }
    return LayerId + 1;
}
