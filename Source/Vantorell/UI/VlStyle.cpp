#include "Vantorell/UI/VlStyle.h"

#include "Platform/Config/ConfigFile.h"
#include "Platform/Config/GameUserSettings.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlSettings.h"

#include <cmath>

namespace
{
struct FPalette
{
    FLinearColor Positive;
    FLinearColor Warning;
    FLinearColor Danger;
};

// By EVlColorBlindMode. Protanopia and deuteranopia share one column: both lose the red-green
// contrast, so good news turns blue and danger magenta. Tritanopia loses blue-yellow, so the
// warning turns pink.
constexpr FPalette Palettes[] = {
    {{0.50f, 0.95f, 0.62f, 1}, {1.00f, 0.66f, 0.22f, 1}, {1.00f, 0.34f, 0.26f, 1}},
    {{0.35f, 0.72f, 1.00f, 1}, {1.00f, 0.78f, 0.20f, 1}, {0.95f, 0.35f, 0.95f, 1}},
    {{0.35f, 0.72f, 1.00f, 1}, {1.00f, 0.78f, 0.20f, 1}, {0.95f, 0.35f, 0.95f, 1}},
    {{0.40f, 0.95f, 0.55f, 1}, {1.00f, 0.45f, 0.65f, 1}, {1.00f, 0.18f, 0.18f, 1}},
};

FPalette Current = Palettes[0];

constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr float ButtonCornerRadius = 2.0f;
constexpr float ButtonOutlineWidth = 1.0f;

constexpr const char* InterfaceSection = "/Script/Vantorell.Interfaz";
constexpr const char* SubtitleScaleKey = "SubtitleScale";
constexpr float MinSubtitleScale = 0.8f;
constexpr float MaxSubtitleScale = 1.6f;
constexpr float DefaultSubtitleScale = 1.0f;
} // namespace

const FLinearColor& VlStyle::Positive = Current.Positive;
const FLinearColor& VlStyle::Warning = Current.Warning;
const FLinearColor& VlStyle::Danger = Current.Danger;

void ApplyColorBlindPalette(EVlColorBlindMode Mode)
{
    const auto Index = static_cast<size_t>(Mode);
    Current = Index < std::size(Palettes) ? Palettes[Index] : Palettes[0];
}

FSlateFontInfo VlStyle::GetFont(const char* Typeface, float Size)
{
    return FSlateFontInfo(FName(Typeface), static_cast<int32_t>(std::floor(Size + 0.5f)));
}

FSlateBrush VlStyle::MakeRoundedBrush(const FLinearColor& Fill, float Radius, const FLinearColor& Outline,
                                      float OutlineWidth)
{
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::RoundedBox;
    Brush.TintColor = Fill;
    Brush.OutlineSettings = {Radius, Outline, OutlineWidth};
    return Brush;
}

FButtonStyle VlStyle::MakeButtonStyle(float OutlineAlpha, float FillAlpha)
{
    const auto Box = [](const FLinearColor& Fill, const FLinearColor& Outline) {
        return MakeRoundedBrush(Fill, ButtonCornerRadius, Outline, ButtonOutlineWidth);
    };
    FButtonStyle Style;
    Style.SetNormal(Box(FLinearColor(1, 1, 1, FillAlpha), FLinearColor(1, 1, 1, OutlineAlpha)))
        .SetHovered(Box(Accent.CopyWithNewOpacity(0.12f), Accent.CopyWithNewOpacity(0.9f)))
        .SetPressed(Box(Accent.CopyWithNewOpacity(0.25f), Accent))
        .SetDisabled(Box(FLinearColor::Transparent, FLinearColor(1, 1, 1, 0.08f)))
        .SetNormalPadding(FMargin(10, 4, 10, 4))
        .SetPressedPadding(FMargin(10, 5, 10, 3));
    return Style;
}

const FButtonStyle& VlStyle::GetButtonStyle()
{
    static const FButtonStyle Style = MakeButtonStyle(0.35f, 0.0f);
    return Style;
}

const FButtonStyle& VlStyle::GetSelectedButtonStyle()
{
    static const FButtonStyle Style = MakeButtonStyle(0.95f, 0.1f);
    return Style;
}

const FSlateBrush& VlStyle::GetPanelBrush()
{
    static const FSlateBrush Brush =
        MakeRoundedBrush(FLinearColor(0.02f, 0.025f, 0.03f, 0.62f), 3.0f, FLinearColor(1, 1, 1, 0.18f), 1.0f);
    return Brush;
}

const FSlateBrush& VlStyle::GetWhiteBrush()
{
    static const FSlateBrush Brush;
    return Brush;
}

float GetSubtitleScale()
{
    FConfigFile File;
    float Scale = DefaultSubtitleScale;
    if (File.Read(FGameUserSettings::UserSettingsIniPath()))
    {
        File.GetFloat(InterfaceSection, SubtitleScaleKey, Scale);
    }
    return VlSettingsRange::ClampOr(Scale, MinSubtitleScale, MaxSubtitleScale, DefaultSubtitleScale);
}

void SetSubtitleScale(float Scale)
{
    const float Clamped = VlSettingsRange::ClampOr(Scale, MinSubtitleScale, MaxSubtitleScale, DefaultSubtitleScale);
    // Four decimals at most, so that steps of 0.1 read back as the tenths they are meant to be.
    FNumberFormattingOptions Options;
    Options.SetUseGrouping(false).SetMaximumFractionalDigits(4);
    FConfigFile::WriteValue(FGameUserSettings::UserSettingsIniPath(), InterfaceSection, SubtitleScaleKey,
                            FText::AsNumber(Clamped, &Options).ToString());
}
