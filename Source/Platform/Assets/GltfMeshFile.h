#pragma once

// Static meshes from glTF 2.0 files ("Content/<path>/<Name>.gltf" or ".glb").

#include "Platform/Assets/StaticMesh.h"

#include <string>

namespace VlGltfMeshFile
{
// The mesh of the file, named ObjectPath; null (logged) when the file cannot be read.
TUniqueObjectPtr<UStaticMesh> Load(const std::string& FilePath, const std::string& ObjectPath);
} // namespace VlGltfMeshFile
