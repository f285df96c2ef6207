#include "Vantorell/UI/SVlNotebook.h"

#include <algorithm>

#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/SScrollBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/VlBoardModel.h"
#include "Vantorell/UI/VlNotebookData.h"
#include "Vantorell/UI/VlStyle.h"

#define LOCTEXT_NAMESPACE "VlCuaderno"

namespace
{
constexpr FLinearColor Main(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Dim(0.70f, 0.70f, 0.68f, 0.85f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor FaintBadge(0.70f, 0.70f, 0.68f, 0.50f);
constexpr FLinearColor FaintBar(1.0f, 1.0f, 1.0f, 0.08f);
constexpr FLinearColor RuleColour(0.48f, 0.84f, 1.0f, 0.7f);

std::shared_ptr<STextBlock> MakeBoardText(const FText& Text, const FSlateFontInfo& Font, const FLinearColor& Colour)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(Text);
    Block->SetFont(Font);
    Block->SetColorAndOpacity(Colour);
    Block->SetAutoWrapText(true);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.55f));
    return Block;
}

FSlateFontInfo MakeSpacedFont(float Size, int32_t Spacing)
{
    FSlateFontInfo Font = VlStyle::GetFont("Regular", Size);
    Font.LetterSpacing = Spacing;
    return Font;
}

// A coloured box of the plain white brush, Width × Height (0 leaves that side free).
std::shared_ptr<SWidget> MakeFill(const FLinearColor& Colour, float Width, float Height)
{
    auto Fill = SNew<SBorder>();
    Fill->SetBorderImage(VlStyle::GetWhiteBrush());
    Fill->SetBorderBackgroundColor(Colour);
    auto Box = SNew<SBox>();
    if (Width > 0)
    {
        Box->SetWidthOverride(Width);
    }
    if (Height > 0)
    {
        Box->SetHeightOverride(Height);
    }
    Box->SetContent(Fill);
    return Box;
}

struct FBoardFrame
{
    std::shared_ptr<SWidget> Root;
    std::shared_ptr<SScrollBox> ScrollBox;
    std::shared_ptr<SVerticalBox> ContentBox;
};

FBoardFrame MakeBoardFrame(const FText& Title, const FText& Footer, const std::shared_ptr<SWidget>& Bottom)
{
    FBoardFrame Frame;
    Frame.ContentBox = SNew<SVerticalBox>();
    Frame.ScrollBox = SNew<SScrollBox>();
    Frame.ScrollBox->AddSlot()[Frame.ContentBox];

    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[MakeBoardText(Title.ToUpper(), MakeSpacedFont(17, 260), Main)];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 12))[MakeFill(RuleColour, 0, 1)];
    Column->AddSlot().FillHeight(1.0f)[Frame.ScrollBox];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 12, 0, 0))[MakeBoardText(Footer, VlStyle::GetFont("Light", 9.5f), Dim)];
    if (Bottom)
    {
        Column->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 10, 0, 0))[Bottom];
    }
    auto Border = SNew<SBorder>();
    Border->SetBorderImage(VlStyle::GetPanelBrush());
    Border->SetPadding(FMargin(34, 26, 34, 26));
    Border->SetContent(Column);
    auto Box = SNew<SBox>();
    Box->SetWidthOverride(980);
    Box->SetPadding(FMargin(0, 60, 0, 60));
    Box->SetContent(Border);
    Frame.Root = Box;
    return Frame;
}

void Scroll(const std::shared_ptr<SScrollBox>& ScrollBox, float Delta)
{
    if (ScrollBox)
    {
        ScrollBox->SetScrollOffset(std::max(0.0f, ScrollBox->GetScrollOffset() + Delta));
    }
}

// "cap24" gives "24", "cap07" gives "7".
std::string ChapterNumber(FName Chapter)
{
    std::string Rest = Chapter.ToString();
    for (size_t At = VlString::ToLower(Rest).find("cap"); At != std::string::npos; At = VlString::ToLower(Rest).find("cap"))
    {
        Rest.erase(At, 3);
    }
    if (!Rest.empty() && Rest.front() == '0')
    {
        Rest.erase(0, 1);
    }
    return Rest;
}
} // namespace

// ----- SVlNotebook

void SVlNotebook::Construct(const FArguments& Args)
{
    GameInstance = Args.GameInstance;
    FBoardFrame Frame = MakeBoardFrame(
        LOCTEXT("Title", "Cuaderno de misión"),
        LOCTEXT("Footer", "↑↓ o rueda · desplazar   ·   N o Esc · cerrar   ·   sin penalización"), nullptr);
    ScrollBox = Frame.ScrollBox;
    ContentBox = Frame.ContentBox;
    SetContent(Frame.Root);
    Refresh();
}

void SVlNotebook::AddRow(const std::shared_ptr<SWidget>& Widget, float Top)
{
    ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, Top, 12, 0))[Widget];
}

void SVlNotebook::ScrollBy(float Delta)
{
    Scroll(ScrollBox, Delta);
}

