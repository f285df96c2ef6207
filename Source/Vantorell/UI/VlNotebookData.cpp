#include "Vantorell/UI/VlNotebookData.h"

#include <algorithm>
#include <map>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
constexpr std::string_view PagesFile = "Datos/Narrativa/cuaderno.json";
constexpr std::string_view CardsFile = "Datos/CSA/csa_tarjetas.json";
constexpr std::string_view StudiesFile = "Datos/NASA/osdr/osdr_index.json";

FText StringText(const VlJson::FValue& Object, std::string_view Key)
{
    return FText::FromString(VlJson::GetStringOr(Object, Key));
}

// The string elements of an array member, in order; others are skipped.
std::vector<std::string> Strings(const VlJson::FValue& Object, std::string_view Key)
{
    std::vector<std::string> Found;
    if (const VlJson::FValue* Array = VlJson::FindArray(Object, Key))
    {
        for (const VlJson::FValue& Element : *Array)
        {
            if (Element.is_string())
            {
                Found.push_back(Element.get<std::string>());
            }
        }
    }
    return Found;
}

bool HasIgnoringCase(const std::vector<std::string>& List, std::string_view Wanted)
{
    return std::any_of(List.begin(), List.end(),
                       [Wanted](const std::string& Entry) { return VlString::EqualsIgnoreCase(Entry, Wanted); });
}

std::string LevelKey(std::string_view Heading, std::string_view Text)
{
    return VlString::ToLower(Heading) + "|" + VlString::ToLower(Text);
}

// Which level each "etiqueta|texto" of the page belongs to; the last level listing a key wins.
std::map<std::string, EVlAcademicLevel> ReadLevelKeys(const VlJson::FValue& Page)
{
    static constexpr std::pair<std::string_view, EVlAcademicLevel> Levels[] = {
        {"explorador", EVlAcademicLevel::Explorador},
        {"cadete", EVlAcademicLevel::Cadete},
        {"ingeniero", EVlAcademicLevel::Ingeniero},
        {"imposible", EVlAcademicLevel::Imposible},
    };
    std::map<std::string, EVlAcademicLevel> Keys;
    const VlJson::FValue* ByLevel = VlJson::FindObject(Page, "contenido_por_nivel");
    if (ByLevel == nullptr)
    {
        return Keys;
    }
    for (const auto& [Member, Level] : Levels)
    {
        const VlJson::FValue* Entries = VlJson::FindArray(*ByLevel, Member);
        if (Entries == nullptr)
        {
            continue;
        }
        for (const VlJson::FValue& Entry : *Entries)
        {
            if (Entry.is_object())
            {
                Keys.insert_or_assign(
                    LevelKey(VlJson::GetStringOr(Entry, "etiqueta"), VlJson::GetStringOr(Entry, "texto")), Level);
            }
        }
    }
    return Keys;
}

FVlNotebookSection ReadSection(const VlJson::FValue& Object, const std::map<std::string, EVlAcademicLevel>& Keys)
{
    FVlNotebookSection Section;
    const std::string Heading = VlJson::GetStringOr(Object, "etiqueta");
    const std::string Text = VlJson::GetStringOr(Object, "texto");
    // Markers of a section without a heading of its own.
    const bool bMarker = VlString::EqualsIgnoreCase(Heading, "(suelto)") || VlString::EqualsIgnoreCase(Heading, "(tabla)");
    Section.Heading = FText::FromString(bMarker ? std::string() : Heading);
    Section.Text = FText::FromString(Text);
    for (std::string& Item : Strings(Object, "items"))
    {
        Section.Items.push_back(FText::FromString(std::move(Item)));
    }
    const auto Found = Keys.find(LevelKey(Heading, Text));
    if (Found != Keys.end())
    {
        Section.bHasLevel = true;
        Section.Level = Found->second;
    }
    return Section;
}
} // namespace

namespace VlBoardModel
{
std::optional<VlJson::FValue> ReadContentJson(std::string_view RelativePath)
{
    const std::string Path = FPaths::Combine(FPaths::ProjectContentDir(), RelativePath);
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVantorell, Warning, "Cuaderno: no se pudo leer %s", Path.c_str());
        return std::nullopt;
    }
    return VlJson::Parse(Text);
}

std::vector<FVlNotebookPage> ReadNotebookPages(const VlJson::FValue& Root)
{
    std::vector<FVlNotebookPage> Pages;
    const VlJson::FValue* Array = Root.is_object() ? VlJson::FindArray(Root, "paginas") : nullptr;
    if (Array == nullptr)
    {
        return Pages;
    }
    for (const VlJson::FValue& Object : *Array)
    {
        if (!Object.is_object())
        {
            continue;
        }
        FVlNotebookPage Page;
        Page.Id = FName(VlJson::GetStringOr(Object, "id"));
        Page.Chapter = FName(VlJson::GetStringOr(Object, "capitulo"));
        Page.Title = StringText(Object, "titulo");
        Page.MarginNote = StringText(Object, "nota_al_margen");
        const std::map<std::string, EVlAcademicLevel> Keys = ReadLevelKeys(Object);
        if (const VlJson::FValue* Sections = VlJson::FindArray(Object, "secciones"))
        {
            for (const VlJson::FValue& Section : *Sections)
            {
                if (Section.is_object())
                {
                    Page.Sections.push_back(ReadSection(Section, Keys));
                }
            }
        }
        Pages.push_back(std::move(Page));
    }
    return Pages;
}

