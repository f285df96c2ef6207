#include "Platform/World/PlaceableActors.h"

namespace
{
template <typename T>
T* MakeRoot(AActor& Actor, T*& Field, const char* Name)
{
    Field = Actor.CreateDefaultSubobject<T>(Name);
    Actor.SetRootComponent(Field);
    return Field;
}
} // namespace

AStaticMeshActor::AStaticMeshActor()
{
    MakeRoot(*this, StaticMeshComponent, "StaticMeshComponent");
}

ADirectionalLight::ADirectionalLight()
{
    MakeRoot(*this, LightComponent, "LightComponent");
}

APointLight::APointLight()
{
    MakeRoot(*this, LightComponent, "LightComponent");
}

ASpotLight::ASpotLight()
{
    MakeRoot(*this, LightComponent, "LightComponent");
}

ASkyLight::ASkyLight()
{
    MakeRoot(*this, LightComponent, "LightComponent");
}

ASkyAtmosphere::ASkyAtmosphere()
{
    MakeRoot(*this, SkyAtmosphereComponent, "SkyAtmosphereComponent");
}

AExponentialHeightFog::AExponentialHeightFog()
{
    MakeRoot(*this, HeightFogComponent, "HeightFogComponent");
}

APostProcessVolume::APostProcessVolume()
{
    MakeRoot(*this, PostProcessComponent, "PostProcessComponent");
}

ATextRenderActor::ATextRenderActor()
{
    MakeRoot(*this, TextRender, "TextRenderComponent");
}
