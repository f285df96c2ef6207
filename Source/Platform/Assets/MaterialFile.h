#pragma once

// Our material definitions: one small JSON object per material, "Content/<path>/<Name>.json".
//
//   {
//     "Domain": "Surface",            "Surface" or "PostProcess"
//     "BlendMode": "Opaque",          "Opaque", "Masked", "Translucent", "Additive"
//     "ShadingModel": "Unlit",        "DefaultLit" or "Unlit"
//     "TwoSided": false,
//     "Shader": "Superficie",         the renderer's program (MaterialInterface.h)
//     "Scalars": { "IntensidadCdM2": 60, "Encendido": 1, "ParpadeoHz": 0 },
//     "Vectors": { "Color": [1.0, 0.35, 0.08, 1.0] }
//   }
//
// Every field may be left out (the defaults of UMaterial). A colour is [r, g, b] or [r, g, b, a];
// members of the wrong kind and unknown words are skipped with a warning naming the file.

#include "Platform/Assets/MaterialInterface.h"

#include <string>
#include <string_view>

namespace VlMaterialFile
{
// The material in Text, named ObjectPath; null when Text is not a JSON object.
TUniqueObjectPtr<UMaterial> Parse(std::string_view Text, const std::string& ObjectPath);

// Reads and parses the file; null (logged) when it cannot be read or is not a JSON object.
TUniqueObjectPtr<UMaterial> Load(const std::string& FilePath, const std::string& ObjectPath);
} // namespace VlMaterialFile
