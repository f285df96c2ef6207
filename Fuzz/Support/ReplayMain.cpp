// Stands in for libFuzzer's main where the compiler has none: runs the fuzz entry point once on an
// empty input and once on every file named, or found in a folder named, on the command line.
// Arguments that start with "-" are libFuzzer options and are ignored.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace
{
bool RunFile(const std::filesystem::path& Path)
{
    std::ifstream Stream(Path, std::ios::binary);
    if (!Stream)
    {
        std::fprintf(stderr, "cannot read %s\n", Path.c_str());
        return false;
    }
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    return true;
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    LLVMFuzzerTestOneInput(nullptr, 0);
    int Runs = 1;
    bool bAllRead = true;
    for (int Index = 1; Index < ArgumentCount; ++Index)
    {
        const std::string Argument = Arguments[Index];
        if (Argument.starts_with("-"))
        {
            continue;
        }
        std::vector<std::filesystem::path> Files;
        std::error_code Error;
        if (std::filesystem::is_directory(Argument, Error))
        {
            for (const auto& Entry : std::filesystem::recursive_directory_iterator(Argument, Error))
            {
                if (Entry.is_regular_file())
                {
                    Files.push_back(Entry.path());
                }
            }
            std::sort(Files.begin(), Files.end());
        }
        else
        {
            Files.emplace_back(Argument);
        }
        for (const std::filesystem::path& File : Files)
        {
            bAllRead = RunFile(File) && bAllRead;
            ++Runs;
        }
    }
    std::printf("replayed %d inputs\n", Runs);
    return bAllRead ? 0 : 1;
}
