#include "Vantorell/UI/VlStyle.h"

#include "Platform/Config/ConfigFile.h"
#include "Platform/Config/GameUserSettings.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

namespace
{
struct FPaletteCase
{
    int32_t Mode;
    FLinearColor Positive;
    FLinearColor Warning;
    FLinearColor Danger;
    const char* Why;
};

constexpr FLinearColor NingunoPositive(0.50f, 0.95f, 0.62f, 1);
constexpr FLinearColor NingunoWarning(1.00f, 0.66f, 0.22f, 1);
constexpr FLinearColor NingunoDanger(1.00f, 0.34f, 0.26f, 1);

class VlStyleTest : public ::testing::Test
{
protected:
    void TearDown() override { ApplyColorBlindPalette(EVlColorBlindMode::Ninguno); }

    static void WriteIni(const FVlTempTree& Tree, const std::string& Text)
    {
        Tree.WriteFile("Saved/Config/GameUserSettings.ini", Text);
    }

    FVlTempTree Tree;
};
} // namespace

TEST_F(VlStyleTest, PaletteStartsWithTheColoursForNormalVision)
{
    EXPECT_EQ(VlStyle::Positive, NingunoPositive);
    EXPECT_EQ(VlStyle::Warning, NingunoWarning);
    EXPECT_EQ(VlStyle::Danger, NingunoDanger);
}

TEST_F(VlStyleTest, PaletteFollowsTheColourBlindMode)
{
    const FPaletteCase Cases[] = {
        {3, {0.40f, 0.95f, 0.55f, 1}, {1.00f, 0.45f, 0.65f, 1}, {1.00f, 0.18f, 0.18f, 1}, "tritanopia"},
        {1, {0.35f, 0.72f, 1.00f, 1}, {1.00f, 0.78f, 0.20f, 1}, {0.95f, 0.35f, 0.95f, 1}, "protanopia"},
        {0, NingunoPositive, NingunoWarning, NingunoDanger, "back to normal vision"},
        {2, {0.35f, 0.72f, 1.00f, 1}, {1.00f, 0.78f, 0.20f, 1}, {0.95f, 0.35f, 0.95f, 1}, "deuteranopia as protanopia"},
        {7, NingunoPositive, NingunoWarning, NingunoDanger, "a mode outside the enumeration"},
        {255, NingunoPositive, NingunoWarning, NingunoDanger, "the largest byte"},
    };
    for (const FPaletteCase& Case : Cases)
    {
        ApplyColorBlindPalette(static_cast<EVlColorBlindMode>(Case.Mode));
        EXPECT_EQ(VlStyle::Positive, Case.Positive) << Case.Why;
        EXPECT_EQ(VlStyle::Warning, Case.Warning) << Case.Why;
        EXPECT_EQ(VlStyle::Danger, Case.Danger) << Case.Why;
    }
}

TEST_F(VlStyleTest, FontSizesRoundToWholePointsHalvesUp)
{
    const struct
    {
        const char* Typeface;
        float Size;
        int32_t Expected;
    } Cases[] = {
        {"Light", 10.5f, 11}, {"Regular", 8.4f, 8}, {"Bold", 8.5f, 9}, {"Light", 6.75f, 7}, {"Regular", 6.375f, 6},
    };
    for (const auto& Case : Cases)
    {
        const FSlateFontInfo Font = VlStyle::GetFont(Case.Typeface, Case.Size);
        EXPECT_EQ(Font.Size, Case.Expected) << Case.Typeface << " " << Case.Size;
        EXPECT_EQ(Font.TypefaceFontName, FName(Case.Typeface));
        EXPECT_EQ(Font.LetterSpacing, 0);
    }
}

