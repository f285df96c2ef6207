#pragma once

// Our level files: one JSON object per map, "Content/Maps/<name>.json".
//
//   {
//     "GameMode": "AVlGameModeCap12",
//     "Actors": [
//       { "Class": "APlayerStart", "Label": "InicioBase", "Location": [0, 0, 120], "Rotation": [0, 90, 0],
//         "Tags": ["Base"], "Properties": { "PlayerStartTag": "Base" } },
//       { "Class": "APointLight", "Location": [0, 0, 300],
//         "Components": { "LightComponent": { "Intensity": 40, "LightColor": [255, 200, 150] } } }
//     ]
//   }
//
// Location in cm, Rotation as [pitch, yaw, roll] in degrees, Scale as three factors; every field
// but "Class" may be left out. Class names are those of FActorClassRegistry. "Properties" go to the
// actor: its reflected properties by name (PropertyTable.h), then ReadLevelProperties for the
// rest; "Components" name the actor's components by sub-object name, each getting its properties
// the same way. Unknown names are skipped; a value of the wrong kind is skipped with a warning.

#include "Platform/Json/Json.h"
#include "Platform/World/Transform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UWorld;

struct FLevelActorEntry
{
    std::string ClassName;
    std::string Label;
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    FVector Scale3D = FVector::OneVector;
    std::vector<std::string> Tags;
    VlJson::FValue Properties = VlJson::FValue::object();
    // Sub-object name -> that component's properties.
    VlJson::FValue Components = VlJson::FValue::object();
};

struct FLevelDescription
{
    // Empty: the world's base game mode.
    std::string GameModeClassName;
    std::vector<FLevelActorEntry> Actors;
};

namespace VlLevelFile
{
// The level in Text; empty when it is not a JSON object. Entries without a class are dropped,
// malformed fields read as their defaults.
std::optional<FLevelDescription> Parse(std::string_view Text);

// Parses the file; empty (logged) when it cannot be read or parsed.
std::optional<FLevelDescription> Load(const std::string& Path);

// Spawns the level's actors into World in file order, with their transforms, labels, tags and
// properties, skipping (logged) classes the registry does not know. Returns how many were spawned.
int32_t SpawnActors(UWorld& World, const FLevelDescription& Level);
} // namespace VlLevelFile
