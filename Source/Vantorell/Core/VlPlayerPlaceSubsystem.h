#pragma once

// Where the player's pawn stands, kept so that a saved game resumes there.
//
// The world's actors keep no lasting state; the pawn's place is the one piece of it a player
// expects a save to keep (REVU beside the antenna it was working on, the crew member at the
// station they walked to). The player controller reports its pawn's place every frame, and after
// a load it moves its pawn, once, to the place the save holds when the save is of the chapter now
// running; a chapter started afresh drops a place not yet taken, since it begins at its map's
// start. A sol replay leaves the pawn where it is: the sol is played again, not walked again.
//
// Needs the narrative service for the chapter starts (without it a place is only dropped by being
// taken). Game thread only.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Vantorell/Core/VlPlayerPlaceSaveState.h"
#include "Vantorell/Core/VlSaveable.h"

#include <any>
#include <string>

class UVlNarrativeSubsystem;

class UVlPlayerPlaceSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlPlayerPlaceSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The pawn's place in the running chapter; a restored place not yet taken is kept until taken.
    void ReportPlace(const FVlPlayerPlaceSaveState& Place);
    // The place a load restored, the first time it is asked for with the chapter it belongs to;
    // false otherwise (nothing loaded, already taken, or a save of another chapter).
    bool TakeRestoredPlace(FName ChapterId, FVlPlayerPlaceSaveState& OutPlace);
    const FVlPlayerPlaceSaveState& GetPlace() const { return State; }

    // IVlSaveable: section "lugar", restored last.
    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override { return VlSaveSection::PlayerPlaceOrder; }
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override { return {}; }
    bool RestoreSolStart(const std::any&) override { return true; }

    void HandleChapterStarted(FName ChapterId);

private:
    TWeakObjectPtr<UVlNarrativeSubsystem> Narrative;
    FVlPlayerPlaceSaveState State;
    bool bRestorePending = false;
};
