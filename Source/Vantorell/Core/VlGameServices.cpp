#include "Vantorell/Core/VlGameServices.h"

#include "Platform/Core/Object.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

std::vector<const UClass*> VlGameServices::GetServiceClasses()
{
    return {
        UVlNarrativeSubsystem::StaticClass(),
        UVlMissionSubsystem::StaticClass(),
    };
}
