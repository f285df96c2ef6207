#include "Platform/Render/MeshShading.h"

namespace VlMeshGlsl
{
const char* const Vertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aBase;
layout(location = 6) in vec4 aEmissive;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vBase;
flat out vec4 vEmissive;
void main()
{
    vec4 P = vec4(aPosition, 1.0);
    vWorld = vec3(dot(aRow0, P), dot(aRow1, P), dot(aRow2, P));
    // Normals go through the cofactor matrix, right under any scale.
    vec3 C0 = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 C1 = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 C2 = vec3(aRow0.z, aRow1.z, aRow2.z);
    vNormal = mat3(cross(C1, C2), cross(C2, C0), cross(C0, C1)) * aNormal;
    vBase = aBase;
    vEmissive = aEmissive;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";
} // namespace VlMeshGlsl
