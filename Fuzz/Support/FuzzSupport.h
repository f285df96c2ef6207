#pragma once

// Helpers shared by the fuzz targets: the input as text, a private scratch folder per process (the
// targets run side by side), and a check that stops the run loudly when an invariant breaks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace VlFuzz
{
inline std::string_view AsText(const uint8_t* Data, size_t Size)
{
    return Size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(Data), Size);
}

// The text cut at every Separator; an input without one is a single part.
inline std::vector<std::string_view> SplitParts(std::string_view Text, char Separator)
{
    std::vector<std::string_view> Parts;
    size_t Start = 0;
    while (true)
    {
        const size_t At = Text.find(Separator, Start);
        if (At == std::string_view::npos)
        {
            Parts.push_back(Text.substr(Start));
            return Parts;
        }
        Parts.push_back(Text.substr(Start, At - Start));
        Start = At + 1;
    }
}

// A folder of this process's own under the system's temporary folder, made on first use and
// removed when the process ends.
inline const std::filesystem::path& ScratchDir()
{
    struct FScratch
    {
        std::filesystem::path Path;
        FScratch()
        {
            std::string Template = (std::filesystem::temp_directory_path() / "vlfuzz-XXXXXX").string();
            if (mkdtemp(Template.data()) == nullptr)
            {
                std::perror("mkdtemp");
                std::abort();
            }
            Path = Template;
        }
        ~FScratch()
        {
            std::error_code Ignored;
            std::filesystem::remove_all(Path, Ignored);
        }
    };
    static const FScratch Scratch;
    return Scratch.Path;
}

// Writes Text to Path exactly, replacing what was there; aborts when it cannot, since the target
// would then test nothing.
inline void WriteFile(const std::filesystem::path& Path, std::string_view Text)
{
    std::error_code Ignored;
    std::filesystem::create_directories(Path.parent_path(), Ignored);
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr || std::fwrite(Text.data(), 1, Text.size(), File) != Text.size())
    {
        std::perror(Path.c_str());
        std::abort();
    }
    std::fclose(File);
}

// Aborts with the message when Condition is false, so the fuzzer saves the input as a crash.
inline void Check(bool Condition, const char* What)
{
    if (!Condition)
    {
        std::fprintf(stderr, "invariant broken: %s\n", What);
        std::abort();
    }
}
// Section, key and option names the game uses are plain words: letters, digits and "_".
inline bool IsPlainName(std::string_view Name)
{
    if (Name.empty())
    {
        return false;
    }
    for (char C : Name)
    {
        const bool bWordChar = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
        if (!bWordChar)
        {
            return false;
        }
    }
    return true;
}
} // namespace VlFuzz
