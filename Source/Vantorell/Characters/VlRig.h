#pragma once

// A machine's part description (the rover REVU, the base antenna): its named parts with pivots,
// parents and joints, named poses, mood expressions with ring-light settings, sockets and track
// geometry, read from a rig JSON file.
//
// A rig file is written in metres in a right-handed frame whose y axis is the mirror of the
// world's: a position (x, y, z) is (100 x, -100 y, 100 z) cm in the world, and a part's angles
// (x, y, z) in degrees are the rotator pitch -y, yaw -z, roll x. ToWorldCm and ToWorldRotator do
// both conversions, so that every user of a rig turns its numbers the same way.
//
// Reading is lenient: a malformed entry is skipped, a missing number reads as 0, and a part name
// given twice keeps its first entry (the later one is logged and ignored), so that the parts list
// and any map of built parts by name never disagree.

#include "Platform/Core/Name.h"
#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Rotator.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One part: also the name of its mesh asset.
struct FVlRigPart
{
    FName Name;
    // None: attached to the rig's root.
    FName Parent;
    // Pivot in metres, in the rig file's frame.
    FVector Pivot_M;
    // Joint axes as the file names them ("X", "Y", "Z" or whatever it gives).
    std::vector<std::string> Axes;
    // Per axis (minimum, maximum), degrees.
    std::vector<FVector2D> LimitsDeg;
    // The joint turns without limit.
    bool bContinuous = false;
};

// Angles (x, y, z) in degrees per part, in the rig file's frame.
using FVlRigPose = std::map<FName, FVector>;

// One mood expression: the angles it adds to parts and how the ring light shows it.
struct FVlRigExpression
{
    FVlRigPose Parts;
    FLinearColor RingColor{0.2f, 0.8f, 1.0f, 1.0f};
    // Free text, for example a frequency ("pulso 0,5 Hz").
    std::string RingPattern;
    // Brightness; the rover multiplies it by 40 to get cd/m².
    float RingIntensity = 10.0f;
    // Taken from RingPattern; 0 when it names no frequency.
    float RingPulseHz = 0.0f;
};

struct FVlRig
{
    // In file order, each name once.
    std::vector<FVlRigPart> Parts;
    std::map<FName, FVlRigPose> Poses;
    // Keyed by mood name ("atento", "curioso", ...).
    std::map<FName, FVlRigExpression> Expressions;
    std::vector<FName> Sockets;
    // Track-link points: x (m), z (m), angle (degrees), in a track module's frame.
    std::vector<FVector> TrackPoints;
    // For each track module part, the lateral centre y of its track, metres, rig frame.
    std::map<FName, double> TrackModuleCenters;
    // At least one part was read.
    bool bLoaded = false;
};

class AActor;
class UStaticMesh;
class UStaticMeshComponent;
class USceneComponent;

// The look of a part that has no mesh: an engine basic shape, 1 m in size, scaled and placed.
struct FVlPlaceholderShape
{
    // "Cube", "Cylinder", "Sphere", ...
    std::string Shape = "Cube";
    // The scale of the 1 m shape, metres.
    FVector Size_M{1.0, 1.0, 1.0};
    // Offset from the part's pivot, metres, rig frame.
    FVector Offset_M;
    // World-frame rotator, degrees.
    FRotator Rotation;
    FLinearColor Color{1.0f, 1.0f, 1.0f, 1.0f};
};

namespace VlRig
{
// Centimetres in the world of a rig-frame position in metres (y mirrored).
FVector ToWorldCm(const FVector& Rig_M);
// The rotator of a part's rig-frame angles: pitch -y, yaw -z, roll x.
FRotator ToWorldRotator(const FVector& AnglesDeg);

// Where a rig file is read from: an absolute path as given; a relative one under the project
// folder when the file exists there, else its copy under the content folder's "Datos/Copias".
std::string ResolveRigPath(std::string_view RigFile);

// Reads RigFile (see ResolveRigPath) into OutRig, which starts empty. False, with a warning
// ("Rig: no se pudo leer %s", "Rig: JSON invalido en %s"), when the file cannot be read or is not a
// JSON object; otherwise logs the counts ("Rig %s: %d piezas, %d poses, %d expresiones") and
// returns OutRig.bLoaded.
bool LoadRig(FVlRig& OutRig, std::string_view RigFile);
// The same from text already read; SourceName names it in the log.
bool ReadRig(FVlRig& OutRig, std::string_view JsonText, std::string_view SourceName);

// The pulse frequency in a ring pattern: the number (decimal point or comma) just before the first
// "Hz" in any case, blanks allowed between; 0 without "Hz" or without a readable number.
float ParsePulseHz(std::string_view Pattern);

// The placeholder shapes of a machine's parts without mesh, by part name.
using FVlPlaceholderTable = std::map<FName, FVlPlaceholderShape>;

// Builds the rig's parts under Root as mesh components owned by Owner, named after the parts and
// placed at their pivots relative to their parents' (no collision). A part whose parent comes later
// in the file waits for it, up to 16 passes; parts in a parent cycle are not built, and one whose
// parent is not in the rig hangs from Root. "UCX_" and "SOCKET_" parts (the mesh files' collision
// and socket shapes) are skipped. A part without mesh gets its placeholder as a child named
// "<part>_Sustituto". Returns the built parts by name; OutRealMeshCount counts real meshes.
std::map<FName, UStaticMeshComponent*> BuildParts(AActor* Owner, USceneComponent* Root, const FVlRig& Rig,
                                                  std::string_view MeshFolder, const FVlPlaceholderTable& Placeholders,
                                                  int32_t& OutRealMeshCount);
// A part's mesh: "<MeshFolder>/<Name>.<Name>", else the mesh of that name anywhere under /Game.
UStaticMesh* FindPartMesh(std::string_view MeshFolder, FName PartName);
// Slot 0 of Component becomes a dynamic instance of the basic-shape material with "Color" set;
// nothing for a null component or when the material cannot be loaded.
void ApplyPlaceholderMaterial(UStaticMeshComponent* Component, const FLinearColor& Color);

// Linear search; null when the rig has no part of that name.
const FVlRigPart* FindRigPart(const FVlRig& Rig, FName PartName);
// The limits of one axis of a part; false when there is no such part or axis.
bool GetPartLimits(const FVlRig& Rig, FName PartName, int32_t AxisIndex, FVector2D& OutLimits);
} // namespace VlRig
