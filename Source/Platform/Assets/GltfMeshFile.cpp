#include "Platform/Assets/GltfMeshFile.h"

#include "Platform/World/WorldLog.h"

TUniqueObjectPtr<UStaticMesh> VlGltfMeshFile::Load(const std::string& FilePath, const std::string& ObjectPath)
{
    // Reading glTF comes with the mesh loader; until then a mesh file is reported and skipped.
    UE_LOG(LogWorld, Warning, "Mundo: todavia no se leen mallas glTF (%s)", FilePath.c_str());
    return nullptr;
}
