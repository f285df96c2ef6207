#pragma once

// What a query asks of the bodies it meets: the querier's own responses, or the object types it
// accepts. The words themselves (channels, responses, whether a body takes part) are the plain data
// primitives keep (World/CollisionTypes.h); named profiles set them (CollisionProfile.h).

#include "Platform/World/CollisionTypes.h"

#include <cstdint>

inline bool CollisionEnabledHasQuery(ECollisionEnabled Enabled)
{
    return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

// The querier's own answers to the object types it meets; a plain trace blocks on everything.
struct FCollisionResponseParams
{
    FCollisionResponseContainer CollisionResponse;

    FCollisionResponseParams() = default;
    explicit FCollisionResponseParams(const FCollisionResponseContainer& Responses) : CollisionResponse(Responses) {}
    static const FCollisionResponseParams DefaultResponseParam;
};

inline const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam{};

// The object types a by-object-type query accepts; every one it names blocks.
struct FCollisionObjectQueryParams
{
    uint32_t ObjectTypesToQuery = 0;

    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel ObjectType) { AddObjectTypesToQuery(ObjectType); }

    void AddObjectTypesToQuery(ECollisionChannel ObjectType) { ObjectTypesToQuery |= 1u << ObjectType; }
    void RemoveObjectTypesToQuery(ECollisionChannel ObjectType) { ObjectTypesToQuery &= ~(1u << ObjectType); }
    bool IsValid() const { return ObjectTypesToQuery != 0; }
    bool Contains(ECollisionChannel ObjectType) const { return (ObjectTypesToQuery & (1u << ObjectType)) != 0; }

    static FCollisionObjectQueryParams AllStaticObjects() { return FCollisionObjectQueryParams(ECC_WorldStatic); }
    static FCollisionObjectQueryParams AllObjects()
    {
        FCollisionObjectQueryParams Params;
        for (ECollisionChannel Type : {ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible})
        {
            Params.AddObjectTypesToQuery(Type);
        }
        return Params;
    }
};
