/*
 * Turns a world's components into a render scene and a camera view. The listener callbacks only
 * record components, drop them or mark them dirty; Update then rereads lights and sky, rebuilds or
 * moves the marked primitives, refreshes their surfaces and makes the view. Primitives sit at the
 * index of their scene slot, other components in a plain list. ReadLightsAndSky has to run first,
 * because it clears the sky and world texts that the primitive pass adds to.
 */
#include "Platform/Render/WorldRenderFeed.h"

#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/World/Actor.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/DirectionalLightComponent.h"
#include "Platform/World/ExponentialHeightFogComponent.h"
#include "Platform/World/InstancedStaticMeshComponent.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PointLightComponent.h"
#include "Platform/World/PostProcessComponent.h"
#include "Platform/World/SkyAtmosphereComponent.h"
#include "Platform/World/SkyLightComponent.h"
#include "Platform/World/SpotLightComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/TextRenderComponent.h"
#include "Platform/World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The enum's type picks the overload; in both, a value that is not named in the test becomes
// Start.
EVlWorldTextAlign WorldTextAlign(EHorizTextAligment Align)
{
    return Align == EHTA_Center ? EVlWorldTextAlign::Center : Align == EHTA_Right ? EVlWorldTextAlign::End : EVlWorldTextAlign::Start;
}

EVlWorldTextAlign WorldTextAlign(EVerticalTextAligment Align)
{
    return Align == EVRTA_TextCenter ? EVlWorldTextAlign::Center
           : Align == EVRTA_TextBottom ? EVlWorldTextAlign::End
                                       : EVlWorldTextAlign::Start;
}

// Lookups match these spellings against the parameter names in the materials. A name changed on
// one side only raises no error here: the value just keeps its fallback.
const FName BaseColorName("BaseColor");
const FName ColorName("Color");
const FName RoughnessName("Roughness");
const FName EmissiveColorName("EmissiveColor");
const FName EmissiveStrengthName("EmissiveStrength");
const FName IntensityCdM2Name("IntensidadCdM2");
const FName SwitchedOnName("Encendido");
const FName BlinkHzName("ParpadeoHz");
// A glowing material's own gain on "IntensidadCdM2" (1 when absent): the luminance it gives per unit.
const FName GainName("Ganancia");
const FName EarthDirName("EarthDir");
const FName PhobosDirName("PhobosDir");
const FName DeimosDirName("DeimosDir");
const FName StarsIntensityName("StarsIntensity");
const FName FocusColorName("ColorFoco");
const FName GuideColorName("ColorGuia");
const FName OutlineWidthName("GrosorPx");
const FName TintName("Tinte");

// The first three columns are where the unit axes land and the fourth is the location. The bottom
// row is not written and stays as FVlMat4 initialises it.
FVlMat4 ToMatrix(const FTransform& T)
{
    FVlMat4 M;
    const FVector Columns[3] = {T.TransformVector(FVector(1, 0, 0)), T.TransformVector(FVector(0, 1, 0)),
                                T.TransformVector(FVector(0, 0, 1))};
    for (int C = 0; C < 3; ++C)
    {
        M.At(0, C) = static_cast<float>(Columns[C].X);
        M.At(1, C) = static_cast<float>(Columns[C].Y);
        M.At(2, C) = static_cast<float>(Columns[C].Z);
    }
    const FVector L = T.GetLocation();
    M.At(0, 3) = static_cast<float>(L.X);
    M.At(1, 3) = static_cast<float>(L.Y);
    M.At(2, 3) = static_cast<float>(L.Z);
    return M;
}

float Scalar(const UMaterialInterface& Material, FName Name, float Fallback)
{
    float Value = Fallback;
    return Material.GetScalarParameterValue(Name, Value) ? Value : Fallback;
}

bool IsUnlit(const UMaterialInterface& Material)
{
    const UMaterial* Base = Material.GetMaterial();
    return Base && Base->ShadingModel == MSM_Unlit;
}

