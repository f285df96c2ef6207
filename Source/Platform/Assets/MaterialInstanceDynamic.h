#pragma once

// UMaterialInstanceDynamic: a material whose parameters code changes at run time, over a parent
// material (or another instance). It belongs to the actor or component it was created in and is
// freed with it; a slot holding it forgets it then.
//
//   UMaterialInstanceDynamic* Beacon = Mesh->CreateDynamicMaterialInstance(0, Emissive);
//   Beacon->SetVectorParameterValue("Color", FLinearColor(1.0f, 0.35f, 0.08f));
//   Beacon->SetScalarParameterValue("ParpadeoHz", 0.5f);

#include "Platform/Assets/MaterialInterface.h"

class UMaterialInstanceDynamic : public UMaterialInterface
{
    VL_OBJECT_BODY(UMaterialInstanceDynamic, UMaterialInterface)
public:
    UMaterialInstanceDynamic() = default;

    // A new instance of Parent owned by Outer, which must be an actor or a component (null and a
    // warning otherwise, or without a parent).
    static UMaterialInstanceDynamic* Create(UMaterialInterface* Parent, UObject* Outer, FName Name = NAME_None);

    UMaterialInterface* GetParent() const { return Parent.Get(); }
    void SetParent(UMaterialInterface* NewParent) { Parent = NewParent; }
    UMaterial* GetMaterial() const override;

    void SetScalarParameterValue(FName ParameterName, float Value) { Overrides.SetScalar(ParameterName, Value); }
    void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) { Overrides.SetVector(ParameterName, Value); }
    // The value here or up the chain; 0 / black when nobody defines it.
    float K2_GetScalarParameterValue(FName ParameterName) const;
    FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;

    // Only the values set on this instance.
    const FMaterialParameters& GetOverrides() const { return Overrides; }
    void ClearParameterValues() { Overrides = {}; }

private:
    TWeakObjectPtr<UMaterialInterface> Parent;
    FMaterialParameters Overrides;
};
