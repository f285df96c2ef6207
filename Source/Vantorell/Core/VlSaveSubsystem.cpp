/*
 * Turns the running game into saved games and back, and replays the current sol after a failure. A
 * snapshot gathers one JSON section from each saveable service; loading checks the sections first
 * and then hands them back. Independently of the slots, the services' state at the sol start is
 * held in memory as opaque values, renewed when the clock counts a new sol and after a successful
 * load. A replay runs in two stages: the resource service's request only sets a pending flag, and
 * the next tick restores the sol start. While that flag is set, neither an autosave nor a new
 * sol-start capture is taken.
 */
#include "Vantorell/Core/VlSaveSubsystem.h"

#include <algorithm>

#include "Platform/Core/DateTime.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

// Brings up the services this one listens to before binding to them. The ticker is needed as well
// as the events, because a requested replay is carried out in Tick and not in the handler that
// receives the request.
void UVlSaveSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Clock = Collection.InitializeDependency<UVlMissionClock>();
    Resources = Collection.InitializeDependency<UVlResourceSubsystem>();
    Mission = Collection.InitializeDependency<UVlMissionSubsystem>();
    Narrative = Collection.InitializeDependency<UVlNarrativeSubsystem>();
    if (UVlMissionSubsystem* Guide = Mission.Get())
    {
        Guide->OnStepCompleted.AddDynamic(this, &UVlSaveSubsystem::HandleStepCompleted);
    }
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        MissionClock->OnSolChanged.AddDynamic(this, &UVlSaveSubsystem::HandleSolChanged);
    }
    if (UVlResourceSubsystem* ResourceService = Resources.Get())
    {
        ResourceService->OnSolResetRequired.AddDynamic(this, &UVlSaveSubsystem::HandleSolResetRequired);
    }
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UVlSaveSubsystem::Tick));
}

void UVlSaveSubsystem::Deinitialize()
{
    // The core ticker outlives the game instance's services, so the registration has to be undone
    // through its handle.
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle.Reset();
    if (UVlMissionClock* MissionClock = Clock.Get())
    {
        MissionClock->OnSolChanged.RemoveDynamic(this, &UVlSaveSubsystem::HandleSolChanged);
    }
    if (UVlResourceSubsystem* ResourceService = Resources.Get())
    {
        ResourceService->OnSolResetRequired.RemoveDynamic(this, &UVlSaveSubsystem::HandleSolResetRequired);
    }
    if (UVlMissionSubsystem* Guide = Mission.Get())
    {
        Guide->OnStepCompleted.RemoveDynamic(this, &UVlSaveSubsystem::HandleStepCompleted);
    }
    SolStart = FSolStart();
}

// ----- Snapshots

TUniqueObjectPtr<UVlSaveGame> UVlSaveSubsystem::CaptureSnapshot() const
{
    TUniqueObjectPtr<UVlSaveGame> Snapshot = NewObject<UVlSaveGame>(const_cast<UVlSaveSubsystem*>(this));
    Snapshot->SavedAtUtc = FDateTime::UtcNow();
    for (const IVlSaveable* Saveable : VlSaveable::GatherSaveables(GetGameInstance()))
    {
        // Section ids must be unique among the services: a second service with the same id would
        // overwrite the first one's text.
        Snapshot->Sections[Saveable->GetSaveId()] = Saveable->SaveSectionJson();
    }
    if (const UVlMissionClock* MissionClock = Clock.Get())
    {
        Snapshot->MissionSeconds = MissionClock->GetMissionSeconds();
    }
    if (const UVlNarrativeSubsystem* Story = Narrative.Get())
    {
        Snapshot->ChapterId = Story->GetCurrentChapterId();
        Snapshot->BeatId = Story->GetCurrentBeatId();
        if (!Snapshot->ChapterId.IsNone())
        {
            Snapshot->Description = FText::Format(NSLOCTEXT("VlSave", "SlotDesc", "{0} · {1}"),
                                                  {Story->GetChapterTitle(Snapshot->ChapterId),
                                                   FText::FromName(Snapshot->BeatId)});
        }
    }
    return Snapshot;
}