// The surface a material gives at the world's time (glowing parts blink on its clock).
FVlSurfaceValues ReadSurface(const UMaterialInterface* Material, double TimeSeconds)
{
    FVlSurfaceValues S;
    if (!Material)
    {
        return S;
    }
    FLinearColor Color;
    // BaseColor is tried first, and Color counts only when it is missing.
    if (Material->GetVectorParameterValue(BaseColorName, Color) || Material->GetVectorParameterValue(ColorName, Color))
    {
        S.BaseColor = Color;
    }
    S.Roughness = Scalar(*Material, RoughnessName, S.Roughness);
    float CdM2 = 0.0f;
    if (Material->GetScalarParameterValue(IntensityCdM2Name, CdM2))
    {
        const float Hz = Scalar(*Material, BlinkHzName, 0.0f);
        // Lit during the first half of each period. At 2 Hz, 0.1 s gives phase 0.2 and shines, 0.3
        // s gives 0.6 and is dark; 0 Hz or less means no blinking.
        const bool bLitPhase = Hz <= 0.0f || std::fmod(TimeSeconds * Hz, 1.0) < 0.5;
        // Has to come before BaseColor is darkened below, or the glow would be dimmed with the
        // body.
        S.EmissiveColor = S.BaseColor;
        S.EmissiveCdM2 = CdM2 * Scalar(*Material, GainName, 1.0f) * Scalar(*Material, SwitchedOnName, 1.0f) *
                         (bLitPhase ? 1.0f : 0.0f);
        // A lamp's body is dark; its light is the emission. An unlit lamp shows only its emission,
        // since an unlit base colour would add itself on top of the glow.
        const float Body = IsUnlit(*Material) ? 0.0f : 0.1f;
        S.BaseColor = FLinearColor(S.BaseColor.R * Body, S.BaseColor.G * Body, S.BaseColor.B * Body);
    }
    else if (Material->GetVectorParameterValue(EmissiveColorName, Color))
    {
        S.EmissiveColor = Color;
        S.EmissiveCdM2 = Scalar(*Material, EmissiveStrengthName, 1.0f);
    }
    S.bUnlit = IsUnlit(*Material);
    return S;
}

// The colour channels carry x, y and z. Alpha is left out, as ReadStarDome uses the Earth's as a
// flag.
FVector Direction(const FLinearColor& V)
{
    return FVector(V.R, V.G, V.B).GetSafeNormal();
}

// The address serves as an identity for comparing. Items and MakeView both use it, so a primitive
// owned by the view target has an OwnerId equal to the view's ViewOwnerId.
uint64_t IdOf(const AActor* Actor)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Actor));
}

// One setting switched on in Settings blends into Value with Weight.
void Blend(bool bOverride, float Setting, float Weight, float& Value)
{
    if (bOverride)
    {
        // With Value 1, Setting 3 and Weight 0.25 the result is 1.5; weight 0 leaves Value alone,
        // and 1 or more replaces it.
        Value += (Setting - Value) * std::clamp(Weight, 0.0f, 1.0f);
    }
}

