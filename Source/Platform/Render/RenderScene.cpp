#include "Platform/Render/RenderScene.h"

FVlMeshHandle FVlRenderScene::AddMesh(const FVlMeshItem& Item)
{
    FVlMeshHandle Handle;
    if (!FreeHandles.empty())
    {
        Handle = FreeHandles.back();
        FreeHandles.pop_back();
    }
    else
    {
        Handle = static_cast<FVlMeshHandle>(Slots.size());
        Slots.emplace_back();
    }
    // Never moved: a caster placed with the level counts as still from its first frame.
    Slots[static_cast<size_t>(Handle)] = {Item, true, 0};
    ++Revision;
    return Handle;
}

FVlMeshItem* FVlRenderScene::FindMeshForEdit(FVlMeshHandle Handle)
{
    if (Handle < 0 || static_cast<size_t>(Handle) >= Slots.size() || !Slots[static_cast<size_t>(Handle)].bUsed)
    {
        return nullptr;
    }
    return &Slots[static_cast<size_t>(Handle)].Item;
}

const FVlMeshItem* FVlRenderScene::FindMesh(FVlMeshHandle Handle) const
{
    return const_cast<FVlRenderScene*>(this)->FindMeshForEdit(Handle);
}

void FVlRenderScene::UpdateMesh(FVlMeshHandle Handle, const FVlMeshItem& Item)
{
    FVlMeshItem* Existing = FindMeshForEdit(Handle);
    if (!Existing)
    {
        return;
    }
    const bool bMoved = Existing->Transform.M != Item.Transform.M || Existing->Mesh != Item.Mesh ||
                        Existing->bVisible != Item.bVisible || Existing->bCastShadow != Item.bCastShadow;
    *Existing = Item;
    if (bMoved)
    {
        Slots[static_cast<size_t>(Handle)].MovedFrame = Frame;
        ++Revision;
    }
}

void FVlRenderScene::SetTransform(FVlMeshHandle Handle, const FVlMat4& Transform)
{
    FVlMeshItem* Existing = FindMeshForEdit(Handle);
    if (!Existing || Existing->Transform.M == Transform.M)
    {
        return;
    }
    Existing->Transform = Transform;
    Slots[static_cast<size_t>(Handle)].MovedFrame = Frame;
    ++Revision;
}

void FVlRenderScene::RemoveMesh(FVlMeshHandle Handle)
{
    if (!FindMesh(Handle))
    {
        return;
    }
    Slots[static_cast<size_t>(Handle)] = {};
    FreeHandles.push_back(Handle);
    ++Revision;
}

void FVlRenderScene::Clear()
{
    Slots.clear();
    FreeHandles.clear();
    LocalLights.clear();
    WorldTexts.clear();
    Sun = {};
    Sky = {};
    Fog = {};
    ++Revision;
}
