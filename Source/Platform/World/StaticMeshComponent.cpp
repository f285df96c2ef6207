#include "Platform/World/StaticMeshComponent.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/World/WorldLog.h"

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (StaticMesh.Get() == NewMesh && StaticMesh.IsValid() == (NewMesh != nullptr))
    {
        return false;
    }
    StaticMesh = NewMesh;
    MarkBoundsDirty();
    MarkRenderStateDirty();
    MarkCollisionStateDirty();
    // Children at the mesh's sockets move with the new sockets.
    for (USceneComponent* Child : GetAttachChildren())
    {
        if (!Child->GetAttachSocketName().IsNone())
        {
            Child->SetupAttachment(this, Child->GetAttachSocketName());
        }
    }
    return true;
}

void UStaticMeshComponent::ReadLevelProperties(const VlJson::FValue& Properties)
{
    std::string MeshPath;
    if (VlJson::TryGetString(Properties, "StaticMesh", MeshPath))
    {
        // Logged when missing: a level naming a mesh expects it.
        SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
    }
    if (const VlJson::FValue* Materials = VlJson::FindArray(Properties, "Materials"))
    {
        for (size_t Slot = 0; Slot < Materials->size(); ++Slot)
        {
            std::string MaterialPath;
            if (VlJson::TryAsString((*Materials)[Slot], MaterialPath))
            {
                SetMaterial(static_cast<int32_t>(Slot), LoadObject<UMaterialInterface>(nullptr, MaterialPath));
            }
        }
    }
}

std::vector<FName> UStaticMeshComponent::GetMaterialSlotNames() const
{
    std::vector<FName> Names;
    if (const UStaticMesh* Mesh = StaticMesh.Get())
    {
        for (const FStaticMaterial& Material : Mesh->StaticMaterials)
        {
            Names.push_back(Material.MaterialSlotName);
        }
    }
    return Names;
}

bool UStaticMeshComponent::DoesSocketExist(FName SocketName) const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh != nullptr && Mesh->FindSocket(SocketName) != nullptr;
}

std::vector<FName> UStaticMeshComponent::GetAllSocketNames() const
{
    std::vector<FName> Names;
    if (const UStaticMesh* Mesh = StaticMesh.Get())
    {
        for (const FStaticMeshSocket& Socket : Mesh->Sockets)
        {
            Names.push_back(Socket.SocketName);
        }
    }
    return Names;
}

bool UStaticMeshComponent::GetSocketLocalTransform(FName SocketName, FTransform& OutTransform) const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    const FStaticMeshSocket* Socket = Mesh != nullptr ? Mesh->FindSocket(SocketName) : nullptr;
    if (Socket == nullptr)
    {
        return false;
    }
    OutTransform = Socket->GetLocalTransform();
    return true;
}

FBoxSphereBounds UStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    if (Mesh == nullptr)
    {
        return USceneComponent::CalcBounds(LocalToWorld);
    }
    return Mesh->GetBounds().TransformBy(LocalToWorld);
}

UMaterialInterface* UStaticMeshComponent::GetDefaultMaterial(int32_t ElementIndex) const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh != nullptr ? Mesh->GetMaterial(ElementIndex) : nullptr;
}

int32_t UStaticMeshComponent::GetNumDefaultMaterials() const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh != nullptr ? static_cast<int32_t>(Mesh->StaticMaterials.size()) : 0;
}