// Layers one set of settings over what P already holds, so calls must go from lowest to highest
// precedence. Most scalars mix by weight, while blendables are appended.
void ApplySettings(const FPostProcessSettings& S, float Weight, FVlPostProcessValues& P)
{
    // A method has no halfway, so it changes only past half weight: exactly 0.5 leaves the earlier
    // one.
    if (S.bOverride_AutoExposureMethod && Weight > 0.5f)
    {
        P.bAutoExposure = S.AutoExposureMethod != AEM_Manual;
    }
    Blend(S.bOverride_AutoExposureBias, S.AutoExposureBias, Weight, P.ExposureBias);
    Blend(S.bOverride_AutoExposureMinBrightness, S.AutoExposureMinBrightness, Weight, P.ExposureMinEV);
    Blend(S.bOverride_AutoExposureMaxBrightness, S.AutoExposureMaxBrightness, Weight, P.ExposureMaxEV);
    Blend(S.bOverride_AutoExposureSpeedUp, S.AutoExposureSpeedUp, Weight, P.ExposureSpeedUp);
    Blend(S.bOverride_AutoExposureSpeedDown, S.AutoExposureSpeedDown, Weight, P.ExposureSpeedDown);
    Blend(S.bOverride_BloomIntensity, S.BloomIntensity, Weight, P.BloomIntensity);
    Blend(S.bOverride_VignetteIntensity, S.VignetteIntensity, Weight, P.VignetteIntensity);
    Blend(S.bOverride_FilmGrainIntensity, S.FilmGrainIntensity, Weight, P.FilmGrainIntensity);
    Blend(S.bOverride_SceneFringeIntensity, S.SceneFringeIntensity, Weight, P.SceneFringeIntensity);
    // Lens values are taken, not blended: a half-blended focus means nothing.
    if (Weight > 0.0f)
    {
        if (S.bOverride_DepthOfFieldFstop)
        {
            P.DepthOfFieldFstop = S.DepthOfFieldFstop;
        }
        if (S.bOverride_DepthOfFieldFocalDistance)
        {
            P.DepthOfFieldFocalDistanceCm = S.DepthOfFieldFocalDistance;
        }
        if (S.bOverride_DepthOfFieldSensorWidth)
        {
            P.DepthOfFieldSensorWidthMm = S.DepthOfFieldSensorWidth;
        }
    }
    for (const FWeightedBlendable& Blendable : S.WeightedBlendables.Array)
    {
        const UMaterialInterface* Material = Cast<UMaterialInterface>(Blendable.Object.Get());
        const UMaterial* Base = Material ? Material->GetMaterial() : nullptr;
        if (!Base || Base->MaterialDomain != EMaterialDomain::PostProcess || Blendable.Weight * Weight <= 0.0f)
        {
            continue;
        }
        FVlPostProcessBlendable Out;
        // The two weights multiply, so 0.5 and 0.5 give 0.25; a product over 1 is capped.
        Out.Weight = std::min(1.0f, Blendable.Weight * Weight);
        FLinearColor Color;
        // The shader name decides before the parameters do, so an outline material that also has
        // Tinte stays an outline.
        if (Base->ShaderName == "Contorno")
        {
            Out.Kind = FVlPostProcessBlendable::EKind::Outline;
            if (Material->GetVectorParameterValue(FocusColorName, Color))
            {
                Out.Color = Color;
            }
            if (Material->GetVectorParameterValue(GuideColorName, Color))
            {
                Out.SecondColor = Color;
            }
            Out.WidthPx = Scalar(*Material, OutlineWidthName, Out.WidthPx);
        }
        else if (Material->GetVectorParameterValue(TintName, Color))
        {
            Out.Kind = FVlPostProcessBlendable::EKind::Tint;
            Out.Color = Color;
        }
        else
        {
            continue;
        }
        P.Blendables.push_back(Out);
    }
}
} // namespace

// Registers this object's own address, which the destructor takes back. The feed may not outlive
// the world without a call to Abandon.
FVlWorldRenderFeed::FVlWorldRenderFeed(UWorld& InWorld)
    : World(&InWorld)
{
    World->AddSceneListener(this);
}

FVlWorldRenderFeed::~FVlWorldRenderFeed()
{
    if (World)
    {
        World->RemoveSceneListener(this);
    }
}

// Comparing Component as well as the slot rejects an entry that was emptied or taken by another
// primitive. The result points into Primitives and is good only until that vector grows.
FVlWorldRenderFeed::FPrimitive* FVlWorldRenderFeed::Find(const UPrimitiveComponent& Primitive)
{
    const int32_t Slot = Primitive.GetSceneSlot();
    if (Slot < 0 || static_cast<size_t>(Slot) >= Primitives.size() || Primitives[static_cast<size_t>(Slot)].Component != &Primitive)
    {
        return nullptr;
    }
    return &Primitives[static_cast<size_t>(Slot)];
}

