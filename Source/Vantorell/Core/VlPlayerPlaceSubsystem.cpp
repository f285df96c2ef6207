/*
 * Keeps the player's last reported place for the save file and hands a loaded one back once. One
 * record serves both directions: reports overwrite it during play, and a load replaces it and
 * marks a restore as pending. While that mark stands, reports are ignored, until the place is
 * taken for its own chapter or a chapter start cancels it.
 */
#include "Vantorell/Core/VlPlayerPlaceSubsystem.h"

#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

#include <cmath>

namespace
{
bool IsReadablePlace(const std::string& Json, FVlPlayerPlaceSaveState& Out)
{
    if (!VlRecord::FromJsonString(Json, Out))
    {
        return false;
    }
    // One NaN or infinite number rejects the whole place, so it can't reach the pawn's transform.
    for (const double Value : {Out.X, Out.Y, Out.Z, Out.Yaw, Out.ViewPitch, Out.ViewYaw})
    {
        if (!std::isfinite(Value))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void UVlPlayerPlaceSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Narrative = Collection.InitializeDependency<UVlNarrativeSubsystem>();
    if (UVlNarrativeSubsystem* Story = Narrative.Get())
    {
        Story->OnChapterStarted.AddDynamic(this, &UVlPlayerPlaceSubsystem::HandleChapterStarted);
    }
}

void UVlPlayerPlaceSubsystem::Deinitialize()
{
    if (UVlNarrativeSubsystem* Story = Narrative.Get())
    {
        Story->OnChapterStarted.RemoveDynamic(this, &UVlPlayerPlaceSubsystem::HandleChapterStarted);
    }
}

void UVlPlayerPlaceSubsystem::HandleChapterStarted(FName)
{
    bRestorePending = false;
}

void UVlPlayerPlaceSubsystem::ReportPlace(const FVlPlayerPlaceSaveState& Place)
{
    // Without this guard, a pawn still at its spawn point would overwrite the loaded place before
    // it is taken.
    if (!bRestorePending)
    {
        State = Place;
    }
}

bool UVlPlayerPlaceSubsystem::TakeRestoredPlace(FName ChapterId, FVlPlayerPlaceSaveState& OutPlace)
{
    // A chapter mismatch leaves the restore pending, so a later call with the matching chapter
    // still succeeds.
    if (!bRestorePending || ChapterId.IsNone() || State.ChapterId != ChapterId)
    {
        return false;
    }
    bRestorePending = false;
    OutPlace = State;
    return true;
}

FName UVlPlayerPlaceSubsystem::GetSaveId() const
{
    return FName(VlSaveSection::PlayerPlaceId);
}

std::string UVlPlayerPlaceSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

bool UVlPlayerPlaceSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    FVlPlayerPlaceSaveState Loaded;
    return IsReadablePlace(Json, Loaded);
}

bool UVlPlayerPlaceSubsystem::LoadSectionJson(const std::string& Json)
{
    // Parsing into a local leaves the current state untouched when the load fails.
    FVlPlayerPlaceSaveState Loaded;
    if (!IsReadablePlace(Json, Loaded))
    {
        return false;
    }
    State = Loaded;
    // A save made before any report has chapter None; nothing is pending then, and reports are
    // accepted at once.
    bRestorePending = !State.ChapterId.IsNone();
    return true;
}
