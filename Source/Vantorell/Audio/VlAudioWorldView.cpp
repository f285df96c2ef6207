/*
 * Answers each query from the weakly held world at call time and caches no pawn or antenna, so a
 * new pawn shows up on the next call.
 */
#include "Vantorell/Audio/VlAudioWorldView.h"

#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"

void UVlAudioWorldView::SetWorld(UWorld* InWorld)
{
    World = InWorld;
}

bool UVlAudioWorldView::IsGameWorld() const
{
    const UWorld* Viewed = World.Get();
    return Viewed != nullptr && Viewed->HasBegunPlay() && !Viewed->HasEnded();
}

UObject* UVlAudioWorldView::GetPlayerRover() const
{
    const UWorld* Viewed = World.Get();
    const APlayerController* Player = Viewed != nullptr ? Viewed->GetFirstPlayerController() : nullptr;
    APawn* Pawn = Player != nullptr ? Player->GetPawn() : nullptr;
    // The cast only tests for the interface; null covers no world, controller or pawn as well as
    // another pawn.
    return dynamic_cast<IVlRoverSoundSource*>(Pawn) != nullptr ? Pawn : nullptr;
}

UObject* UVlAudioWorldView::FindBaseAntenna() const
{
    // Without an antenna this walks the world's actors on every call.
    for (TActorIterator<AActor> It(World.Get()); It; ++It)
    {
        if (dynamic_cast<IVlAntennaSoundSource*>(*It) != nullptr)
        {
            return *It;
        }
    }
    return nullptr;
}