void SVlNotebook::Refresh()
{
    if (!ContentBox)
    {
        return;
    }
    ContentBox->ClearChildren();
    PageTitles.clear();
    HighlightedSections = 0;

    const UGameInstance* Game = GameInstance.Get();
    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(Game);
    const EVlAcademicLevel Level = Settings != nullptr ? Settings->GetAcademicLevel() : EVlAcademicLevel::Cadete;
    AddRow(MakeBoardText(FText::Format(LOCTEXT("Level", "Tu nivel: {0}. Lo tuyo va resaltado; lo demás queda para "
                                                        "cuando quieras ir más lejos."),
                                       UVlTypesLibrary::AcademicLevelName(Level)),
                         VlStyle::GetFont("Light", 11), Accent),
           0);

    const UVlEducationSubsystem* Education = GetEducationSubsystem(Game);
    if (Education != nullptr && Education->HasActiveChallenge())
    {
        const FVlChallengeVariant Variant = Education->GetActiveVariant();
        FVlChallengeDefinition Definition;
        Education->GetDefinition(Education->GetActiveInstance().ChallengeId, Definition);
        AddRow(MakeBoardText(FText::Format(LOCTEXT("Now", "Ahora · {0}"), Definition.Title).ToUpper(),
                             MakeSpacedFont(10, 180), Accent),
               16);
        AddRow(MakeBoardText(Variant.BibleTask, VlStyle::GetFont("Light", 11), Dim), 6);
        AddRow(MakeBoardText(Variant.WorkedExample, VlStyle::GetFont("Regular", 12), Main), 6);
        for (size_t Index = 0; Index < Variant.Steps.size(); ++Index)
        {
            AddRow(MakeBoardText(FText::Format(LOCTEXT("Step", "{0}. {1}"), static_cast<int64_t>(Index + 1),
                                               Variant.Steps[Index]),
                                 VlStyle::GetFont("Light", 11), Main),
                   3);
        }
    }

    for (const FName PageId : VlBoardModel::GetUnlockedNotebookPages(Game))
    {
        const FVlNotebookPage* Page = VlBoardModel::FindNotebookPage(PageId);
        if (Page == nullptr)
        {
            continue;
        }
        PageTitles.push_back(Page->Title);
        AddRow(MakeBoardText(Page->Title.ToUpper(), MakeSpacedFont(13, 220), Main), 26);
        if (!Page->MarginNote.IsEmpty())
        {
            AddRow(MakeBoardText(Page->MarginNote, VlStyle::GetFont("Light", 9.5f), Dim), 2);
        }
        for (const FVlNotebookSection& Section : Page->Sections)
        {
            if (Section.Text.IsEmpty() && Section.Items.empty())
            {
                continue;
            }
            const bool bMine = Section.bHasLevel && Section.Level == Level;
            HighlightedSections += bMine ? 1 : 0;
            auto Column = SNew<SVerticalBox>();
            if (!Section.Heading.IsEmpty())
            {
                auto Heading = SNew<SHorizontalBox>();
                Heading->AddSlot().FillWidth(1.0f)[MakeBoardText(Section.Heading.ToUpper(), MakeSpacedFont(9, 180),
                                                                 bMine ? Accent : Dim)];
                const FText Badge = Section.bHasLevel ? UVlTypesLibrary::AcademicLevelName(Section.Level).ToUpper()
                                                      : FText::GetEmpty();
                Heading->AddSlot().AutoWidth()[MakeBoardText(Badge, MakeSpacedFont(8, 180), bMine ? Accent : FaintBadge)];
                Column->AddSlot().AutoHeight()[Heading];
            }
            if (!Section.Text.IsEmpty())
            {
                Column->AddSlot().AutoHeight().Padding(FMargin(0, 3, 0, 0))
                    [bMine ? MakeBoardText(Section.Text, VlStyle::GetFont("Regular", 12.5f), Main)
                           : MakeBoardText(Section.Text, VlStyle::GetFont("Light", 11), Dim)];
            }
            for (size_t Index = 0; Index < Section.Items.size(); ++Index)
            {
                Column->AddSlot().AutoHeight().Padding(FMargin(10, 2, 0, 0))[MakeBoardText(
                    FText::Format(LOCTEXT("Item", "{0}. {1}"), static_cast<int64_t>(Index + 1), Section.Items[Index]),
                    VlStyle::GetFont("Light", 11), bMine ? Main : Dim)];
            }
            auto Row = SNew<SHorizontalBox>();
            Row->AddSlot().AutoWidth()[MakeFill(bMine ? Accent : FaintBar, 3, 0)];
            Row->AddSlot().FillWidth(1.0f).Padding(FMargin(12, 0, 0, 0))[Column];
            AddRow(Row, 10);
        }

        for (const FVlCsaCard& Card : VlBoardModel::GetCsaCardsForChapter(ChapterNumber(Page->Chapter)))
        {
            ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, 18, 12, 0))[MakeBoardText(
                FText::Format(LOCTEXT("Csa", "Agencia Espacial Canadiense · {0} · {1}"), Card.Title, Card.Level).ToUpper(),
                MakeSpacedFont(9, 180), Accent)];
            ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, 6, 12, 0))[MakeBoardText(
                Card.Text, VlStyle::GetFont("Light", 11.5f), Main)];
            ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, 3, 12, 0))[MakeBoardText(
                FText::Format(LOCTEXT("CsaSrc", "{0} — {1}. {2}. (El paquete de la CSA habla de la Luna; aplicarlo a "
                                                "Marte es una suposición.)"),
                              VlBoardModel::GetCsaCredit(), Card.SourceTitle, FText::FromString(Card.SourceUrl)),
                VlStyle::GetFont("Light", 9), Dim)];
        }

        const std::vector<FVlOsdrStudy> Studies = VlBoardModel::GetOsdrStudies();
        if (Page->Chapter == FName("cap24") && !Studies.empty())
        {
            AddRow(MakeBoardText(LOCTEXT("Osdr", "Estudios reales de la NASA (OSDR) sobre cultivar en regolito y en el "
                                                 "espacio")
                                     .ToUpper(),
                                 MakeSpacedFont(9, 180), Accent),
                   18);
            for (const FVlOsdrStudy& Study : Studies)
            {
                ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, 3, 12, 0))[MakeBoardText(
                    FText::Format(LOCTEXT("OsdrItem", "{0} · {1} — {2}"), FText::FromString(Study.OsdId), Study.Title,
                                  FText::FromString(Study.Url)),
                    VlStyle::GetFont("Light", 10), Main)];
            }
        }
    }
}

