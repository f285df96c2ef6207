#include "Platform/Files/FileHelper.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"

namespace
{
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool WriteAll(int Descriptor, std::string_view Text)
{
    while (!Text.empty())
    {
        const ssize_t Written = ::write(Descriptor, Text.data(), Text.size());
        if (Written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        Text.remove_prefix(static_cast<std::size_t>(Written));
    }
    return true;
}
} // namespace

bool FFileHelper::LoadFileToString(std::string& Out, std::string_view Path)
{
    if (!FPaths::FileExists(Path))
    {
        return false;
    }
    std::FILE* File = std::fopen(std::string(Path).c_str(), "rb");
    if (!File)
    {
        return false;
    }
    std::string Text;
    char Buffer[65536];
    std::size_t Read = 0;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
    {
        Text.append(Buffer, Read);
    }
    const bool bFailed = std::ferror(File) != 0;
    std::fclose(File);
    if (bFailed)
    {
        return false;
    }
    if (Text.starts_with(Utf8ByteOrderMark))
    {
        Text.erase(0, Utf8ByteOrderMark.size());
    }
    Out = std::move(Text);
    return true;
}

bool FFileHelper::LoadFileToStringArray(std::vector<std::string>& OutLines, std::string_view Path)
{
    std::string Text;
    if (!LoadFileToString(Text, Path))
    {
        return false;
    }
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    while (Start < Text.size())
    {
        std::size_t End = Text.find('\n', Start);
        const std::size_t Next = (End == std::string::npos) ? Text.size() : End + 1;
        if (End == std::string::npos)
        {
            End = Text.size();
        }
        if (End > Start && Text[End - 1] == '\r')
        {
            --End;
        }
        Lines.emplace_back(Text, Start, End - Start);
        Start = Next;
    }
    OutLines = std::move(Lines);
    return true;
}

bool FFileHelper::SaveStringToFile(std::string_view Text, std::string_view Path)
{
    const std::string Target(Path);
    const std::string Folder = FPaths::GetPath(Target);
    if (!Folder.empty() && !FFileManager::MakeDirectory(Folder, true))
    {
        return false;
    }
    const std::string Temporary = TemporaryPathFor(Target);
    const int Descriptor = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Descriptor < 0)
    {
        return false;
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave the
    // new name pointing at empty blocks.
    const bool bWritten = WriteAll(Descriptor, Text) && ::fsync(Descriptor) == 0;
    const bool bClosed = ::close(Descriptor) == 0;
    if (!bWritten || !bClosed || std::rename(Temporary.c_str(), Target.c_str()) != 0)
    {
        std::remove(Temporary.c_str());
        return false;
    }
    return true;
}

std::string FFileHelper::TemporaryPathFor(std::string_view Path)
{
    return std::string(Path) + ".tmp";
}
