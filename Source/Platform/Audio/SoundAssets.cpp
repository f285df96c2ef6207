/*
 * Turns object paths into sounds and keeps the results in one process-wide cache. Load looks the
 * path up first; on a miss it has ResolveFile build a file name per extension, hands the first
 * existing file to USoundBase::LoadFromFile and stores the outcome, null included. ResolveFile
 * works on text alone, apart from reading the content root that SetContentRoot changes.
 */
#include "Platform/Audio/SoundAssets.h"

#include "Platform/Audio/SoundBase.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"

#include <unordered_map>
#include <vector>

namespace
{
struct FAssetCache
{
    // Keyed by the object path exactly as given, so lookups are case-sensitive; a null value
    // records a failed attempt.
    std::unordered_map<std::string, TUniqueObjectPtr<USoundBase>> Sounds;
    std::string ContentRoot;
};

FAssetCache& Cache()
{
    static FAssetCache Instance;
    return Instance;
}

// Folder and file names of sound assets: letters, digits, "_" and "-", nothing that could climb out
// of the content folder.
bool IsPlainSegment(std::string_view Segment)
{
    // An empty segment comes from a doubled, leading or trailing slash. Dots are not plain
    // characters, so "." and ".." fail below.
    if (Segment.empty())
    {
        return false;
    }
    for (const char C : Segment)
    {
        const bool bPlain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
        if (!bPlain)
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::string FSoundAssets::ResolveFile(std::string_view ObjectPath, std::string_view Extension)
{
    constexpr std::string_view Root = "/Game/";
    if (ObjectPath.substr(0, Root.size()) != Root)
    {
        return {};
    }
    std::string_view Rest = ObjectPath.substr(Root.size());
    const size_t Dot = Rest.rfind('.');
    if (Dot == std::string_view::npos)
    {
        return {};
    }
    const std::string_view PackagePath = Rest.substr(0, Dot);
    const std::string_view ObjectName = Rest.substr(Dot + 1);
    std::vector<std::string_view> Segments;
    size_t Start = 0;
    // The "<=" lets an empty package path or a trailing slash yield an empty segment, which is
    // then rejected; it also means Segments.back() below always has an element.
    while (Start <= PackagePath.size())
    {
        const size_t Slash = PackagePath.find('/', Start);
        const size_t End = Slash == std::string_view::npos ? PackagePath.size() : Slash;
        Segments.push_back(PackagePath.substr(Start, End - Start));
        if (Slash == std::string_view::npos)
        {
            break;
        }
        Start = Slash + 1;
    }
    for (const std::string_view Segment : Segments)
    {
        if (!IsPlainSegment(Segment))
        {
            return {};
        }
    }
    // The name after the dot gets no character check of its own; equality with the last checked
    // segment covers it.
    if (Segments.back() != ObjectName)
    {
        return {};
    }
    const std::string ContentRoot = Cache().ContentRoot.empty() ? FPaths::ProjectContentDir() : Cache().ContentRoot;
    std::string File = ContentRoot;
    if (!File.empty() && File.back() != '/')
    {
        File += '/';
    }
    File.append(PackagePath);
    File += '.';
    File.append(Extension);
    return File;
}

USoundBase* FSoundAssets::Load(std::string_view ObjectPath)
{
    FAssetCache& Assets = Cache();
    const std::string Key(ObjectPath);
    if (const auto Found = Assets.Sounds.find(Key); Found != Assets.Sounds.end())
    {
        return Found->second.get();
    }
    TUniqueObjectPtr<USoundBase> Sound;
    // Order matters: the .ogg wins when both files exist. The first existing file settles the
    // result, even if decoding it gives null.
    for (const char* Extension : {"ogg", "wav"})
    {
        const std::string File = ResolveFile(ObjectPath, Extension);
        if (!File.empty() && FPaths::FileExists(File))
        {
            Sound = USoundBase::LoadFromFile(File, Key);
            break;
        }
    }
    USoundBase* Result = Sound.get();
    Assets.Sounds.emplace(Key, std::move(Sound));
    return Result;
}

void FSoundAssets::ClearCache()
{
    Cache().Sounds.clear();
}

void FSoundAssets::SetContentRoot(std::string_view Folder)
{
    // Keys hold object paths, not files, so entries loaded from the previous folder would still be
    // returned if the cache were kept.
    Cache().ContentRoot = std::string(Folder);
    ClearCache();
}
