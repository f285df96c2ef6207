#pragma once

// Named collision set-ups ("Pawn", "BlockAll", ...): what a body is, whether it takes part in
// queries, and how it answers every channel. A component takes a profile by name (constructor or
// level file) and may change single responses afterwards; the table itself never changes at run time.
//
//   const FCollisionResponseTemplate* Pawn = UCollisionProfile::FindProfile("Pawn");
//   Pawn->ResponseToChannels.GetResponse(ECC_Visibility) == ECR_Ignore

#include "Platform/Core/Name.h"
#include "Platform/Physics/CollisionTypes.h"

#include <vector>

struct FCollisionResponseTemplate
{
    FName Name;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::NoCollision;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer ResponseToChannels;
};

class UCollisionProfile
{
public:
    static inline const FName NoCollision_ProfileName{"NoCollision"};
    static inline const FName BlockAll_ProfileName{"BlockAll"};
    static inline const FName BlockAllDynamic_ProfileName{"BlockAllDynamic"};
    static inline const FName OverlapAll_ProfileName{"OverlapAll"};
    static inline const FName OverlapAllDynamic_ProfileName{"OverlapAllDynamic"};
    static inline const FName Pawn_ProfileName{"Pawn"};
    static inline const FName PhysicsActor_ProfileName{"PhysicsActor"};
    static inline const FName InvisibleWall_ProfileName{"InvisibleWall"};
    static inline const FName Trigger_ProfileName{"Trigger"};
    // A component that sets single responses by hand reports this name.
    static inline const FName CustomCollisionProfileName{"Custom"};

    // The profile of that name (case ignored), or null.
    static const FCollisionResponseTemplate* FindProfile(FName ProfileName);
    static const std::vector<FCollisionResponseTemplate>& GetProfiles();
};
