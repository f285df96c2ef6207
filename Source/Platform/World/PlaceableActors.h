#pragma once

// The engine's placeable actors that hold one component each, for level files: a mesh, a light,
// the sky's parts, a post-process volume, a text. Each component is the root and carries the
// engine's sub-object name, so a level entry sets it under "Components":
//
//   { "Class": "AStaticMeshActor", "Location": [0, 0, 50],
//     "Components": { "StaticMeshComponent": { "StaticMesh": "/Engine/BasicShapes/Cube.Cube",
//                                              "CastShadow": false } } }

#include "Platform/World/Actor.h"
#include "Platform/World/DirectionalLightComponent.h"
#include "Platform/World/ExponentialHeightFogComponent.h"
#include "Platform/World/PointLightComponent.h"
#include "Platform/World/PostProcessComponent.h"
#include "Platform/World/SkyAtmosphereComponent.h"
#include "Platform/World/SkyLightComponent.h"
#include "Platform/World/SpotLightComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/TextRenderComponent.h"

class AStaticMeshActor : public AActor
{
    VL_OBJECT_BODY(AStaticMeshActor, AActor)
public:
    AStaticMeshActor();
    UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }

private:
    UStaticMeshComponent* StaticMeshComponent = nullptr;
};

class ADirectionalLight : public AActor
{
    VL_OBJECT_BODY(ADirectionalLight, AActor)
public:
    ADirectionalLight();
    UDirectionalLightComponent* GetComponent() const { return LightComponent; }

private:
    UDirectionalLightComponent* LightComponent = nullptr;
};

class APointLight : public AActor
{
    VL_OBJECT_BODY(APointLight, AActor)
public:
    APointLight();
    UPointLightComponent* GetComponent() const { return LightComponent; }

private:
    UPointLightComponent* LightComponent = nullptr;
};

class ASpotLight : public AActor
{
    VL_OBJECT_BODY(ASpotLight, AActor)
public:
    ASpotLight();
    USpotLightComponent* GetComponent() const { return LightComponent; }

private:
    USpotLightComponent* LightComponent = nullptr;
};

class ASkyLight : public AActor
{
    VL_OBJECT_BODY(ASkyLight, AActor)
public:
    ASkyLight();
    USkyLightComponent* GetComponent() const { return LightComponent; }

private:
    USkyLightComponent* LightComponent = nullptr;
};

class ASkyAtmosphere : public AActor
{
    VL_OBJECT_BODY(ASkyAtmosphere, AActor)
public:
    ASkyAtmosphere();
    USkyAtmosphereComponent* GetComponent() const { return SkyAtmosphereComponent; }

private:
    USkyAtmosphereComponent* SkyAtmosphereComponent = nullptr;
};

class AExponentialHeightFog : public AActor
{
    VL_OBJECT_BODY(AExponentialHeightFog, AActor)
public:
    AExponentialHeightFog();
    UExponentialHeightFogComponent* GetComponent() const { return HeightFogComponent; }

private:
    UExponentialHeightFogComponent* HeightFogComponent = nullptr;
};

class APostProcessVolume : public AActor
{
    VL_OBJECT_BODY(APostProcessVolume, AActor)
public:
    APostProcessVolume();
    UPostProcessComponent* GetComponent() const { return PostProcessComponent; }

private:
    UPostProcessComponent* PostProcessComponent = nullptr;
};

class ATextRenderActor : public AActor
{
    VL_OBJECT_BODY(ATextRenderActor, AActor)
public:
    ATextRenderActor();
    UTextRenderComponent* GetTextRender() const { return TextRender; }

private:
    UTextRenderComponent* TextRender = nullptr;
};