void FVlWorldRenderFeed::OnPrimitiveRegistered(UPrimitiveComponent& Primitive)
{
    const int32_t Slot = Primitive.GetSceneSlot();
    if (Slot < 0)
    {
        return;
    }
    if (static_cast<size_t>(Slot) >= Primitives.size())
    {
        // Slots may arrive with gaps: slot 5 with three entries grows the list to six, and the
        // ones between stay without a Component, which Update skips.
        Primitives.resize(static_cast<size_t>(Slot) + 1);
    }
    FPrimitive& Entry = Primitives[static_cast<size_t>(Slot)];
    // Items of an earlier holder of the slot would otherwise stay in the scene with nobody keeping
    // their handles.
    for (FVlMeshHandle Handle : Entry.Items)
    {
        Scene.RemoveMesh(Handle);
    }
    // A fresh entry starts with both dirty flags set, so the next Update builds its items.
    Entry = {};
    Entry.Component = &Primitive;
}

void FVlWorldRenderFeed::OnPrimitiveUnregistered(UPrimitiveComponent& Primitive)
{
    FPrimitive* Entry = Find(Primitive);
    if (!Entry)
    {
        return;
    }
    // The handles must be used before the entry is emptied. The entry itself stays in the list,
    // since erasing it would shift the slots of those behind it.
    for (FVlMeshHandle Handle : Entry->Items)
    {
        Scene.RemoveMesh(Handle);
    }
    *Entry = {};
}

void FVlWorldRenderFeed::OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive)
{
    if (FPrimitive* Entry = Find(Primitive))
    {
        Entry->bTransformDirty = true;
    }
}

void FVlWorldRenderFeed::OnPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive)
{
    if (FPrimitive* Entry = Find(Primitive))
    {
        Entry->bStateDirty = true;
    }
}

void FVlWorldRenderFeed::OnComponentRegistered(UActorComponent& Component)
{
    Others.push_back(&Component);
}

void FVlWorldRenderFeed::OnComponentUnregistered(UActorComponent& Component)
{
    Others.erase(std::remove(Others.begin(), Others.end(), &Component), Others.end());
}

// The returned reference stays valid while other meshes are added, because unordered_map does not
// move its elements on a rehash.
const std::vector<std::shared_ptr<const FVlRenderMesh>>& FVlWorldRenderFeed::MeshSections(const UStaticMesh& Mesh)
{
    auto Found = Meshes.find(&Mesh);
    if (Found != Meshes.end())
    {
        return Found->second;
    }
    std::vector<std::shared_ptr<const FVlRenderMesh>> Sections;
    // Each section gets the full vertex arrays, so its indices need no renumbering, at the cost of
    // one vertex copy per section.
    auto Copy = [&](uint32_t FirstIndex, uint32_t IndexCount) {
        auto Out = std::make_shared<FVlRenderMesh>();
        Out->Positions.reserve(Mesh.Vertices.size() * 3);
        Out->Normals.reserve(Mesh.Vertices.size() * 3);
        for (const FStaticMeshVertex& V : Mesh.Vertices)
        {
            Out->Positions.insert(Out->Positions.end(), {V.Position[0], V.Position[1], V.Position[2]});
            Out->Normals.insert(Out->Normals.end(), {V.Normal[0], V.Normal[1], V.Normal[2]});
        }
        // Clamps a section that reaches past the index array: first 30 and count 12 of 36 indices
        // keeps 30 to 35, and a first index beyond the end gives an empty range.
        const uint32_t End = std::min<uint32_t>(FirstIndex + IndexCount, static_cast<uint32_t>(Mesh.Indices.size()));
        Out->Indices.assign(Mesh.Indices.begin() + std::min<uint32_t>(FirstIndex, End), Mesh.Indices.begin() + End);
        Out->UpdateBounds();
        VlRenderShapes::AddClusteredLods(*Out);
        Sections.push_back(std::move(Out));
    };
    if (Mesh.Sections.empty())
    {
        Copy(0, static_cast<uint32_t>(Mesh.Indices.size()));
    }
    for (const FStaticMeshSection& Section : Mesh.Sections)
    {
        Copy(Section.FirstIndex, Section.NumTriangles * 3);
    }
    return Meshes.emplace(&Mesh, std::move(Sections)).first->second;
}