TEST_F(VlStyleTest, ButtonStylesAreBuiltOnceAndDifferInOutlineAndFill)
{
    EXPECT_EQ(&VlStyle::GetButtonStyle(), &VlStyle::GetButtonStyle());
    EXPECT_EQ(&VlStyle::GetSelectedButtonStyle(), &VlStyle::GetSelectedButtonStyle());

    const FButtonStyle& Plain = VlStyle::GetButtonStyle();
    EXPECT_EQ(Plain.Normal.TintColor, FLinearColor(1, 1, 1, 0));
    EXPECT_EQ(Plain.Normal.OutlineSettings.Color, FLinearColor(1, 1, 1, 0.35f));
    const FButtonStyle& Selected = VlStyle::GetSelectedButtonStyle();
    EXPECT_EQ(Selected.Normal.TintColor, FLinearColor(1, 1, 1, 0.1f));
    EXPECT_EQ(Selected.Normal.OutlineSettings.Color, FLinearColor(1, 1, 1, 0.95f));
    // The states that do not depend on the arguments are shared.
    EXPECT_EQ(Plain.Hovered, Selected.Hovered);
    EXPECT_EQ(Plain.Pressed.OutlineSettings.Color, FLinearColor(0.48f, 0.84f, 1, 1));
    for (const FSlateBrush* Brush : {&Plain.Normal, &Plain.Hovered, &Plain.Pressed, &Plain.Disabled})
    {
        EXPECT_EQ(Brush->DrawAs, ESlateBrushDrawType::RoundedBox);
        EXPECT_EQ(Brush->OutlineSettings.CornerRadius, 2.0f);
        EXPECT_EQ(Brush->OutlineSettings.Width, 1.0f);
    }
    // Pressed content sits one unit lower.
    EXPECT_EQ(Plain.NormalPadding, FMargin(10, 4, 10, 4));
    EXPECT_EQ(Plain.PressedPadding, FMargin(10, 5, 10, 3));
}

TEST_F(VlStyleTest, PanelIsADarkRoundedFrameAndWhiteIsAPlainImage)
{
    const FSlateBrush& Panel = VlStyle::GetPanelBrush();
    EXPECT_EQ(Panel.DrawAs, ESlateBrushDrawType::RoundedBox);
    EXPECT_EQ(Panel.TintColor, FLinearColor(0.02f, 0.025f, 0.03f, 0.62f));
    EXPECT_EQ(Panel.OutlineSettings, (FSlateBrushOutlineSettings{3, FLinearColor(1, 1, 1, 0.18f), 1}));
    EXPECT_EQ(VlStyle::GetWhiteBrush().DrawAs, ESlateBrushDrawType::Image);
    EXPECT_EQ(VlStyle::GetWhiteBrush().TintColor, FLinearColor::White);
}

TEST_F(VlStyleTest, StoredSubtitleScaleIsReadWithinItsRange)
{
    const struct
    {
        const char* Ini;
        float Expected;
    } Cases[] = {
        {"[/Script/Vantorell.Interfaz]\nSubtitleScale=2.0\n", 1.6f},
        {"[/Script/Vantorell.Interfaz]\nSubtitleScale=0.5\n", 0.8f},
        {"[/Script/Vantorell.Interfaz]\nSubtitleScale=1.3\n", 1.3f},
        {"[/Script/Vantorell.Interfaz]\nOtraClave=1.3\n", 1.0f},
        {"[ScalabilityGroups]\nOverallScalabilityLevel=1\n", 1.0f},
    };
    EXPECT_EQ(GetSubtitleScale(), 1.0f) << "no ini at all";
    for (const auto& Case : Cases)
    {
        WriteIni(Tree, Case.Ini);
        EXPECT_FLOAT_EQ(GetSubtitleScale(), Case.Expected) << Case.Ini;
    }
}

TEST_F(VlStyleTest, SettingTheSubtitleScaleClampsItAndKeepsTheOtherUserSettings)
{
    WriteIni(Tree, "[ScalabilityGroups]\nOverallScalabilityLevel=1\n");
    SetSubtitleScale(1.7f);
    EXPECT_FLOAT_EQ(GetSubtitleScale(), 1.6f);
    SetSubtitleScale(0.9f);
    EXPECT_FLOAT_EQ(GetSubtitleScale(), 0.9f);

    FConfigFile File;
    ASSERT_TRUE(File.Read(FGameUserSettings::UserSettingsIniPath()));
    std::string Stored;
    EXPECT_TRUE(File.GetString("/Script/Vantorell.Interfaz", "SubtitleScale", Stored));
    EXPECT_EQ(Stored, "0.9");
    int32_t Level = -1;
    EXPECT_TRUE(File.GetInt("ScalabilityGroups", "OverallScalabilityLevel", Level));
    EXPECT_EQ(Level, 1);
}
