#include "Platform/Assets/MeshIndex.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

FMeshIndex& FMeshIndex::Get()
{
    static FMeshIndex Index;
    return Index;
}

void FMeshIndex::Reset()
{
    PathsByName.clear();
    bBuilt = false;
}

void FMeshIndex::Build()
{
    bBuilt = true;
    namespace fs = std::filesystem;
    const fs::path Root = fs::path(FPaths::ProjectContentDir());
    std::error_code Error;
    std::vector<fs::path> Files;
    // Symbolic links are not followed, so a link loop cannot make the listing endless.
    for (fs::recursive_directory_iterator It(Root, fs::directory_options::skip_permission_denied, Error), End;
         !Error && It != End; It.increment(Error))
    {
        const fs::path& Path = It->path();
        const std::string Extension = VlString::ToLower(Path.extension().string());
        if ((Extension == ".gltf" || Extension == ".glb") && It->is_regular_file(Error))
        {
            Files.push_back(Path);
        }
    }
    std::sort(Files.begin(), Files.end());
    for (const fs::path& File : Files)
    {
        const fs::path Relative = File.lexically_relative(Root).replace_extension();
        const std::string Name = File.stem().string();
        const std::string ObjectPath = "/Game/" + Relative.generic_string() + "." + Name;
        PathsByName.emplace(VlString::ToLower(Name), ObjectPath);
    }
}

std::string FMeshIndex::FindObjectPath(std::string_view AssetName)
{
    if (!bBuilt)
    {
        Build();
    }
    const auto Found = PathsByName.find(VlString::ToLower(AssetName));
    return Found != PathsByName.end() ? Found->second : std::string();
}

UStaticMesh* FMeshIndex::FindMesh(std::string_view Folder, std::string_view AssetName)
{
    if (AssetName.empty())
    {
        return nullptr;
    }
    std::string Base(Folder);
    while (!Base.empty() && Base.back() == '/')
    {
        Base.pop_back();
    }
    const std::string Name(AssetName);
    if (UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Base + "/" + Name + "." + Name, nullptr, LOAD_Quiet))
    {
        return Mesh;
    }
    const std::string Indexed = FindObjectPath(AssetName);
    return Indexed.empty() ? nullptr : LoadObject<UStaticMesh>(nullptr, Indexed, nullptr, LOAD_Quiet);
}