bool UVlSaveSubsystem::ApplySnapshot(const UVlSaveGame* Snapshot)
{
    if (Snapshot == nullptr)
    {
        return false;
    }
    // All or nothing: every section is checked before any is applied. Applying the readable ones
    // and skipping the rest would mix the saved game with the running one (the saved story over
    // the running resources, say), and a start that follows a failed load would carry it on.
    struct FReadySection
    {
        IVlSaveable* Saveable;
        const std::string* Json;
    };
    // Points into the snapshot's own section texts, so the snapshot must stay alive and unchanged
    // until the second loop ends. The entries keep the order in which the services were gathered,
    // and they are applied in that order.
    std::vector<FReadySection> Ready;
    bool bAllReadable = true;
    for (IVlSaveable* Saveable : VlSaveable::GatherSaveables(GetGameInstance()))
    {
        const FName Id = Saveable->GetSaveId();
        const auto Found = Snapshot->Sections.find(Id);
        if (Found == Snapshot->Sections.end())
        {
            // A section the saved game lacks is no failure: that service keeps its running state.
            continue;
        }
        if (!Saveable->CanLoadSectionJson(Found->second))
        {
            UE_LOG(LogVantorell, Error, "Guardado: la seccion '%s' no se pudo restaurar.", Id.ToString().c_str());
            bAllReadable = false;
            // Going on instead of returning lets the log name every unreadable section, not just
            // the first.
            continue;
        }
        Ready.push_back({Saveable, &Found->second});
    }
    if (!bAllReadable)
    {
        return false;
    }
    bool bAllApplied = true;
    for (const FReadySection& Section : Ready)
    {
        // A service takes what it has just accepted; a refusal here breaks its own contract.
        if (!Section.Saveable->LoadSectionJson(*Section.Json))
        {
            UE_LOG(LogVantorell, Error, "Guardado: la seccion '%s' no se pudo restaurar.",
                   Section.Saveable->GetSaveId().ToString().c_str());
            bAllApplied = false;
        }
    }
    return bAllApplied;
}

// ----- Slots

bool UVlSaveSubsystem::SaveToSlot(const std::string& Slot)
{
    const TUniqueObjectPtr<UVlSaveGame> Snapshot = CaptureSnapshot();
    const bool bSaved = FSaveGameStore::SaveGameToSlot(Snapshot.get(), Slot, UserIndex);
    OnSaved.Broadcast(Slot, bSaved);
    return bSaved;
}

// Listeners of OnLoaded hear about failures too, including a slot that is missing or holds another
// type of object.
bool UVlSaveSubsystem::LoadFromSlot(const std::string& Slot)
{
    const TUniqueObjectPtr<UVlSaveGame> Loaded = PeekSlot(Slot);
    // A failed load applied nothing, so the sol start of the running game still holds.
    const bool bLoaded = Loaded && ApplySnapshot(Loaded.get());
    if (bLoaded)
    {
        // A replay after loading goes back to the moment of the load: a game saved halfway through
        // a sol restarts from that halfway point until the next sol is counted.
        CaptureSolStart();
    }
    OnLoaded.Broadcast(Slot, bLoaded);
    return bLoaded;
}

TUniqueObjectPtr<UVlSaveGame> UVlSaveSubsystem::PeekSlot(const std::string& Slot) const
{
    if (!FSaveGameStore::DoesSaveGameExist(Slot, UserIndex))
    {
        return nullptr;
    }
    TUniqueObjectPtr<USaveGame> Loaded =
        FSaveGameStore::LoadGameFromSlot(Slot, UserIndex, const_cast<UVlSaveSubsystem*>(this));
    // The type is checked while Loaded still owns the object, so a save of another class is
    // destroyed on return. Only after the check does release() pass ownership to the typed
    // pointer, which makes the static_cast valid.
    if (Cast<UVlSaveGame>(Loaded.get()) == nullptr)
    {
        return nullptr;
    }
    return TUniqueObjectPtr<UVlSaveGame>(static_cast<UVlSaveGame*>(Loaded.release()));
}

bool UVlSaveSubsystem::DoesSlotExist(const std::string& Slot) const
{
    return FSaveGameStore::DoesSaveGameExist(Slot, UserIndex);
}

bool UVlSaveSubsystem::DeleteSlot(const std::string& Slot)
{
    return FSaveGameStore::DeleteGameInSlot(Slot, UserIndex);
}

std::vector<std::string> UVlSaveSubsystem::GetSlotNames()
{
    return {AutosaveSlot, "VlRanura1", "VlRanura2", "VlRanura3"};
}