std::vector<FVlCsaCard> ReadCsaCards(const VlJson::FValue& Root)
{
    std::vector<FVlCsaCard> Cards;
    if (!Root.is_array())
    {
        return Cards;
    }
    for (const VlJson::FValue& Object : Root)
    {
        if (!Object.is_object())
        {
            continue;
        }
        FVlCsaCard Card;
        Card.Id = FName(VlJson::GetStringOr(Object, "id"));
        Card.Title = StringText(Object, "titulo");
        Card.Text = StringText(Object, "texto");
        Card.Level = StringText(Object, "nivel");
        Card.SourceTitle = StringText(Object, "fuente_titulo");
        Card.SourceUrl = VlJson::GetStringOr(Object, "fuente_url");
        Card.Chapters = Strings(Object, "capitulos");
        Cards.push_back(std::move(Card));
    }
    return Cards;
}

std::vector<FVlOsdrStudy> ReadOsdrStudies(const VlJson::FValue& Root)
{
    std::vector<FVlOsdrStudy> Studies;
    if (!Root.is_array())
    {
        return Studies;
    }
    for (const VlJson::FValue& Object : Root)
    {
        if (!Object.is_object())
        {
            continue;
        }
        const std::vector<std::string> Terms = Strings(Object, "matched_terms");
        if (!HasIgnoringCase(Terms, "radish") || !HasIgnoringCase(Terms, "plant growth"))
        {
            continue;
        }
        Studies.push_back({VlJson::GetStringOr(Object, "osd_id"), StringText(Object, "title"),
                           VlJson::GetStringOr(Object, "url")});
    }
    return Studies;
}

FVlNotebookData LoadNotebookData()
{
    FVlNotebookData Data;
    if (const std::optional<VlJson::FValue> Root = ReadContentJson(PagesFile))
    {
        Data.Pages = ReadNotebookPages(*Root);
    }
    if (const std::optional<VlJson::FValue> Root = ReadContentJson(CardsFile))
    {
        Data.Cards = ReadCsaCards(*Root);
    }
    if (const std::optional<VlJson::FValue> Root = ReadContentJson(StudiesFile))
    {
        Data.Studies = ReadOsdrStudies(*Root);
    }
    UE_LOG(LogVantorell, Log, "Cuaderno: %d paginas, %d tarjetas de la CSA, %d estudios de OSDR",
           static_cast<int>(Data.Pages.size()), static_cast<int>(Data.Cards.size()),
           static_cast<int>(Data.Studies.size()));
    return Data;
}

const FVlNotebookData& GetNotebookData()
{
    static const FVlNotebookData Data = LoadNotebookData();
    return Data;
}

const FVlNotebookPage* FindNotebookPage(FName Id)
{
    for (const FVlNotebookPage& Page : GetNotebookData().Pages)
    {
        if (Page.Id == Id)
        {
            return &Page;
        }
    }
    return nullptr;
}

const std::vector<FVlCsaCard>& GetCsaCards()
{
    return GetNotebookData().Cards;
}

std::vector<FVlCsaCard> GetCsaCardsForChapter(std::string_view ChapterNumber)
{
    std::vector<FVlCsaCard> Found;
    for (const FVlCsaCard& Card : GetCsaCards())
    {
        if (HasIgnoringCase(Card.Chapters, ChapterNumber))
        {
            Found.push_back(Card);
        }
    }
    return Found;
}

FText GetCsaCredit()
{
    return FText::AsCultureInvariant("Credit: Canadian Space Agency");
}

std::vector<FVlOsdrStudy> GetOsdrStudies()
{
    return GetNotebookData().Studies;
}

std::vector<FName> GetUnlockedNotebookPages(const UGameInstance* GameInstance)
{
    std::vector<FName> Ids = {FName("cuaderno_cap12")};
    const auto Append = [&Ids](FName Id) {
        if (std::find(Ids.begin(), Ids.end(), Id) == Ids.end())
        {
            Ids.push_back(Id);
        }
    };
    if (const UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GameInstance))
    {
        const FName Cap24("cap24");
        if (Story->GetCurrentChapterId() == Cap24 || Story->IsChapterFinished(Cap24))
        {
            Append(FName("cuaderno_cap24"));
        }
    }
    if (const UVlEducationSubsystem* Education = GetEducationSubsystem(GameInstance))
    {
        for (const FName Id : Education->GetUnlockedPages())
        {
            Append(Id);
        }
    }
    std::erase_if(Ids, [](FName Id) { return FindNotebookPage(Id) == nullptr; });
    return Ids;
}
} // namespace VlBoardModel
