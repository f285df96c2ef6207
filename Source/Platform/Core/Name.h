#pragma once

// FName: an interned identifier (chapter, beat, flag, load, sound ids...). Names that differ only in
// case (ASCII and Latin-1 letters, see VlString) are the same name: they compare equal, hash
// alike, and show the spelling the first of them was created with. The empty name is None.
//
// Comparing, hashing and copying are constant time (a pointer); creating a name looks it up in a
// process-wide table that never shrinks. The table is built on first use, so names may be created
// in static initialisers. Game thread only: the table has no lock.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class FName
{
public:
    constexpr FName() = default;
    FName(std::string_view Text);
    FName(const std::string& Text) : FName(std::string_view(Text)) {}
    FName(const char* Text) : FName(Text ? std::string_view(Text) : std::string_view()) {}

    // The first spelling this name was created with; empty for None.
    const std::string& ToString() const;

    bool IsNone() const { return Entry == nullptr; }

    // Equal when the lower-case forms are equal.
    friend bool operator==(const FName& A, const FName& B) { return A.Entry == B.Entry; }

    // Ordered by the lower-case forms' bytes; None first. Stable across runs, unlike the table order.
    friend bool operator<(const FName& A, const FName& B);

    // Same for names equal ignoring case.
    size_t GetHash() const;

    struct FEntry;

private:
    const FEntry* Entry = nullptr;
};

inline constexpr FName NAME_None{};

template <> struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept { return Name.GetHash(); }
};