// ----- SVlFinalBoard

void SVlFinalBoard::Construct(FArguments Args)
{
    GameInstance = Args.GameInstance;
    OnBack = std::move(Args.OnBack);
    auto Button = SNew<SButton>();
    Button->SetButtonStyle(VlStyle::GetButtonStyle());
    Button->SetContent(MakeBoardText(LOCTEXT("Back", "Volver al menú (Intro)"), VlStyle::GetFont("Regular", 12), Main));
    Button->SetOnClicked(FOnClicked::CreateLambda([this] {
        OnBack.ExecuteIfBound();
        return FReply::Handled();
    }));
    FBoardFrame Frame = MakeBoardFrame(LOCTEXT("FinalTitle", "Tablero final"),
                                       LOCTEXT("FinalFooter", "↑↓ o rueda · desplazar   ·   Intro · volver al menú"),
                                       Button);
    ScrollBox = Frame.ScrollBox;
    ContentBox = Frame.ContentBox;
    SetContent(Frame.Root);
    Refresh();
}

void SVlFinalBoard::AddRow(const std::shared_ptr<SWidget>& Widget, float Top)
{
    ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, Top, 12, 0))[Widget];
}

void SVlFinalBoard::AddSection(const FText& Heading, const std::vector<FText>& Lines, float Size)
{
    AddRow(MakeBoardText(Heading.ToUpper(), MakeSpacedFont(10, 180), Accent), 18);
    for (const FText& Line : Lines)
    {
        AddRow(MakeBoardText(Line, VlStyle::GetFont("Light", Size), Main), 4);
    }
}

void SVlFinalBoard::ScrollBy(float Delta)
{
    Scroll(ScrollBox, Delta);
}

void SVlFinalBoard::Refresh()
{
    if (!ContentBox)
    {
        return;
    }
    ContentBox->ClearChildren();
    const FVlFinalBoard Final = VlBoardModel::BuildFinalBoard(GameInstance.Get());
    AddRow(MakeBoardText(Final.Title, VlStyle::GetFont("Light", 15), Accent), 0);
    AddRow(MakeBoardText(LOCTEXT("Balance", "Balance de los cuatro equilibrios").ToUpper(), MakeSpacedFont(10, 180), Accent),
           18);
    for (const FVlBoardGroup& Group : Final.Groups)
    {
        std::vector<std::string> Rows;
        for (const FVlBoardRow& Row : Group.Rows)
        {
            Rows.push_back(Row.Label.ToString() + " " + Row.Value.ToString());
        }
        auto Title = SNew<SBox>();
        Title->SetWidthOverride(170);
        Title->SetPadding(FMargin(0, 0, 14, 0));
        Title->SetContent(MakeBoardText(Group.Title, VlStyle::GetFont("Regular", 11), Main));
        auto Line = SNew<SHorizontalBox>();
        Line->AddSlot().AutoWidth()[Title];
        Line->AddSlot().FillWidth(1.0f)[MakeBoardText(FText::FromString(VlString::Join(Rows, "  ·  ")),
                                                      VlStyle::GetFont("Light", 10.5f), Dim)];
        ContentBox->AddSlot().AutoHeight().Padding(FMargin(0, 6, 12, 0))[Line];
    }
    AddSection(LOCTEXT("Decisions", "Tus decisiones"), Final.Decisions, 11.5f);
    AddSection(LOCTEXT("Learned", "Lo aprendido"), Final.Learned, 11.5f);
    AddSection(LOCTEXT("Credits", "Créditos de datos"), Final.Credits, 10);
}

#undef LOCTEXT_NAMESPACE
