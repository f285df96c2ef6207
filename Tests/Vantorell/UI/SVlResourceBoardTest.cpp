// The resource board painted from a chapter-24 game, read back from its draw elements.

#include "Vantorell/UI/SVlResourceBoard.h"

#include <gtest/gtest.h>

#include "Platform/Render/WindowElementList.h"
#include "Vantorell/UI/VlBoardModel.h"
#include "Vantorell/UI/VlPaint.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/VlCap24TestGame.h"

namespace
{
constexpr int32_t Layer = 10;
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);

struct FPainted
{
    FSlateWindowElementList List{1600.0f, 900.0f};
    int32_t TopLayer = 0;

    // The texts themselves, not their shadows.
    std::vector<const FSlateDrawElement*> Texts() const
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement* Element : List.FindTexts(""))
        {
            if (Element->Layer == Layer + 1)
            {
                Found.push_back(Element);
            }
        }
        return Found;
    }
    const FSlateDrawElement* Text(std::string_view Exact) const
    {
        for (const FSlateDrawElement* Element : Texts())
        {
            if (Element->Text == Exact)
            {
                return Element;
            }
        }
        return nullptr;
    }
};

std::unique_ptr<FPainted> Paint(UGameInstance* Game, bool bCompact, FVector2D Size)
{
    auto Painted = std::make_unique<FPainted>();
    Painted->List.Reset(static_cast<float>(Size.X), static_cast<float>(Size.Y));
    const auto Board = SNew<SVlResourceBoard>(SVlResourceBoard::FArguments{Game, bCompact, FText::FromString("pie")});
    Board->SlatePrepass();
    Painted->TopLayer = Board->Paint(FGeometry({0.0, 0.0}, Size), FSlateRect(0, 0, static_cast<float>(Size.X),
                                                                               static_cast<float>(Size.Y)),
                                     Painted->List, Layer, true);
    return Painted;
}

// Line boxes include the font's leading, a few pixels above and below the glyphs: a line set right
// under another shares that much of its box without any glyph touching.
constexpr float Leading = 4.0f;

bool Overlap(const FSlateRect& A, const FSlateRect& B)
{
    return A.Left < B.Right - 0.5f && B.Left < A.Right - 0.5f && A.Top < B.Bottom - Leading &&
           B.Top < A.Bottom - Leading;
}

class ResourceBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
        ASSERT_TRUE(Game.Start());
    }
    FVlCap24Game Game;
};
} // namespace

TEST_F(ResourceBoard, TheCompactFormListsEachGroupsFirstRow)
{
    const auto Painted = Paint(Game.Game(), true, {440.0, 300.0});
    EXPECT_EQ(Painted->TopLayer, Layer + 3);
    const FVlHabitatBoard Board = VlBoardModel::BuildHabitatBoard(Game.Game());
    ASSERT_EQ(Board.Groups.size(), 5u);
    for (size_t Index = 0; Index < Board.Groups.size(); ++Index)
    {
        const FSlateDrawElement* Title = Painted->Text(VlPaint::ToUpperString(Board.Groups[Index].Title));
        ASSERT_NE(Title, nullptr) << Index;
        EXPECT_NEAR(Title->Rect.Top, 36.0f * SVlResourceBoard::CompactScale * static_cast<float>(Index), 1e-3) << Index;
        const FVlBoardRow& Row = Board.Groups[Index].Rows.front();
        const FSlateDrawElement* Value =
            Painted->Text(Row.Value.ToString() + " " + VlBoardModel::TrendGlyph(Row.Trend).ToString());
        ASSERT_NE(Value, nullptr) << Index;
        EXPECT_NEAR(Value->Rect.Right, 440.0f, 0.5f) << "right-aligned";
    }
    EXPECT_EQ(Painted->Text("TABLERO DEL HÁBITAT"), nullptr) << "no title in the compact form";
}

