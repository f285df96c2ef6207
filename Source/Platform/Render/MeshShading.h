#pragma once

// The vertex stage shared by the passes that draw meshes: the mesh's vertex (position, normal) and
// its instance (model rows, base colour and roughness, emissive and unlit) as the mesh cache lays
// them out.

#include <string>

namespace VlMeshGlsl
{
// Writes vWorld, vNormal (world frame, not normalised), vBase, vEmissive; uniform uViewProjection.
// With bSkyAmbient it also writes vAmbient, the sky light reaching a surface of that normal, read
// per vertex from the sky's ambient panorama (uniforms uSkyAmbient, uSkyLight): the sky light varies
// slowly with the normal, so per pixel it would cost a texture read for nothing.
std::string Vertex(bool bSkyAmbient);
} // namespace VlMeshGlsl