// Drops and remakes a primitive's items, instance by instance and section by section within each.
// Place and ReadSurfaces recover both from the item's index, so the three must change together.
// Surfaces are not set here; ReadSurfaces fills them later in the same Update.
void FVlWorldRenderFeed::Rebuild(FPrimitive& Entry)
{
    for (FVlMeshHandle Handle : Entry.Items)
    {
        Scene.RemoveMesh(Handle);
    }
    Entry.Items.clear();
    Entry.bStateDirty = false;
    Entry.bTransformDirty = true;
    const UPrimitiveComponent& P = *Entry.Component;
    const auto* MeshComponent = Cast<UStaticMeshComponent>(&P);
    const UStaticMesh* Mesh = MeshComponent ? MeshComponent->GetStaticMesh() : nullptr;
    const UMaterialInterface* First = P.GetMaterial(0);
    FLinearColor Unused;
    // Set before the early return, as Update needs the flag for a primitive that has no items.
    Entry.bStarDome = First && First->GetVectorParameterValue(EarthDirName, Unused);
    // A hidden primitive gets no items, so showing it again takes a render state change to bring
    // it back here.
    if (!Mesh || Entry.bStarDome || !P.ShouldRender())
    {
        return;
    }
    const auto* Instanced = Cast<UInstancedStaticMeshComponent>(&P);
    const int32_t Copies = Instanced ? Instanced->GetInstanceCount() : 1;
    const auto& Sections = MeshSections(*Mesh);
    FVlMeshItem Item;
    Item.bCastShadow = P.CastShadow;
    Item.bRenderCustomDepth = P.bRenderCustomDepth;
    Item.CustomDepthStencil = P.CustomDepthStencilValue;
    Item.OwnerId = IdOf(P.GetOwner());
    Item.bOwnerNoSee = P.bOwnerNoSee;
    Item.bOnlyOwnerSee = P.bOnlyOwnerSee;
    // Items enter the scene where they stand: a primitive placed with the level has never moved,
    // and its shadow is drawn with the still casters from its first frame.
    const FTransform& Placed = P.GetComponentTransform();
    for (int32_t Copy = 0; Copy < Copies; ++Copy)
    {
        Item.Transform = ToMatrix(Instanced ? Instanced->GetInstanceTransforms()[static_cast<size_t>(Copy)] * Placed : Placed);
        // Two sections and three instances give six items: 0 and 1 for the first instance, 2 and 3
        // for the second, 4 and 5 for the third.
        for (const auto& Section : Sections)
        {
            Item.Mesh = Section;
            Entry.Items.push_back(Scene.AddMesh(Item));
        }
    }
}

void FVlWorldRenderFeed::Place(FPrimitive& Entry)
{
    Entry.bTransformDirty = false;
    if (Entry.Items.empty())
    {
        return;
    }
    const UPrimitiveComponent& P = *Entry.Component;
    const FTransform& Placed = P.GetComponentTransform();
    const auto* Instanced = Cast<UInstancedStaticMeshComponent>(&P);
    // With six items and three instances PerCopy is 2, so item 3 belongs to instance 3 / 2 = 1,
    // the second. The count test avoids a division by zero.
    const size_t PerCopy = Instanced && Instanced->GetInstanceCount() > 0 ? Entry.Items.size() / Instanced->GetInstanceCount()
                                                                           : Entry.Items.size();
    for (size_t I = 0; I < Entry.Items.size(); ++I)
    {
        const FTransform World =
            Instanced ? Instanced->GetInstanceTransforms()[I / std::max<size_t>(PerCopy, 1)] * Placed : Placed;
        Scene.SetTransform(Entry.Items[I], ToMatrix(World));
    }
}

