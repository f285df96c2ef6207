// The chapter script's ties to the mission services: their accessors, and the beats that advance the
// clock and wait for messages.

#include "Vantorell/Narrative/VlChapterScript.h"

#include <utility>

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

UVlMissionClock* UVlChapterScript::GetMissionClock() const
{
    // The leading :: picks the free function. Without it the member's own name would be found
    // first, and it takes no argument.
    return ::GetMissionClock(GetGameInstance());
}

UVlCommsSubsystem* UVlChapterScript::GetCommsSubsystem() const
{
    return UGameInstance::GetSubsystem<UVlCommsSubsystem>(GetGameInstance());
}

UVlEducationSubsystem* UVlChapterScript::GetEducationSubsystem() const
{
    return ::GetEducationSubsystem(GetGameInstance());
}

UVlResourceSubsystem* UVlChapterScript::GetResourceSubsystem() const
{
    return UGameInstance::GetSubsystem<UVlResourceSubsystem>(GetGameInstance());
}

UVlSpaceWeatherSubsystem* UVlChapterScript::GetSpaceWeatherSubsystem() const
{
    return UGameInstance::GetSubsystem<UVlSpaceWeatherSubsystem>(GetGameInstance());
}

FVlChapterBeat& UVlChapterScript::AddClockBeat(FName Id, double Seconds, FText Reason)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    // Seconds and reason are captured by value, because the lambda runs when the beat is entered,
    // after this call has returned. The clock is looked up at that moment; without one the beat is
    // still entered, but no time passes.
    Beat.OnEnter = [Seconds, Reason = std::move(Reason)](UVlChapterScript& Script) {
        if (UVlMissionClock* Clock = Script.GetMissionClock())
        {
            Clock->AdvanceBy(Seconds, Reason);
        }
    };
    return Beat;
}

FVlChapterBeat& UVlChapterScript::AddWaitMessageBeat(FName Id, FName Tag)
{
    FVlChapterBeat& Beat = AddBeat(Id);
    // The float argument is ignored, so this condition never gives up after some time. A missing
    // comms service reads as "not arrived", which keeps the beat waiting instead of letting the
    // story run past a message nobody received.
    Beat.IsComplete = [Tag](UVlChapterScript& Script, float) {
        const UVlCommsSubsystem* Comms = Script.GetCommsSubsystem();
        return Comms != nullptr && Comms->HasArrived(Tag);
    };
    return Beat;
}
