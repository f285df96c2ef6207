#pragma once

// The vertex stage shared by the passes that draw meshes: the mesh's vertex (position, normal) and
// its instance (model rows, base colour and roughness, emissive and unlit) as the mesh cache lays
// them out.

namespace VlMeshGlsl
{
// Writes vWorld, vNormal (world frame, not normalised), vBase, vEmissive; uniform uViewProjection.
extern const char* const Vertex;
} // namespace VlMeshGlsl
