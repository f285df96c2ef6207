#include "Platform/Fonts/FontMeasure.h"

#include "Platform/Fonts/FontCache.h"

FVector2D FSlateFontMeasure::Measure(std::string_view Text, const FSlateFontInfo& Font, float Scale)
{
    const FVlTextLayout Layout = FVlFontCache::Get().Layout(Text, Font, Scale);
    return {Layout.Width, Layout.Height};
}

float FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& Font, float Scale)
{
    return FVlFontCache::Get().GetLineHeight(Font.TypefaceFontName, Font.GetPixelSize(Scale));
}
