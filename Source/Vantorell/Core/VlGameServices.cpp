/*
 * Builds the list of class objects for the game's services, starting with the mission clock and
 * ending with audio.
 */
#include "Vantorell/Core/VlGameServices.h"

#include "Platform/Core/Object.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerPlaceSubsystem.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

std::vector<const UClass*> VlGameServices::GetServiceClasses()
{
    // Each call builds a new vector, which the caller owns; the pointers in it refer to the class
    // objects that StaticClass gives. A service needs its header included above and its entry here
    // to be part of the list.
    return {UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(), UVlSpaceWeatherSubsystem::StaticClass(),
            UVlCommsSubsystem::StaticClass(), UVlNarrativeSubsystem::StaticClass(), UVlMissionSubsystem::StaticClass(),
            UVlEducationSubsystem::StaticClass(),
            UVlResourceSubsystem::StaticClass(),
            UVlSaveSubsystem::StaticClass(),
            UVlPlayerPlaceSubsystem::StaticClass(),
            UVlAudioSubsystem::StaticClass()};
}