TEST_F(ResourceBoard, LevelsColourValuesBarsAndTrends)
{
    // Too little power: the reactor is critical and loads are shed (warnings); food falls.
    Game.Resources()->SetReactorOutput(10.0);
    const auto Painted = Paint(Game.Game(), false, {1600.0, 900.0});
    const FVlHabitatBoard Board = VlBoardModel::BuildHabitatBoard(Game.Game());
    int32_t Checked = 0;
    for (const FVlBoardGroup& Group : Board.Groups)
    {
        for (const FVlBoardRow& Row : Group.Rows)
        {
            const FSlateDrawElement* Value = Painted->Text(Row.Value.ToString());
            if (Value == nullptr)
            {
                continue; // rows past the bottom of their column
            }
            const FLinearColor Expected = Row.WarningLevel == EVlWarningLevel::Aviso ? VlStyle::Warning
                                          : Row.WarningLevel == EVlWarningLevel::Normal ? TextColour
                                                                                        : VlStyle::Danger;
            EXPECT_EQ(Value->Color, Expected) << Row.Label.ToString();
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 10);
    int32_t DangerBars = 0;
    int32_t AccentBars = 0;
    for (const FSlateDrawElement& Element : Painted->List.GetElements())
    {
        if (Element.Kind == EVlDrawElementKind::Box && Element.Rect.Bottom - Element.Rect.Top <= 2.01f)
        {
            DangerBars += Element.Color == VlStyle::Danger ? 1 : 0;
            AccentBars += Element.Color == Accent ? 1 : 0;
        }
    }
    EXPECT_GT(DangerBars, 0) << "the reactor's bar";
    EXPECT_GT(AccentBars, 0);
    bool bFalling = false;
    for (const FSlateDrawElement* Glyph : Painted->Texts())
    {
        if (Glyph->Text == "▼")
        {
            bFalling = true;
            EXPECT_EQ(Glyph->Color, VlStyle::Warning);
        }
        if (Glyph->Text == "▲")
        {
            EXPECT_EQ(Glyph->Color, FLinearColor(0.7f, 0.7f, 0.68f, 0.85f));
        }
    }
    EXPECT_TRUE(bFalling) << "the stranded crew's food runs down";
}

TEST_F(ResourceBoard, ColumnsShareTheWidthAndStopAboveTheWarnings)
{
    struct FCase
    {
        FVector2D Size;
        float Scale;
    };
    for (const FCase& Case : {FCase{{1600.0, 900.0}, 1.0f}, FCase{{1280.0, 720.0}, 0.8f}})
    {
        const auto Painted = Paint(Game.Game(), false, Case.Size);
        const float W = static_cast<float>(Case.Size.X);
        const float H = static_cast<float>(Case.Size.Y);
        const float S = Case.Scale;
        const FSlateDrawElement* Energy = Painted->Text("ENERGÍA");
        const FSlateDrawElement* Food = Painted->Text("COMIDA");
        ASSERT_NE(Energy, nullptr);
        ASSERT_NE(Food, nullptr);
        const float E = (W - 2 * 56 * S - 4 * 28 * S) / 5;
        if (S == 1.0f)
        {
            EXPECT_NEAR(E, 275.2f, 1e-3);
        }
        EXPECT_NEAR(Food->Rect.Left - Energy->Rect.Left, E + 28 * S, 0.01f);

        const FSlateDrawElement* Footer = Painted->Text("pie");
        ASSERT_NE(Footer, nullptr);
        EXPECT_NEAR(Footer->Rect.Top, H - 56 * S, 0.01f);
        // The radiation column has the most rows; none starts inside the warnings' band.
        for (const FSlateDrawElement* Text : Painted->Texts())
        {
            EXPECT_GE(Text->Rect.Left, 0.0f) << Text->Text;
            EXPECT_LE(Text->Rect.Right, W) << Text->Text;
            EXPECT_GE(Text->Rect.Top, 0.0f) << Text->Text;
            EXPECT_LE(Text->Rect.Bottom, H) << Text->Text;
            if (Text->Rect.Top > H - 116 * S)
            {
                EXPECT_TRUE(Text == Footer || Text->Rect.Top >= H - 106 * S - 0.01f) << Text->Text;
            }
        }
        const std::vector<const FSlateDrawElement*> Texts = Painted->Texts();
        for (size_t A = 0; A < Texts.size(); ++A)
        {
            for (size_t B = A + 1; B < Texts.size(); ++B)
            {
                EXPECT_FALSE(Overlap(Texts[A]->Rect, Texts[B]->Rect))
                    << "\"" << Texts[A]->Text << "\" over \"" << Texts[B]->Text << "\" at S " << S;
            }
        }
    }
}

TEST_F(ResourceBoard, AColumnTooShortForItsRowsEndsBelowTheLimitNotInTheWarnings)
{
    // A short board: the dose column cannot hold its seven rows.
    const FVector2D Size(1600.0, 380.0);
    const auto Painted = Paint(Game.Game(), false, Size);
    const float S = 0.5f;
    const float Limit = 380.0f - SVlResourceBoard::ColumnBottom * S;
    const FVlHabitatBoard Board = VlBoardModel::BuildHabitatBoard(Game.Game());
    const std::vector<FVlBoardRow>& Doses = Board.Groups[1].Rows;
    size_t Shown = 0;
    float LastTop = 0.0f;
    for (const FVlBoardRow& Row : Doses)
    {
        if (const FSlateDrawElement* Label = Painted->Text(Row.Label.ToString()))
        {
            ++Shown;
            LastTop = std::max(LastTop, Label->Rect.Top);
        }
    }
    ASSERT_GT(Shown, 0u);
    EXPECT_LT(Shown, Doses.size()) << "the column stopped";
    EXPECT_LE(LastTop, Limit) << "every drawn row starts above the warnings' band";
}

TEST(ResourceBoardServices, NoGameDrawsNothingAndNoServicesOnlyTheFrame)
{
    const auto Gone = Paint(nullptr, false, {1600.0, 900.0});
    EXPECT_EQ(Gone->TopLayer, Layer);
    EXPECT_TRUE(Gone->List.GetElements().empty());

    TUniqueObjectPtr<UGameInstance> Empty = NewObject<UGameInstance>(nullptr);
    Empty->Init({});
    const auto Frame = Paint(Empty.get(), false, {1600.0, 900.0});
    std::vector<std::string> Texts;
    for (const FSlateDrawElement* Text : Frame->Texts())
    {
        Texts.push_back(Text->Text);
    }
    EXPECT_EQ(Texts, (std::vector<std::string>{"TABLERO DEL HÁBITAT", "Sin avisos.", "pie"}));
    EXPECT_EQ(Frame->Text("Sin avisos.")->Color, VlStyle::Positive);
    EXPECT_TRUE(Paint(Empty.get(), true, {440.0, 300.0})->List.GetElements().empty());
    Empty->Shutdown();
}
