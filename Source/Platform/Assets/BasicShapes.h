#pragma once

// The engine's basic shapes, built in code, each 1 m across and centred on its origin (the plane
// lies in z = 0 facing +Z): "/Engine/BasicShapes/Cube.Cube", "Cylinder", "Sphere", "Cone" and
// "Plane", with normals, texture coordinates and one material slot showing
// "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial" (an opaque lit material whose
// "Color" parameter tints it). LoadObject finds them by those paths.

#include "Platform/Assets/StaticMesh.h"

#include <string_view>

namespace VlBasicShapes
{
inline constexpr std::string_view MaterialPath = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";

// The shape of that short name ("Cube", "Cylinder", "Sphere", "Cone", "Plane"; case ignored), or
// null. Material slot 0 holds Material.
TUniqueObjectPtr<UStaticMesh> MakeShape(std::string_view ShapeName, UMaterialInterface* Material);

// The basic shape material: "Color" (white), "Roughness" 0.6, lit and opaque.
TUniqueObjectPtr<UMaterial> MakeMaterial();
} // namespace VlBasicShapes