void FVlWorldRenderFeed::ReadSurfaces(FPrimitive& Entry, double Now)
{
    const UPrimitiveComponent& P = *Entry.Component;
    const auto* MeshComponent = Cast<UStaticMeshComponent>(&P);
    const UStaticMesh* Mesh = MeshComponent ? MeshComponent->GetStaticMesh() : nullptr;
    if (!Mesh)
    {
        return;
    }
    // MeshSections makes one section for a mesh that lists none, hence at least 1 here, which also
    // keeps the remainder below defined.
    const size_t SectionCount = std::max<size_t>(Mesh->Sections.size(), 1);
    for (size_t I = 0; I < Entry.Items.size(); ++I)
    {
        // Sections repeat within every instance, so item 3 of a two-section mesh is section 1.
        const size_t Section = I % SectionCount;
        const int32_t Slot = Mesh->Sections.empty() ? 0 : Mesh->Sections[Section].MaterialIndex;
        if (FVlMeshItem* Item = Scene.FindMeshForEdit(Entry.Items[I]))
        {
            Item->Surface = ReadSurface(P.GetMaterial(Slot), Now);
        }
    }
}

// Starts lights, sky, fog and texts from nothing each frame, so a removed or hidden component
// leaves no trace. Of several atmospheres, sky lights or fogs the last listed wins, while local
// lights add up.
void FVlWorldRenderFeed::ReadLightsAndSky()
{
    Scene.Sun = {};
    Scene.LocalLights.clear();
    Scene.Sky = {};
    Scene.Fog = {};
    Scene.WorldTexts.clear();
    bool bSunIsAtmospheres = false;
    float SkyLightIntensity = 0.0f;
    for (UActorComponent* Component : Others)
    {
        const auto* Placed = Cast<USceneComponent>(Component);
        // Post-process volumes match no branch below; MakeView reads them from the same list.
        if (!Placed || !Placed->ShouldRender())
        {
            continue;
        }
        if (const auto* Sun = Cast<UDirectionalLightComponent>(Component))
        {
            // The atmosphere's sun wins over any other directional light.
            if (!Sun->bAffectsWorld || (Scene.Sun.bEnabled && (bSunIsAtmospheres || !Sun->bAtmosphereSunLight)))
            {
                // If a plain light comes first it is taken, an atmosphere light after it replaces
                // it, and a third of either sort stops here.
                continue;
            }
            bSunIsAtmospheres = Sun->bAtmosphereSunLight;
            Scene.Sun.bEnabled = true;
            Scene.Sun.Direction = Sun->GetDirection();
            Scene.Sun.IlluminanceLux = Sun->Intensity;
            Scene.Sun.Color = Sun->GetLightColor();
            Scene.Sun.bCastShadows = Sun->CastShadows;
        }
        else if (const auto* Local = Cast<ULocalLightComponent>(Component))
        {
            if (!Local->bAffectsWorld || Local->Intensity <= 0.0f)
            {
                continue;
            }
            FVlLocalLight Light;
            Light.Location = Local->GetComponentLocation();
            Light.Direction = Local->GetDirection();
            // Lumens are spread over the full sphere of 4 pi steradians, for spots too: about 1257
            // lm gives 100 cd. Other units pass unchanged.
            Light.IntensityCd = Local->IntensityUnits == ELightUnits::Lumens ? Local->Intensity / (4.0f * 3.14159265f)
                                                                              : Local->Intensity;
            Light.Color = Local->GetLightColor();
            Light.AttenuationRadiusCm = Local->AttenuationRadius;
            if (const auto* Spot = Cast<USpotLightComponent>(Component))
            {
                Light.bSpot = true;
                Light.InnerConeDeg = Spot->InnerConeAngle;
                Light.OuterConeDeg = Spot->OuterConeAngle;
            }
            Scene.LocalLights.push_back(Light);
        }
        else if (const auto* Air = Cast<USkyAtmosphereComponent>(Component))
        {
            FVlSkyValues& Sky = Scene.Sky;
            Sky.bAtmosphere = true;
            Sky.RayleighScattering = Air->RayleighScattering;
            Sky.RayleighScatteringScale = Air->RayleighScatteringScale;
            Sky.RayleighExponentialDistributionKm = Air->RayleighExponentialDistribution;
            Sky.MieScattering = Air->MieScattering;
            Sky.MieScatteringScale = Air->MieScatteringScale;
            Sky.MieAbsorption = Air->MieAbsorption;
            Sky.MieAbsorptionScale = Air->MieAbsorptionScale;
            Sky.MieAnisotropy = Air->MieAnisotropy;
            Sky.MieExponentialDistributionKm = Air->MieExponentialDistribution;
            Sky.GroundAlbedo = FLinearColor::FromSRGBColor(Air->GroundAlbedo);
            Sky.MultiScatteringFactor = Air->MultiScatteringFactor;
        }
        else if (const auto* Light = Cast<USkyLightComponent>(Component))
        {
            // A sky light that does not affect the world counts as 0 and so cancels an earlier
            // one.
            SkyLightIntensity = Light->bAffectsWorld ? Light->Intensity : 0.0f;
        }
        else if (const auto* Fog = Cast<UExponentialHeightFogComponent>(Component))
        {
            Scene.Fog.bEnabled = true;
            Scene.Fog.Density = Fog->FogDensity;
            Scene.Fog.HeightFalloff = Fog->FogHeightFalloff;
            Scene.Fog.HeightCm = Fog->GetComponentLocation().Z;
            Scene.Fog.StartDistanceCm = Fog->StartDistance;
            Scene.Fog.MaxOpacity = Fog->FogMaxOpacity;
        }
    }
    Scene.Sky.SkyLightIntensity = SkyLightIntensity;
}

