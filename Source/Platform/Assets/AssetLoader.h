#pragma once

// Loading assets by object path. "/Engine/BasicShapes/…" are built in code; "/Game/<path>/<Name>.<Name>"
// (or "/Game/<path>/<Name>") is a file under Content/: "<path>/<Name>.gltf" (or ".glb") for a
// static mesh, "<path>/<Name>.json" for a material. Paths that could leave the content folder are
// refused.
//
//   UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
//   UMaterialInterface* Outline =
//       LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/PP_VlContorno.PP_VlContorno", nullptr, LOAD_Quiet);
//
// An asset is loaded once and kept until the program ends, so holders may keep raw pointers. A
// missing asset gives null; it is logged once (a warning) unless the flags ask for quiet, and a
// second attempt neither reads the disk nor logs again. Game thread only.

#include "Platform/Core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum ELoadFlags : uint32_t
{
    LOAD_None = 0,
    // Nothing logged when the asset is missing.
    LOAD_Quiet = 1u << 0,
    LOAD_NoWarn = 1u << 1,
};

// The asset at Name if it is of Class (or derived); null otherwise. Outer and Filename are
// accepted for the engine's call shape and ignored: assets belong to the cache.
UObject* StaticLoadObject(const UClass* Class, UObject* Outer, std::string_view Name, const char* Filename = nullptr,
                          uint32_t LoadFlags = LOAD_None);

template <typename T>
T* LoadObject(UObject* Outer, std::string_view Name, const char* Filename = nullptr, uint32_t LoadFlags = LOAD_None)
{
    return Cast<T>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags));
}

class FAssetCache
{
public:
    static FAssetCache& Get();

    UObject* Load(const UClass* Class, std::string_view ObjectPath, uint32_t LoadFlags);
    // Frees every asset and forgets the answers: for tests that change the content folder, when
    // nothing holds an asset any more.
    void Reset();
    // Assets read or built so far.
    int32_t NumLoaded() const { return static_cast<int32_t>(Owned.size()); }

private:
    enum class EKind : uint8_t
    {
        Material,
        Mesh,
        // A base class of both (UObject): whichever file there is.
        Any,
        None,
    };
    static EKind KindOf(const UClass* Class);
    UObject* LoadEngineAsset(std::string_view ObjectPath);
    UObject* LoadGameAsset(EKind Kind, std::string_view ObjectPath, const std::string& FileBase);
    UObject* Keep(const std::string& Source, TUniqueObjectPtr<UObject> Asset);

    // Every question asked (lower-case path, file and kind) with its answer; null for missing.
    std::map<std::string, UObject*> Answers;
    // Each asset once, by the file (or built-in name) it came from.
    std::map<std::string, UObject*> BySource;
    std::vector<TUniqueObjectPtr<UObject>> Owned;
};
