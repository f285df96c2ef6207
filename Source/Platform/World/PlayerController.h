#pragma once

// APlayerController: the local player's controller. It owns the player's display (AHUD), says what
// the player views through, pauses the game, and ticks every frame (also while paused) with
// PlayerTick.

#include "Platform/World/Controller.h"

class AHUD;

class APlayerController : public AController
{
    VL_OBJECT_BODY(APlayerController, AController)
public:
    APlayerController();

    AHUD* GetHUD() const { return MyHUD.Get(); }
    template <typename T>
    T* GetHUD() const
    {
        return Cast<T>(GetHUD());
    }
    // Spawns a display of HUDClass owned by this controller (the old one is destroyed); null class
    // leaves none.
    void ClientSetHUD(const UClass* HUDClass);

    // The actor the player views through; the pawn when none was set or it is gone.
    AActor* GetViewTarget() const;
    // BlendSeconds is kept for callers that blend; the view changes at once.
    void SetViewTarget(AActor* NewViewTarget);
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendSeconds = 0.0f) { SetViewTarget(NewViewTarget); }

    // Pauses or resumes the world; true when the state was changed.
    bool SetPause(bool bPause);
    bool IsPaused() const;

    // Player 0 is the first local player.
    int32_t GetPlayerIndex() const { return PlayerIndex; }
    void SetPlayerIndex(int32_t Index) { PlayerIndex = Index; }

    void Tick(float DeltaSeconds) override;
    // The controller's own per-frame work; called from Tick.
    virtual void PlayerTick(float DeltaSeconds) {}

    void EndPlay(EEndPlayReason Reason) override;

protected:
    void OnPossess(APawn* InPawn) override;

private:
    TWeakObjectPtr<AHUD> MyHUD;
    TWeakObjectPtr<AActor> ViewTarget;
    int32_t PlayerIndex = 0;
};