// Returns null in two cases: at once when the world was abandoned, and after the scene has been
// updated when there is no view target. OutView is left unwritten in both.
FVlRenderScene* FVlWorldRenderFeed::Update(FVlSceneView& OutView)
{
    if (!World)
    {
        return nullptr;
    }
    ReadLightsAndSky();
    const double Now = World->GetTimeSeconds();
    for (FPrimitive& Entry : Primitives)
    {
        if (!Entry.Component)
        {
            continue;
        }
        const UPrimitiveComponent& P = *Entry.Component;
        if (const auto* Text = Cast<UTextRenderComponent>(&P))
        {
            // Texts are listed afresh each frame, so they need no items and their dirty flags are
            // not looked at.
            if (P.ShouldRender())
            {
                Scene.WorldTexts.push_back({P.GetComponentLocation(), Text->Text.ToString(), FLinearColor::FromSRGBColor(Text->TextRenderColor),
                                            Text->WorldSize, IdOf(P.GetOwner()), P.bOwnerNoSee, P.bOnlyOwnerSee,
                                            WorldTextAlign(Text->HorizontalAlignment), WorldTextAlign(Text->VerticalAlignment)});
            }
            continue;
        }
        // Rebuild comes first because it sets bTransformDirty, so Place follows in the same frame.
        if (Entry.bStateDirty)
        {
            Rebuild(Entry);
        }
        if (Entry.bTransformDirty)
        {
            Place(Entry);
        }
        if (Entry.bStarDome)
        {
            ReadStarDome(*Entry.Component);
            continue;
        }
        ReadSurfaces(Entry, Now);
    }

    const APlayerController* Player = World->GetFirstPlayerController();
    AActor* Target = Player ? Player->GetViewTarget() : nullptr;
    if (!Target)
    {
        return nullptr;
    }
    // The camera manager's view carries its blends; without one the target's own view is used.
    FMinimalViewInfo Camera;
    // Target is set only through Player, so Player cannot be null here.
    if (const APlayerCameraManager* Manager = Player->PlayerCameraManager.Get())
    {
        Camera = Manager->GetCameraCacheView();
    }
    else
    {
        Target->CalcCamera(0.0f, Camera);
    }
    MakeView(Camera, Target, OutView);
    return &Scene;
}

