#pragma once

// Collision settings as primitives carry them: whether a primitive takes part in collision, what
// kind of object it is, and how it answers each channel. Plain data here; the collision scene
// (Platform/Physics) gives it meaning and names the profiles.

#include <array>
#include <cstdint>

enum class ECollisionEnabled : uint8_t
{
    NoCollision,
    // Traces and overlaps only.
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics,
};

// The channels a primitive is of and answers to. The engine's first channels, then the ones the
// game names for its own traces.
enum ECollisionChannel : uint8_t
{
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_Visibility,
    ECC_Camera,
    ECC_PhysicsBody,
    ECC_Vehicle,
    ECC_Destructible,
    ECC_GameTraceChannel1,
    ECC_GameTraceChannel2,
    ECC_GameTraceChannel3,
    ECC_GameTraceChannel4,
    ECC_MAX,
};

enum ECollisionResponse : uint8_t
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
};

// One response per channel; blocks every channel unless told otherwise.
struct FCollisionResponseContainer
{
    std::array<ECollisionResponse, ECC_MAX> Responses;

    FCollisionResponseContainer() { Responses.fill(ECR_Block); }
    explicit FCollisionResponseContainer(ECollisionResponse Response) { Responses.fill(Response); }

    ECollisionResponse GetResponse(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX ? Responses[Channel] : ECR_Ignore;
    }
    // False for a channel out of range.
    bool SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        if (Channel >= ECC_MAX)
        {
            return false;
        }
        Responses[Channel] = Response;
        return true;
    }
    void SetAllChannels(ECollisionResponse Response) { Responses.fill(Response); }

    bool operator==(const FCollisionResponseContainer&) const = default;
};
