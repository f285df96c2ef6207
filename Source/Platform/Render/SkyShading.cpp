#include "Platform/Render/SkyShading.h"

#include "Platform/Render/GlProgram.h"
#include "Platform/Render/RenderScene.h"

#include <algorithm>
#include <cmath>

namespace VlSky
{
const char* const Glsl = R"(
uniform vec3 uToSun;
uniform vec3 uSunLux;
uniform int uAtmosphere;
uniform vec3 uRayleigh;
uniform vec3 uMie;
uniform vec3 uMieAbsorption;
uniform float uAnisotropy;
uniform float uMultiScatter;
uniform vec3 uGroundAlbedo;
// Sunlight left after its path to the ground (VlSky::SunTransmittance).
uniform vec3 uSunTransmittance;
const float Pi = 3.14159265;
// Turns the coefficients (per km of scale height) into optical depth at the zenith: about 0.5 for
// the default dust, a clear Martian day.
const float DepthPerUnit = 1.5;

// Kasten and Young's air mass: the path through the slab relative to the zenith's.
float AirMass(float CosZenith)
{
    float C = clamp(CosZenith, 0.0, 1.0);
    float ZenithDeg = degrees(acos(C));
    return 1.0 / (C + 0.50572 * pow(max(96.07995 - ZenithDeg, 0.01), -1.6364));
}

vec3 Extinction() { return (uRayleigh + uMie + uMieAbsorption) * DepthPerUnit; }

vec3 SunTransmittance()
{
    return uSunTransmittance;
}

vec3 SkyLuminance(vec3 Dir)
{
    if (uAtmosphere == 0)
    {
        return vec3(0.0);
    }
    vec3 Rayleigh = uRayleigh * DepthPerUnit;
    vec3 Mie = uMie * DepthPerUnit;
    vec3 Ext = max(Extinction(), vec3(1e-5));
    float Mu = dot(Dir, uToSun);
    float RayleighPhase = 3.0 / (16.0 * Pi) * (1.0 + Mu * Mu);
    float G = uAnisotropy;
    float MiePhase = (1.0 - G * G) / (4.0 * Pi * pow(1.0 + G * G - 2.0 * G * Mu, 1.5));
    // Twilight: the upper air stays lit a while after sunset.
    float Twilight = smoothstep(-0.28, 0.0, uToSun.z);
    // Sunlight is scattered high in the slab, after about half its path to the ground.
    vec3 Lit = uSunLux * sqrt(SunTransmittance()) * Twilight;
    float ViewMass = AirMass(max(Dir.z, 0.0));
    vec3 Scattered = (1.0 - exp(-Ext * ViewMass)) / Ext;
    vec3 Single = (Rayleigh * RayleighPhase + Mie * MiePhase) * Scattered;
    // Light scattered more than once spreads evenly; in a dusty sky it is most of the light, and
    // it takes the dust's own colour.
    vec3 Multiple = Rayleigh * Scattered * (uMultiScatter * 2.5 / (4.0 * Pi));
    vec3 L = Lit * (Single + Multiple);
    if (Dir.z < 0.0)
    {
        vec3 Ground = uGroundAlbedo / Pi * uSunLux * SunTransmittance() * max(uToSun.z, 0.0) + L * 0.3;
        L = mix(L, Ground, 1.0 - exp(Dir.z * 25.0));
    }
    return L;
}

vec2 PanoramaUv(vec3 Dir)
{
    float Azimuth = atan(Dir.x, -Dir.y);
    return vec2(fract(Azimuth / (2.0 * Pi) + 1.0), asin(clamp(Dir.z, -1.0, 1.0)) / Pi + 0.5);
}
)";

namespace
{
// As in the shader: optical depth at the zenith per unit of the coefficients.
constexpr double DepthPerUnit = 1.5;

double AirMass(double CosZenith)
{
    const double C = std::clamp(CosZenith, 0.0, 1.0);
    const double ZenithDeg = std::acos(C) * 180.0 / 3.14159265358979;
    return 1.0 / (C + 0.50572 * std::pow(std::max(96.07995 - ZenithDeg, 0.01), -1.6364));
}
} // namespace

FLinearColor SunTransmittance(const FVlRenderScene& Scene)
{
    const FVlSkyValues& Sky = Scene.Sky;
    if (!Sky.bAtmosphere || !Scene.Sun.bEnabled)
    {
        return FLinearColor::White;
    }
    const double Mass = AirMass(-Scene.Sun.Direction.GetSafeNormal().Z);
    const float R = Sky.RayleighScatteringScale * Sky.RayleighExponentialDistributionKm;
    const float M = Sky.MieScatteringScale * Sky.MieExponentialDistributionKm;
    const float A = Sky.MieAbsorptionScale * Sky.MieExponentialDistributionKm;
    auto Channel = [&](float Rc, float Mc, float Ac) {
        return static_cast<float>(std::exp(-(Rc * R + Mc * M + Ac * A) * DepthPerUnit * Mass));
    };
    return {Channel(Sky.RayleighScattering.R, Sky.MieScattering.R, Sky.MieAbsorption.R),
            Channel(Sky.RayleighScattering.G, Sky.MieScattering.G, Sky.MieAbsorption.G),
            Channel(Sky.RayleighScattering.B, Sky.MieScattering.B, Sky.MieAbsorption.B)};
}

void SetUniforms(const FVlGlProgram& Program, const FVlRenderScene& Scene)
{
    const FLinearColor Through = SunTransmittance(Scene);
    Program.SetVec3("uSunTransmittance", Through.R, Through.G, Through.B);
    const FVlSkyValues& Sky = Scene.Sky;
    const FVector ToSun = Scene.Sun.bEnabled ? (-Scene.Sun.Direction).GetSafeNormal() : FVector(0, 0, -1);
    const float Lux = Scene.Sun.bEnabled ? Scene.Sun.IlluminanceLux : 0.0f;
    Program.SetVec3("uToSun", float(ToSun.X), float(ToSun.Y), float(ToSun.Z));
    Program.SetVec3("uSunLux", Scene.Sun.Color.R * Lux, Scene.Sun.Color.G * Lux, Scene.Sun.Color.B * Lux);
    Program.SetInt("uAtmosphere", Sky.bAtmosphere ? 1 : 0);
    const float R = Sky.RayleighScatteringScale * Sky.RayleighExponentialDistributionKm;
    const float M = Sky.MieScatteringScale * Sky.MieExponentialDistributionKm;
    const float A = Sky.MieAbsorptionScale * Sky.MieExponentialDistributionKm;
    Program.SetVec3("uRayleigh", Sky.RayleighScattering.R * R, Sky.RayleighScattering.G * R, Sky.RayleighScattering.B * R);
    Program.SetVec3("uMie", Sky.MieScattering.R * M, Sky.MieScattering.G * M, Sky.MieScattering.B * M);
    Program.SetVec3("uMieAbsorption", Sky.MieAbsorption.R * A, Sky.MieAbsorption.G * A, Sky.MieAbsorption.B * A);
    Program.SetFloat("uAnisotropy", std::min(Sky.MieAnisotropy, 0.999f));
    Program.SetFloat("uMultiScatter", Sky.MultiScatteringFactor);
    Program.SetVec3("uGroundAlbedo", Sky.GroundAlbedo.R, Sky.GroundAlbedo.G, Sky.GroundAlbedo.B);
}
} // namespace VlSky
