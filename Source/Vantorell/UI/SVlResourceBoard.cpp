#include "Vantorell/UI/SVlResourceBoard.h"

#include <algorithm>

#include "Platform/Core/StringUtil.h"
#include "Platform/Render/WindowElementList.h"
#include "Vantorell/UI/VlBoardModel.h"
#include "Vantorell/UI/VlPaint.h"
#include "Vantorell/UI/VlStyle.h"

#define LOCTEXT_NAMESPACE "VlTablero"

namespace
{
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor Background(0.008f, 0.01f, 0.014f, 0.93f);
constexpr FLinearColor Rule(0.48f, 0.84f, 1.0f, 0.7f);
constexpr FLinearColor Sparkline(0.48f, 0.84f, 1.0f, 0.8f);
constexpr const char* Separator = "   ·   ";

FLinearColor Dim(float Alpha = 0.85f)
{
    return FLinearColor(0.7f, 0.7f, 0.68f, Alpha);
}

FLinearColor LevelColour(EVlWarningLevel Level)
{
    switch (Level)
    {
    case EVlWarningLevel::Aviso:
        return VlStyle::Warning;
    case EVlWarningLevel::Critico:
    case EVlWarningLevel::Agotado:
        return VlStyle::Danger;
    default:
        return TextColour;
    }
}

FLinearColor BarColour(EVlWarningLevel Level)
{
    const FLinearColor Colour = LevelColour(Level);
    return Colour == TextColour ? Accent : Colour;
}

FSlateFontInfo Font(const char* Typeface, float Size, float Scale, int32_t Spacing = 0)
{
    FSlateFontInfo Info = VlStyle::GetFont(Typeface, Size * Scale);
    Info.LetterSpacing = Spacing;
    return Info;
}

void PaintCompact(const FVlPaintContext& Context, const FVlHabitatBoard& Board, float W)
{
    const float S = Context.Scale;
    float Y = 0.0f;
    for (const FVlBoardGroup& Group : Board.Groups)
    {
        if (Group.Rows.empty())
        {
            continue;
        }
        const FVlBoardRow& Row = Group.Rows.front();
        VlPaint::DrawText(Context, 0, Y * S, VlPaint::ToUpperString(Group.Title), Font("Regular", 9, S, 160), Dim(),
                          EVlTextAlign::Left);
        const std::string Value =
            VlString::Printf("%s %s", Row.Value.ToString().c_str(), VlBoardModel::TrendGlyph(Row.Trend).ToString().c_str());
        VlPaint::DrawText(Context, W, (Y - 2) * S, Value, Font("Regular", 12, S), LevelColour(Row.WarningLevel),
                          EVlTextAlign::Right);
        VlPaint::DrawBar(Context, 0, (Y + 22) * S, W, static_cast<float>(Row.Fill), BarColour(Row.WarningLevel), 2);
        Y += 36;
    }
}

// One row of a column from its top Y; returns the top of the next row.
float PaintRow(const FVlPaintContext& Context, const FVlBoardRow& Row, float X, float E, float Y)
{
    const float S = Context.Scale;
    VlPaint::DrawText(Context, X, Y, Row.Label.ToString(), Font("Regular", 10.5f, S), Dim(), EVlTextAlign::Left);
    const float V = Y + 17 * S;
    VlPaint::DrawText(Context, X, V, Row.Value.ToString(), Font("Regular", 15, S), LevelColour(Row.WarningLevel),
                      EVlTextAlign::Left);
    VlPaint::DrawText(Context, X + E, V + 3 * S, VlBoardModel::TrendGlyph(Row.Trend).ToString(), Font("Regular", 11, S),
                      Row.Trend == EVlTrend::Baja ? VlStyle::Warning : Dim(), EVlTextAlign::Right);
    const float B = V + 26 * S;
    VlPaint::DrawBar(Context, X, B, E, static_cast<float>(Row.Fill), BarColour(Row.WarningLevel), 2);
    Y = B + 8 * S +
        VlPaint::DrawWrappedText(Context, X, B + 8 * S, Row.Rate.ToString(), Font("Light", 8.5f, S), Dim(),
                                 EVlTextAlign::Left, E, 2);
    if (!Row.Note.IsEmpty())
    {
        Y += VlPaint::DrawWrappedText(Context, X, Y, Row.Note.ToString(), Font("Light", 8.5f, S), Dim(0.595f),
                                      EVlTextAlign::Left, E, 3);
    }
    if (Row.History.size() > 1)
    {
        VlPaint::DrawSparkline(Context, X, Y + 4 * S, 0.6f * E, 16 * S, Row.History, Sparkline);
        VlPaint::DrawText(Context, X + E, Y + 6 * S, VlString::Printf("%d soles", static_cast<int>(Row.History.size())),
                          Font("Light", 7.5f, S), Dim(0.51f), EVlTextAlign::Right);
        Y += 24 * S;
    }
    return Y + 14 * S;
}

// One column of the full form. Rows stop once y passes H − 140, and a row that would reach the
// warnings' rule is not begun: a tall last row (a note of three lines) would otherwise run into them.
void PaintColumn(const FVlPaintContext& Context, const FVlBoardGroup& Group, float X, float E, float H)
{
    const float S = Context.Scale;
    VlPaint::DrawBox(Context, X, 121 * S, 2 * S, 14 * S, Accent);
    // A long title keeps to its column: its letter spacing gives way first.
    const std::string Title = VlPaint::ToUpperString(Group.Title);
    FSlateFontInfo TitleFont = Font("Regular", 10.5f, S, 200);
    if (VlPaint::MeasureText(Title, TitleFont).X > E - 10 * S)
    {
        TitleFont.LetterSpacing = 0;
    }
    VlPaint::DrawText(Context, X + 10 * S, 118 * S, Title, TitleFont, Accent, EVlTextAlign::Left);
    const float SubtitleHeight = VlPaint::DrawWrappedText(Context, X, 140 * S, Group.Subtitle.ToString(),
                                                          Font("Light", 8.5f, S), Dim(0.7225f), EVlTextAlign::Left, E, 3);
    float Y = 140 * S + SubtitleHeight + 12 * S;
    const float Rule = H - 116 * S;
    FSlateWindowElementList Scratch(Context.ElementList.GetViewportWidth(), Context.ElementList.GetViewportHeight());
    const FVlPaintContext Measure{Context.Geometry, Scratch, Context.LayerId, S};
    for (const FVlBoardRow& Row : Group.Rows)
    {
        Scratch.Reset(Scratch.GetViewportWidth(), Scratch.GetViewportHeight());
        if (PaintRow(Measure, Row, X, E, Y) - 14 * S > Rule)
        {
            break;
        }
        Y = PaintRow(Context, Row, X, E, Y);
        if (Y > H - SVlResourceBoard::ColumnBottom * S)
        {
            break;
        }
    }
}

void PaintFull(const FVlPaintContext& Context, const FVlHabitatBoard& Board, const FText& Footer, float W, float H)
{
    const float S = Context.Scale;
    const float M = SVlResourceBoard::Margin * S;
    VlPaint::DrawBox(Context, 0, 0, W, H, Background);
    VlPaint::DrawText(Context, M, M, VlPaint::ToUpperString(LOCTEXT("Title", "Tablero del hábitat")),
                      Font("Light", 20, S, 300), TextColour, EVlTextAlign::Left);
    VlPaint::DrawText(Context, W - M, M + 6 * S, Board.Title.ToString(), Font("Regular", 13, S, 60), Dim(),
                      EVlTextAlign::Right);
    VlPaint::DrawLine(Context, M, 96 * S, W - M, 96 * S, Rule, 1);

    const size_t Count = Board.Groups.size();
    if (Count > 0)
    {
        const float Gap = 28 * S;
        const float E = (W - 2 * M - Gap * static_cast<float>(Count - 1)) / static_cast<float>(Count);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            PaintColumn(Context, Board.Groups[Index], M + static_cast<float>(Index) * (E + Gap), E, H);
        }
    }

