#include "Platform/Assets/AssetLoader.h"

#include "Platform/Assets/BasicShapes.h"
#include "Platform/Assets/GltfMeshFile.h"
#include "Platform/Assets/MaterialFile.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"
#include "Platform/World/PackageName.h"
#include "Platform/World/WorldLog.h"

namespace
{
constexpr std::string_view BasicShapesFolder = "/engine/basicshapes/";

std::string Lower(std::string_view Text)
{
    std::string Result(Text);
    for (char& Character : Result)
    {
        if (Character >= 'A' && Character <= 'Z')
        {
            Character = static_cast<char>(Character - 'A' + 'a');
        }
    }
    return Result;
}

// "/Engine/BasicShapes/Cube.Cube" and ".../Cube" -> "Cube".
std::string_view PackageShortName(std::string_view ObjectPath)
{
    const size_t Slash = ObjectPath.find_last_of('/');
    const std::string_view Name = Slash == std::string_view::npos ? ObjectPath : ObjectPath.substr(Slash + 1);
    return Name.substr(0, Name.find('.'));
}
} // namespace

UObject* StaticLoadObject(const UClass* Class, UObject* Outer, std::string_view Name, const char* Filename, uint32_t LoadFlags)
{
    return FAssetCache::Get().Load(Class, Name, LoadFlags);
}

FAssetCache& FAssetCache::Get()
{
    static FAssetCache Cache;
    return Cache;
}

FAssetCache::EKind FAssetCache::KindOf(const UClass* Class)
{
    if (Class->IsChildOf(UMaterialInterface::StaticClass()))
    {
        return EKind::Material;
    }
    if (Class->IsChildOf(UStaticMesh::StaticClass()))
    {
        return EKind::Mesh;
    }
    return UMaterialInterface::StaticClass()->IsChildOf(Class) ? EKind::Any : EKind::None;
}

UObject* FAssetCache::Load(const UClass* Class, std::string_view ObjectPath, uint32_t LoadFlags)
{
    if (Class == nullptr || ObjectPath.empty())
    {
        return nullptr;
    }
    const EKind Kind = KindOf(Class);
    const bool bEngine = VlString::StartsWithIgnoreCase(ObjectPath, "/Engine/");
    const std::string FileBase = bEngine ? std::string() : FPackageName::GetContentFileBase(ObjectPath);
    const std::string Key = Lower(ObjectPath) + "|" + FileBase + "|" + std::to_string(static_cast<int>(Kind));
    UObject* Asset = nullptr;
    if (const auto Found = Answers.find(Key); Found != Answers.end())
    {
        Asset = Found->second;
    }
    else
    {
        if (Kind != EKind::None)
        {
            Asset = bEngine ? LoadEngineAsset(ObjectPath) : (FileBase.empty() ? nullptr : LoadGameAsset(Kind, ObjectPath, FileBase));
        }
        Answers[Key] = Asset;
        if (Asset == nullptr && (LoadFlags & (LOAD_Quiet | LOAD_NoWarn)) == 0)
        {
            UE_LOG(LogWorld, Warning, "Mundo: no se encuentra el recurso %s", std::string(ObjectPath).c_str());
        }
    }
    return Asset != nullptr && Asset->IsA(Class) ? Asset : nullptr;
}

void FAssetCache::Reset()
{
    Answers.clear();
    BySource.clear();
    Owned.clear();
}

UObject* FAssetCache::Keep(const std::string& Source, TUniqueObjectPtr<UObject> Asset)
{
    UObject* Raw = Asset.get();
    if (Raw != nullptr)
    {
        BySource[Source] = Raw;
        Owned.push_back(std::move(Asset));
    }
    return Raw;
}

UObject* FAssetCache::LoadEngineAsset(std::string_view ObjectPath)
{
    if (!Lower(ObjectPath).starts_with(BasicShapesFolder))
    {
        return nullptr;
    }
    const std::string MaterialSource = "engine:basicshapematerial";
    UObject* Material = BySource.contains(MaterialSource) ? BySource[MaterialSource]
                                                          : Keep(MaterialSource, VlBasicShapes::MakeMaterial());
    const std::string ShortName = Lower(PackageShortName(ObjectPath));
    if (ShortName == "basicshapematerial")
    {
        return Material;
    }
    const std::string Source = "engine:" + ShortName;
    if (const auto Found = BySource.find(Source); Found != BySource.end())
    {
        return Found->second;
    }
    return Keep(Source, VlBasicShapes::MakeShape(ShortName, static_cast<UMaterial*>(Material)));
}

UObject* FAssetCache::LoadGameAsset(EKind Kind, std::string_view ObjectPath, const std::string& FileBase)
{
    const std::string Path(ObjectPath);
    if (Kind == EKind::Material || Kind == EKind::Any)
    {
        const std::string File = FileBase + ".json";
        if (const auto Found = BySource.find(File); Found != BySource.end())
        {
            return Found->second;
        }
        if (FPaths::FileExists(File))
        {
            if (UObject* Material = Keep(File, VlMaterialFile::Load(File, Path)))
            {
                return Material;
            }
        }
    }
    if (Kind == EKind::Mesh || Kind == EKind::Any)
    {
        for (const char* Extension : {".gltf", ".glb"})
        {
            const std::string File = FileBase + Extension;
            if (const auto Found = BySource.find(File); Found != BySource.end())
            {
                return Found->second;
            }
            if (FPaths::FileExists(File))
            {
                return Keep(File, VlGltfMeshFile::Load(File, Path));
            }
        }
    }
    return nullptr;
}
