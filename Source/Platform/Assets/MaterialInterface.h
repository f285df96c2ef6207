#pragma once

// Materials: how a surface (or a post-process pass) looks, as named parameters the renderer reads.
//
// UMaterial is a shared definition, loaded once from "/Game/…" (a small JSON under Content/) or
// built in ("/Engine/BasicShapes/BasicShapeMaterial"), and lives until the program ends.
// UMaterialInstanceDynamic belongs to whoever made it (the component slot that asked for it, see
// UPrimitiveComponent::CreateDynamicMaterialInstance) and carries only its parameter overrides;
// reading a parameter falls back to its parent's value.
//
// The renderer reads, per draw: the base material's domain, blend mode, shading model and shader
// name, and every parameter through GetScalarParameterValue / GetVectorParameterValue. Parameter
// names the surface shader knows: "Color" and "BaseColor" (albedo), "EmissiveColor",
// "EmissiveStrength", "Roughness", "Metallic", "Opacity", and the glowing parts' "IntensidadCdM2"
// (emitted luminance in cd/m2), "Encendido" (0 off, 1 on) and "ParpadeoHz" (blink frequency; the
// shader blinks from game time, 0 is steady). The outline pass ("Contorno") reads "ColorFoco" for
// custom-depth stencil 1, "ColorGuia" for stencil 2 and "GrosorPx", the line width in pixels.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Render/LinearColor.h"

#include <string>
#include <utility>
#include <vector>

class UMaterial;

enum class EMaterialDomain : uint8_t
{
    Surface,
    // A full-screen pass after the picture (the outline of highlighted things).
    PostProcess,
};

enum EBlendMode : uint8_t
{
    BLEND_Opaque,
    BLEND_Masked,
    BLEND_Translucent,
    BLEND_Additive,
};

enum EMaterialShadingModel : uint8_t
{
    MSM_DefaultLit,
    MSM_Unlit,
};

// Named scalar and colour values, few enough that a list is faster than a map.
struct FMaterialParameters
{
    std::vector<std::pair<FName, float>> Scalars;
    std::vector<std::pair<FName, FLinearColor>> Vectors;

    const float* FindScalar(FName Name) const;
    const FLinearColor* FindVector(FName Name) const;
    void SetScalar(FName Name, float Value);
    void SetVector(FName Name, const FLinearColor& Value);
};

class UMaterialInterface : public UObject
{
    VL_OBJECT_BODY(UMaterialInterface, UObject)
public:
    UMaterialInterface() = default;

    // "/Game/Materials/M_VlEmisivo.M_VlEmisivo"; empty for a material made in code.
    const std::string& GetPathName() const { return PathName; }
    // "M_VlEmisivo", or the name given to a dynamic instance.
    const std::string& GetName() const { return Name; }
    void SetNames(std::string InPathName, std::string InName);

    // The definition at the bottom of the chain; null for an instance whose parent is gone.
    virtual UMaterial* GetMaterial() const { return nullptr; }

    // The parameter's value here or up the chain; false when nobody defines it.
    virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const { return false; }
    virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const { return false; }

private:
    std::string PathName;
    std::string Name;
};

class UMaterial : public UMaterialInterface
{
    VL_OBJECT_BODY(UMaterial, UMaterialInterface)
public:
    UMaterial() = default;

    EMaterialDomain MaterialDomain = EMaterialDomain::Surface;
    EBlendMode BlendMode = BLEND_Opaque;
    EMaterialShadingModel ShadingModel = MSM_DefaultLit;
    bool bTwoSided = false;
    // Which of the renderer's programs draws it: "Superficie" (surfaces, lit or unlit by the
    // shading model, emissive and blinking by the parameters) or "Contorno" (the post-process
    // outline of custom-depth stencils). The renderer falls back to "Superficie" for a name it
    // does not know.
    std::string ShaderName = "Superficie";
    // The defaults of every parameter the material defines.
    FMaterialParameters Parameters;

    UMaterial* GetMaterial() const override { return const_cast<UMaterial*>(this); }
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
};
