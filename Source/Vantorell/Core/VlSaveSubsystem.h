#pragma once

// UVlSaveSubsystem is the game's persistence. It gathers the sections of every saveable service into
// a UVlSaveGame, writes and reads it in named slots of the save-game store, writes the autosave slot
// when a mission step is completed, keeps a snapshot of the state at the start of the current sol,
// and replays the sol from that snapshot when the resource service (or a chapter) asks for it.
//
// The menus list, save, load and delete slots; the game mode resumes a slot or writes the autosave
// at chapter start. Needs the clock, the resource service, the mission guide and the narrative
// service (works without any of them). Game thread only.

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlTypes.h"

class UVlMissionClock;
class UVlMissionSubsystem;
class UVlNarrativeSubsystem;
class UVlResourceSubsystem;
struct FVlMissionStep;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnSaveEvent, const std::string&, Slot, bool, bSuccess);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnSolRestarted, int32_t, Sol, const FText&, Hint);

class UVlSaveSubsystem : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlSaveSubsystem, UGameInstanceSubsystem)
public:
    static constexpr const char* AutosaveSlot = "VlAuto";
    static constexpr int32_t UserIndex = 0;

    FVlOnSaveEvent OnSaved;
    FVlOnSaveEvent OnLoaded;
    FVlOnSolRestarted OnSolRestarted;

    // Declares its neighbours, listens to the sol changes, the requests for a sol replay and the
    // completed mission steps, and starts the per-frame step that runs a pending replay.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // ----- Snapshots

    // A new save object of the current state: every saveable's section, in restore order, and the
    // chapter and beat running.
    TUniqueObjectPtr<UVlSaveGame> CaptureSnapshot() const;
    // Applies the sections in restore order ("reloj" first, "narrativa" last, which recreates the
    // chapter's script at the saved beat), all or nothing: every section is checked first, and when
    // one cannot be restored (logged with its id) none is applied and the result is false. A service
    // whose section is missing keeps its state.
    bool ApplySnapshot(const UVlSaveGame* Snapshot);

    // ----- Slots (slot names are checked by the store; an unusable name behaves as a missing slot)

    // Captures and writes; raises OnSaved.
    bool SaveToSlot(const std::string& Slot);
    // Reads and applies a saved game, all or nothing; the loaded moment becomes the sol start.
    // Raises OnLoaded.
    bool LoadFromSlot(const std::string& Slot);
    // The saved game of a slot without applying it; null when missing or of another class.
    TUniqueObjectPtr<UVlSaveGame> PeekSlot(const std::string& Slot) const;
    bool DoesSlotExist(const std::string& Slot) const;
    bool DeleteSlot(const std::string& Slot);
    // "VlAuto", "VlRanura1", "VlRanura2", "VlRanura3".
    static std::vector<std::string> GetSlotNames();

    bool IsAutosaveEnabled() const { return bAutosaveEnabled; }
    void SetAutosaveEnabled(bool bEnabled) { bAutosaveEnabled = bEnabled; }
    // Writes the autosave slot when autosave is on and no sol replay is pending; raises OnSaved.
    // False when nothing was written.
    bool Autosave();

    // ----- Sol start and replay

    // The current state becomes the sol-start snapshot. It is taken at every new sol, also inside a
    // long advance, so it holds each service's own copy of its state (CaptureSolStart) rather than
    // section texts: its cost does not grow with the mission.
    void CaptureSolStart();
    bool HasSolStart() const { return SolStart.bTaken; }
    // The clock's mission time when the sol-start snapshot was taken; 0 without one.
    double GetSolStartMissionSeconds() const { return SolStart.MissionSeconds; }
    // Asks for a replay of the sol on the next frame; the last hint of several requests wins. The
    // caller stops the clock's running advance itself.
    void RequestSolRestart(const FText& Hint);
    bool HasPendingSolReset() const { return bSolRestartPending; }
    // Runs a pending replay now: restores the sol-start snapshot keeping the crew's higher doses,
    // then raises OnSolRestarted. False when none was pending, there is no snapshot or a section
    // failed.
    bool ProcessPendingSolReset();

    // Bound to the clock's OnSolChanged: the state at the new sol becomes the sol-start snapshot.
    void HandleSolChanged(int32_t OldSol, int32_t NewSol);
    // Bound to the resource service's OnSolResetRequired.
    void HandleSolResetRequired(EVlResource Cause, const FText& Hint);
    // Bound to the mission guide's OnStepCompleted: the autosave.
    void HandleStepCompleted(const FVlMissionStep& Step) { Autosave(); }

private:
    bool Tick(float DeltaSeconds);

    // Puts the sol-start snapshot back, every service that has a state in it; false when one
    // refused its state.
    bool RestoreSolStart();

    struct FSolStart
    {
        bool bTaken = false;
        double MissionSeconds = 0.0;
        // Section id -> that service's CaptureSolStart.
        std::vector<std::pair<FName, std::any>> States;
    };
    FSolStart SolStart;
    bool bAutosaveEnabled = true;
    bool bSolRestartPending = false;
    FText PendingHint;
    TWeakObjectPtr<UVlMissionClock> Clock;
    TWeakObjectPtr<UVlResourceSubsystem> Resources;
    TWeakObjectPtr<UVlMissionSubsystem> Mission;
    TWeakObjectPtr<UVlNarrativeSubsystem> Narrative;
    FTSTicker::FDelegateHandle TickerHandle;
};

// The game instance's save service, or null.
UVlSaveSubsystem* GetSaveSubsystem(const UGameInstance* GameInstance);
