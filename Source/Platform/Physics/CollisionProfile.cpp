#include "Platform/Physics/CollisionProfile.h"

namespace
{
FCollisionResponseTemplate MakeProfile(const char* Name, ECollisionEnabled Enabled, ECollisionChannel ObjectType,
                                       ECollisionResponse Default,
                                       std::initializer_list<std::pair<ECollisionChannel, ECollisionResponse>> Exceptions = {})
{
    FCollisionResponseTemplate Profile{FName(Name), Enabled, ObjectType, FCollisionResponseContainer(Default)};
    for (const auto& [Channel, Response] : Exceptions)
    {
        Profile.ResponseToChannels.SetResponse(Channel, Response);
    }
    return Profile;
}

std::vector<FCollisionResponseTemplate> BuildProfiles()
{
    using E = ECollisionEnabled;
    return {
        MakeProfile("NoCollision", E::NoCollision, ECC_WorldStatic, ECR_Ignore),
        MakeProfile("BlockAll", E::QueryAndPhysics, ECC_WorldStatic, ECR_Block),
        MakeProfile("BlockAllDynamic", E::QueryAndPhysics, ECC_WorldDynamic, ECR_Block),
        MakeProfile("OverlapAll", E::QueryOnly, ECC_WorldStatic, ECR_Overlap),
        MakeProfile("OverlapAllDynamic", E::QueryOnly, ECC_WorldDynamic, ECR_Overlap),
        // Looking at something sees through bodies: focus and interaction traces pass a pawn.
        MakeProfile("Pawn", E::QueryAndPhysics, ECC_Pawn, ECR_Block, {{ECC_Visibility, ECR_Ignore}}),
        MakeProfile("PhysicsActor", E::QueryAndPhysics, ECC_PhysicsBody, ECR_Block),
        // Stops bodies, not sight or cameras.
        MakeProfile("InvisibleWall", E::QueryAndPhysics, ECC_WorldStatic, ECR_Block,
                    {{ECC_Visibility, ECR_Ignore}, {ECC_Camera, ECR_Ignore}}),
        MakeProfile("Trigger", E::QueryOnly, ECC_WorldDynamic, ECR_Overlap, {{ECC_Visibility, ECR_Ignore}, {ECC_Camera, ECR_Ignore}}),
    };
}
} // namespace

const std::vector<FCollisionResponseTemplate>& UCollisionProfile::GetProfiles()
{
    static const std::vector<FCollisionResponseTemplate> Profiles = BuildProfiles();
    return Profiles;
}

const FCollisionResponseTemplate* UCollisionProfile::FindProfile(FName ProfileName)
{
    for (const FCollisionResponseTemplate& Profile : GetProfiles())
    {
        if (Profile.Name == ProfileName)
        {
            return &Profile;
        }
    }
    return nullptr;
}
