#include "Platform/World/KismetSystemLibrary.h"

#include "Platform/Core/PlatformMisc.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"

void UKismetSystemLibrary::QuitGame(const UObject* WorldContext, APlayerController* /*SpecificPlayer*/,
                                    EQuitPreference::Type /*Preference*/, bool /*bIgnorePlatformRestrictions*/)
{
    const UWorld* World = UGameplayStatics::GetWorld(WorldContext);
    if (World != nullptr && World->GetHost() != nullptr)
    {
        World->GetHost()->RequestExit();
        return;
    }
    FPlatformMisc::RequestExit(false);
}
