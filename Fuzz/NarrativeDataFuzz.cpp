// The narrative data files of the content folder: the input is "capitulos.json", then a NUL byte,
// then "personajes.json". The narrative service reads any text without fault and answers titles,
// names and key lines for the ids the files name.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Support/FuzzSupport.h"

namespace
{
// Every "id" member anywhere in the document, as the queries to ask.
void CollectIds(const VlJson::FValue& Value, std::vector<FName>& OutIds)
{
    if (Value.is_object())
    {
        std::string Id;
        if (VlJson::TryGetString(Value, "id", Id))
        {
            OutIds.emplace_back(Id);
        }
    }
    if (Value.is_object() || Value.is_array())
    {
        for (const VlJson::FValue& Member : Value)
        {
            CollectIds(Member, OutIds);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    const size_t Cut = Text.find('\0');
    const std::string_view Chapters = Text.substr(0, Cut);
    const std::string_view Characters = Cut == std::string_view::npos ? std::string_view() : Text.substr(Cut + 1);
    const std::filesystem::path Folder = VlFuzz::ScratchDir() / "Content" / "Datos" / "Narrativa";
    VlFuzz::WriteFile(Folder / "capitulos.json", Chapters);
    VlFuzz::WriteFile(Folder / "personajes.json", Characters);
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());

    std::vector<FName> Ids = {FName("cap12"), FName("revu"), NAME_None};
    for (std::string_view File : {Chapters, Characters})
    {
        if (const std::optional<VlJson::FValue> Root = VlJson::Parse(File))
        {
            CollectIds(*Root, Ids);
        }
    }

    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlNarrativeSubsystem::StaticClass()});
        UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GameInstance.get());
        for (size_t Index = 0; Index < Ids.size() && Index < 64; ++Index)
        {
            Narrative->GetChapterTitle(Ids[Index]);
            Narrative->GetCharacterName(Ids[Index]);
            Narrative->FindKeyLine(Ids[Index], "a");
            Narrative->FindKeyLine(Ids[Index], "");
        }
        Narrative->LoadNarrativeData();
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
