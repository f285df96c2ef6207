#pragma once

// UStaticMeshComponent: a primitive that shows a static mesh (shared asset) with the mesh's
// material slots, overridable one by one, and the mesh's sockets as attachment points.
//
//   UStaticMeshComponent* Kit = CreateDefaultSubobject<UStaticMeshComponent>("KitAntena");
//   Kit->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));

#include "Platform/World/PrimitiveComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UPrimitiveComponent
{
    VL_OBJECT_BODY(UStaticMeshComponent, UPrimitiveComponent)
public:
    UStaticMeshComponent() = default;

    // False when the mesh is already this one. Null shows nothing.
    virtual bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh.Get(); }

    std::vector<FName> GetMaterialSlotNames() const override;
    bool DoesSocketExist(FName SocketName) const override;
    std::vector<FName> GetAllSocketNames() const override;
    // The mesh's local box under LocalToWorld; a point without a mesh.
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

    // Level properties beyond the reflected ones: "StaticMesh" (an object path) and "Materials"
    // (object paths by slot; null keeps the slot's own).
    void ReadLevelProperties(const VlJson::FValue& Properties) override;

protected:
    UMaterialInterface* GetDefaultMaterial(int32_t ElementIndex) const override;
    int32_t GetNumDefaultMaterials() const override;
    bool GetSocketLocalTransform(FName SocketName, FTransform& OutTransform) const override;

private:
    TWeakObjectPtr<UStaticMesh> StaticMesh;
};