// Fills only the star dome's fields of Scene.Sky and leaves the atmosphere's alone. A direction
// whose parameter is missing keeps the value it was reset to.
void FVlWorldRenderFeed::ReadStarDome(const UPrimitiveComponent& Dome)
{
    const UMaterialInterface* Material = Dome.GetMaterial(0);
    if (!Material || !Dome.ShouldRender())
    {
        return;
    }
    FVlSkyValues& Sky = Scene.Sky;
    FLinearColor Earth, Phobos, Deimos;
    Sky.bStarDome = true;
    if (Material->GetVectorParameterValue(EarthDirName, Earth))
    {
        Sky.EarthDirection = Direction(Earth);
        // The fourth component is a switch: 1 shows the Earth, 0.5 or less hides it.
        Sky.bEarthVisible = Earth.A > 0.5f;
    }
    if (Material->GetVectorParameterValue(PhobosDirName, Phobos))
    {
        Sky.PhobosDirection = Direction(Phobos);
    }
    if (Material->GetVectorParameterValue(DeimosDirName, Deimos))
    {
        Sky.DeimosDirection = Direction(Deimos);
    }
    Sky.StarsIntensity = Scalar(*Material, StarsIntensityName, 1.0f);
}

void FVlWorldRenderFeed::MakeView(const FMinimalViewInfo& Camera, const AActor* ViewOwner, FVlSceneView& OutView) const
{
    OutView.Location = Camera.Location;
    OutView.Rotation = Camera.Rotation;
    OutView.FieldOfViewDeg = Camera.FOV;
    OutView.AspectRatio = Camera.bConstrainAspectRatio ? Camera.AspectRatio : 0.0f;
    OutView.ViewOwnerId = IdOf(ViewOwner);
    // The engine's defaults, then the unbound volumes by priority, then the camera's own.
    FVlPostProcessValues& P = OutView.PostProcess;
    // The caller may pass the same OutView every frame; without the reset Blendables would grow
    // with each call and old lens values would stay.
    P = {};
    // Only the scalars copied below start from the settings' defaults; the exposure method and the
    // depth of field start from FVlPostProcessValues's own.
    const FPostProcessSettings Defaults;
    P.ExposureBias = Defaults.AutoExposureBias;
    P.ExposureMinEV = Defaults.AutoExposureMinBrightness;
    P.ExposureMaxEV = Defaults.AutoExposureMaxBrightness;
    P.ExposureSpeedUp = Defaults.AutoExposureSpeedUp;
    P.ExposureSpeedDown = Defaults.AutoExposureSpeedDown;
    P.BloomIntensity = Defaults.BloomIntensity;
    P.VignetteIntensity = Defaults.VignetteIntensity;
    P.FilmGrainIntensity = Defaults.FilmGrainIntensity;
    P.SceneFringeIntensity = Defaults.SceneFringeIntensity;
    std::vector<const UPostProcessComponent*> Volumes;
    for (const UActorComponent* Component : Others)
    {
        const auto* Volume = Cast<UPostProcessComponent>(Component);
        if (Volume && Volume->bEnabled && Volume->bUnbound)
        {
            Volumes.push_back(Volume);
        }
    }
    // Ascending, so the highest priority is applied last and has the final say. Bias 1 at priority
    // 0 with weight 1, then bias 3 at priority 1 with weight 0.5, ends at 2. Equal priorities keep
    // the order of registration.
    std::stable_sort(Volumes.begin(), Volumes.end(),
                     [](const UPostProcessComponent* A, const UPostProcessComponent* B) { return A->Priority < B->Priority; });
    for (const UPostProcessComponent* Volume : Volumes)
    {
        ApplySettings(Volume->Settings, Volume->BlendWeight, P);
    }
    // Applied last, so the camera overrides the volumes, or mixes with them when its weight is
    // below 1.
    ApplySettings(Camera.PostProcessSettings, Camera.PostProcessBlendWeight, P);
}
