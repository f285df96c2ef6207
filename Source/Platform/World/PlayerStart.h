#pragma once

// APlayerStart: where a player's pawn appears. The tag tells starts apart ("VlInicio=" picks one).

#include "Platform/Core/Name.h"
#include "Platform/World/Actor.h"

class APlayerStart : public AActor
{
    VL_OBJECT_BODY(APlayerStart, AActor)
public:
    APlayerStart() = default;

    FName PlayerStartTag;

    // Level property "PlayerStartTag".
    void ReadLevelProperties(const VlJson::FValue& Properties) override
    {
        std::string Tag;
        if (VlJson::TryGetString(Properties, "PlayerStartTag", Tag))
        {
            PlayerStartTag = FName(Tag);
        }
    }
};
