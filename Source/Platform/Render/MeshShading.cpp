/*
 * Builds the GLSL vertex stage that places a mesh instance in the world and, when asked, looks up
 * the sky light for its normal.
 */
#include "Platform/Render/MeshShading.h"

namespace VlMeshGlsl
{
namespace
{
// The panorama lookup turns azimuth into U and elevation into V: a normal along -Y gives U 0,
// along +X U 0.25, a level one V 0.5 and one straight up V 1.
const char* const Body = R"(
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
#ifdef SKY_AMBIENT
layout(location = 7) in uvec2 aLights;
uniform sampler2D uSkyAmbient;
uniform float uSkyLight;
out vec3 vAmbient;
flat out uvec2 vLights;
#endif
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
#ifdef SKY_AMBIENT
    vec3 N = normalize(vNormal);
    float Azimuth = atan(N.x, -N.y);
    vec2 Uv = vec2(fract(Azimuth / 6.2831853 + 1.0), asin(clamp(N.z, -1.0, 1.0)) / 3.14159265 + 0.5);
    vAmbient = textureLod(uSkyAmbient, Uv, 0.0).rgb * uSkyLight;
    vLights = aLights;
#endif
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";
} // namespace

std::string Vertex(bool bSkyAmbient)
{
    // GLSL wants the version line first, and the define has to precede the lines of Body that test
    // it.
    return std::string("#version 450 core\n") + (bSkyAmbient ? "#define SKY_AMBIENT 1\n" : "") + Body;
}
} // namespace VlMeshGlsl
