#pragma once

// The words of collision: the channel a trace runs on or an object belongs to, how an object answers
// a channel, and whether it takes part in queries at all. Plain data: components keep them, level
// files and constructors set them through named profiles (CollisionProfile.h).

#include <array>
#include <cstdint>

enum ECollisionChannel : uint8_t
{
    // Object types: what a body is.
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_PhysicsBody,
    // Trace channels: what a query is for.
    ECC_Visibility,
    ECC_Camera,
    ECC_MAX,
};

// Ordered: the answer of a pair is the weaker of its two sides.
enum ECollisionResponse : uint8_t
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
};

enum class ECollisionEnabled : uint8_t
{
    NoCollision,
    // Traces, sweeps and overlaps see it; nothing simulates it.
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics,
};

inline bool CollisionEnabledHasQuery(ECollisionEnabled Enabled)
{
    return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

// One response per channel.
struct FCollisionResponseContainer
{
    std::array<ECollisionResponse, ECC_MAX> EnumArray{};

    FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
    explicit FCollisionResponseContainer(ECollisionResponse Response) { SetAllChannels(Response); }

    ECollisionResponse GetResponse(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX ? EnumArray[Channel] : ECR_Ignore;
    }
    void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        if (Channel < ECC_MAX)
        {
            EnumArray[Channel] = Response;
        }
    }
    void SetAllChannels(ECollisionResponse Response) { EnumArray.fill(Response); }

    bool operator==(const FCollisionResponseContainer& Other) const { return EnumArray == Other.EnumArray; }
};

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
        for (ECollisionChannel Type : {ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody})
        {
            Params.AddObjectTypesToQuery(Type);
        }
        return Params;
    }
};