bool UVlSaveSubsystem::Autosave()
{
    // A pending replay means the state is a failed one: saving it would resume into the failure.
    if (!bAutosaveEnabled || bSolRestartPending)
    {
        // A refused autosave does not raise OnSaved, unlike a write that fails.
        return false;
    }
    return SaveToSlot(AutosaveSlot);
}

// ----- Sol start and replay

void UVlSaveSubsystem::CaptureSolStart()
{
    // Built aside and moved in at the end, so the previous sol start stays whole until every
    // service has delivered its state.
    FSolStart Taken;
    Taken.bTaken = true;
    if (const UVlMissionClock* MissionClock = Clock.Get())
    {
        Taken.MissionSeconds = MissionClock->GetMissionSeconds();
    }
    for (IVlSaveable* Saveable : VlSaveable::GatherSaveables(GetGameInstance()))
    {
        Taken.States.emplace_back(Saveable->GetSaveId(), Saveable->CaptureSolStart());
    }
    SolStart = std::move(Taken);
}

// Matches states to services by save id. A service without an entry is left as it is, and a
// refusal does not stop the others from being restored; it only turns the result false.
bool UVlSaveSubsystem::RestoreSolStart()
{
    bool bAllRestored = true;
    for (IVlSaveable* Saveable : VlSaveable::GatherSaveables(GetGameInstance()))
    {
        const FName Id = Saveable->GetSaveId();
        const auto Found = std::find_if(SolStart.States.begin(), SolStart.States.end(),
                                        [Id](const auto& Entry) { return Entry.first == Id; });
        if (Found != SolStart.States.end() && !Saveable->RestoreSolStart(Found->second))
        {
            UE_LOG(LogVantorell, Error, "Guardado: la seccion '%s' no se pudo restaurar.", Id.ToString().c_str());
            bAllRestored = false;
        }
    }
    return bAllRestored;
}

// Only notes the request, since it arrives while the resource service is still handling a clock
// advance, and restoring there would replace the stocks under it. Repeated requests before the
// next tick lead to one replay, with the last hint.
void UVlSaveSubsystem::RequestSolRestart(const FText& Hint)
{
    bSolRestartPending = true;
    PendingHint = Hint;
}

bool UVlSaveSubsystem::ProcessPendingSolReset()
{
    if (!bSolRestartPending)
    {
        return false;
    }
    // Cleared before the work, so a request raised during the restore or by a listener of
    // OnSolRestarted survives for the next tick. It also means a request without a sol start is
    // dropped, not retried every tick.
    bSolRestartPending = false;
    if (!SolStart.bTaken)
    {
        UE_LOG(LogVantorell, Error,
               "Guardado: se pidio reiniciar el sol pero no hay instantanea del comienzo del sol.");
        return false;
    }
    UVlResourceSubsystem* ResourceService = Resources.Get();
    if (ResourceService != nullptr)
    {
        // Raised only around the restore, so ordinary loads take the saved doses as they are. With
        // 100 mSv at the sol start and 130 mSv now, the replay keeps 130.
        ResourceService->bKeepDosesOnRestore = true;
    }
    const bool bApplied = RestoreSolStart();
    if (ResourceService != nullptr)
    {
        ResourceService->bKeepDosesOnRestore = false;
    }
    const UVlMissionClock* MissionClock = Clock.Get();
    // Read after the restore, so listeners get the clock's sol as it stands then. The event is
    // raised even when a service refused its state.
    OnSolRestarted.Broadcast(MissionClock != nullptr ? MissionClock->GetSol() : 0, PendingHint);
    return bApplied;
}

void UVlSaveSubsystem::HandleSolChanged(int32_t OldSol, int32_t NewSol)
{
    // A failure in the piece that counted the new sol is waiting to be replayed: taking the
    // snapshot now would make the failed state the sol start, and every replay would fail again.
    if (bSolRestartPending)
    {
        // The earlier start stays in force: if the failure came as sol 12 was counted, the replay
        // still uses the start held from sol 11.
        return;
    }
    CaptureSolStart();
}

void UVlSaveSubsystem::HandleSolResetRequired(EVlResource Cause, const FText& Hint)
{
    RequestSolRestart(Hint);
}

bool UVlSaveSubsystem::Tick(float DeltaSeconds)
{
    if (bSolRestartPending)
    {
        ProcessPendingSolReset();
    }
    // Returning true keeps the ticker registered; false would end it after one call.
    return true;
}

UVlSaveSubsystem* GetSaveSubsystem(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlSaveSubsystem>(GameInstance);
}
