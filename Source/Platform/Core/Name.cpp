/*
 * Interns text so that a name is one pointer into a process-wide table. The constructor folds the
 * text to lower case, looks that up, and either shares the entry it finds or adds one. Equality
 * compares pointers, while ordering reads the folded form.
 */
#include "Platform/Core/Name.h"

#include "Platform/Core/StringUtil.h"

#include <memory>
#include <unordered_map>

struct FName::FEntry
{
    std::string Spelling;
    std::string Folded;
    size_t Hash = 0;
};

namespace
{
using FNameTable = std::unordered_map<std::string_view, std::unique_ptr<FName::FEntry>>;

// Keys view the entries' own Folded strings, which never move (entries live on the heap).
// Never destroyed, so names stay valid in static destructors too.
FNameTable& GetNameTable()
{
    static FNameTable* Table = new FNameTable();
    return *Table;
}
} // namespace

FName::FName(std::string_view Text)
{
    if (Text.empty())
    {
        return;
    }
    std::string Folded = VlString::ToLower(Text);
    FNameTable& Table = GetNameTable();
    const auto Found = Table.find(Folded);
    if (Found != Table.end())
    {
        // The first spelling wins: after "Door", creating "DOOR" lands here and still shows
        // "Door".
        Entry = Found->second.get();
        return;
    }
    auto NewEntry = std::make_unique<FEntry>();
    NewEntry->Spelling = std::string(Text);
    NewEntry->Folded = std::move(Folded);
    NewEntry->Hash = std::hash<std::string_view>()(NewEntry->Folded);
    Entry = NewEntry.get();
    // The key view is built before emplace moves the pointer, and the heap entry stays put.
    Table.emplace(std::string_view(NewEntry->Folded), std::move(NewEntry));
}

const std::string& FName::ToString() const
{
    static const std::string Empty;
    return Entry ? Entry->Spelling : Empty;
}

bool operator<(const FName& A, const FName& B)
{
    if (A.Entry == B.Entry)
    {
        return false;
    }
    if (!A.Entry || !B.Entry)
    {
        // Two None names returned above, so exactly one entry is null here.
        return !A.Entry;
    }
    return A.Entry->Folded < B.Entry->Folded;
}

size_t FName::GetHash() const { return Entry ? Entry->Hash : 0; }