    VlPaint::DrawLine(Context, M, H - 116 * S, W - M, H - 116 * S, VlPaint::Faint, 1);
    if (!Board.Warnings.empty())
    {
        std::vector<std::string> Lines;
        for (const FText& Warning : Board.Warnings)
        {
            Lines.push_back(Warning.ToString());
        }
        VlPaint::DrawWrappedText(Context, M, H - 106 * S, VlString::Join(Lines, Separator), Font("Regular", 10, S),
                                 VlStyle::Warning, EVlTextAlign::Left, W - 2 * M, 2);
    }
    else
    {
        VlPaint::DrawText(Context, M, H - 106 * S, LOCTEXT("NoWarn", "Sin avisos.").ToString(), Font("Light", 10, S),
                          VlStyle::Positive, EVlTextAlign::Left);
    }
    VlPaint::DrawText(Context, M, H - M, Footer.ToString(), Font("Light", 9.5f, S, 60), Dim(), EVlTextAlign::Left);
}
} // namespace

FVector2D SVlResourceBoard::ComputeDesiredSize() const
{
    return Arguments.bCompact ? FVector2D(440.0, 300.0) : FVector2D(1600.0, 900.0);
}

int32_t SVlResourceBoard::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& /*ClipRect*/,
                                  FSlateWindowElementList& OutElements, int32_t LayerId, bool /*bParentEnabled*/) const
{
    const UGameInstance* Game = Arguments.GameInstance.Get();
    if (Game == nullptr)
    {
        return LayerId;
    }
    const FVlHabitatBoard Board = VlBoardModel::BuildHabitatBoard(Game);
    const float W = static_cast<float>(AllottedGeometry.GetLocalSize().X);
    const float H = static_cast<float>(AllottedGeometry.GetLocalSize().Y);
    if (Arguments.bCompact)
    {
        PaintCompact(FVlPaintContext{AllottedGeometry, OutElements, LayerId, CompactScale}, Board, W);
    }
    else
    {
        PaintFull(FVlPaintContext{AllottedGeometry, OutElements, LayerId, std::max(H / 900.0f, 0.5f)}, Board,
                  Arguments.Footer, W, H);
    }
    return LayerId + 3;
}

#undef LOCTEXT_NAMESPACE
