// The notebook's three data files: the input is "cuaderno.json", a NUL byte, "csa_tarjetas.json",
// a NUL byte, then "osdr_index.json". Each reader takes any text without fault, and what it keeps
// holds the rules the notebook relies on.

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Vantorell/UI/VlNotebookData.h"
#include "Support/FuzzSupport.h"

namespace
{
// Works out independently of the reader whether a study lists a term, so the entry point can count
// the studies that should be kept. A term must match a whole entry, ignoring case: "Radish"
// matches "radish", but "radish seeds" does not. A study without a "matched_terms" array has no
// terms.
bool HasTerm(const VlJson::FValue& Study, std::string_view Term)
{
    const VlJson::FValue* Terms = VlJson::FindArray(Study, "matched_terms");
    if (Terms == nullptr)
    {
        return false;
    }
    for (const VlJson::FValue& Entry : *Terms)
    {
        // The type test comes first so that numbers, nulls or nested values in the list are
        // skipped and never read as strings.
        if (Entry.is_string() && VlString::EqualsIgnoreCase(Entry.get<std::string>(), Term))
        {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<std::string_view> Parts = VlFuzz::SplitParts(VlFuzz::AsText(Data, Size), '\0');
    // Input with fewer than two NUL bytes gives fewer parts; the resize adds empty ones so the
    // indexing below stays in bounds, and drops parts past the third.
    Parts.resize(3);

    if (const std::optional<VlJson::FValue> Root = VlJson::Parse(Parts[0]))
    {
        for (const FVlNotebookPage& Page : VlBoardModel::ReadNotebookPages(*Root))
        {
            for (const FVlNotebookSection& Section : Page.Sections)
            {
                VlFuzz::Check(!VlString::EqualsIgnoreCase(Section.Heading.ToString(), "(tabla)") &&
                                  !VlString::EqualsIgnoreCase(Section.Heading.ToString(), "(suelto)"),
                              "a marker never shows as a heading");
            }
        }
    }
    if (const std::optional<VlJson::FValue> Root = VlJson::Parse(Parts[1]))
    {
        const std::vector<FVlCsaCard> Cards = VlBoardModel::ReadCsaCards(*Root);
        // An array may still yield no cards; any other root must.
        VlFuzz::Check(Root->is_array() || Cards.empty(), "cards come only from an array");
    }
    if (const std::optional<VlJson::FValue> Root = VlJson::Parse(Parts[2]))
    {
        size_t Wanted = 0;
        if (Root->is_array())
        {
            for (const VlJson::FValue& Study : *Root)
            {
                // Adds 1 only when all three tests hold, so a study listed twice counts twice.
                Wanted += Study.is_object() && HasTerm(Study, "radish") && HasTerm(Study, "plant growth") ? 1 : 0;
            }
        }
        VlFuzz::Check(VlBoardModel::ReadOsdrStudies(*Root).size() == Wanted, "every radish growth study, no other");
    }

    // The same texts as files, read the way the game reads them.
    const std::filesystem::path Datos = VlFuzz::ScratchDir() / "Content" / "Datos";
    // Written even when parsing failed above, so the loader also meets malformed text.
    VlFuzz::WriteFile(Datos / "Narrativa" / "cuaderno.json", Parts[0]);
    VlFuzz::WriteFile(Datos / "CSA" / "csa_tarjetas.json", Parts[1]);
    VlFuzz::WriteFile(Datos / "NASA" / "osdr" / "osdr_index.json", Parts[2]);
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    VlBoardModel::LoadNotebookData();
    FPaths::SetProjectDir("");
    return 0;
}
