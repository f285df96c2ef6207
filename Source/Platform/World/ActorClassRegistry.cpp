#include "Platform/World/ActorClassRegistry.h"

#include "Platform/Core/Object.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Physics/Character.h"
#include "Platform/Physics/HeightmapTerrain.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/HUD.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlaceableActors.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/WorldLog.h"

#include <string>

namespace
{
std::vector<const UClass*>& Classes()
{
    static std::vector<const UClass*> Registered = {
        AActor::StaticClass(),      APawn::StaticClass(),         AController::StaticClass(),
        APlayerController::StaticClass(), AHUD::StaticClass(),    APlayerStart::StaticClass(),
        ACameraActor::StaticClass(), AGameModeBase::StaticClass(), ACharacter::StaticClass(),
        AHeightmapTerrain::StaticClass(),
        AStaticMeshActor::StaticClass(), ADirectionalLight::StaticClass(), APointLight::StaticClass(),
        ASpotLight::StaticClass(), ASkyLight::StaticClass(), ASkyAtmosphere::StaticClass(),
        AExponentialHeightFog::StaticClass(), APostProcessVolume::StaticClass(), ATextRenderActor::StaticClass(),
    };
    return Registered;
}

bool NameMatches(const std::string& ClassName, std::string_view Name)
{
    if (VlString::EqualsIgnoreCase(ClassName, Name))
    {
        return true;
    }
    return ClassName.size() > 1 && (ClassName[0] == 'A' || ClassName[0] == 'a') &&
           VlString::EqualsIgnoreCase(std::string_view(ClassName).substr(1), Name);
}
} // namespace

bool FActorClassRegistry::Register(const UClass* Class)
{
    if (Class == nullptr || !Class->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogWorld, Warning, "Mundo: solo se registran clases de actor (%s)",
               Class != nullptr ? Class->GetName().c_str() : "(ninguna)");
        return false;
    }
    if (const UClass* Existing = Find(Class->GetName()))
    {
        if (Existing == Class)
        {
            return true;
        }
        UE_LOG(LogWorld, Warning, "Mundo: ya hay una clase de actor llamada %s", Class->GetName().c_str());
        return false;
    }
    Classes().push_back(Class);
    return true;
}

const UClass* FActorClassRegistry::Find(std::string_view Name)
{
    if (Name.empty())
    {
        return nullptr;
    }
    for (const UClass* Class : Classes())
    {
        if (NameMatches(Class->GetName(), Name))
        {
            return Class;
        }
    }
    return nullptr;
}

std::vector<const UClass*> FActorClassRegistry::GetAll()
{
    return Classes();
}
