#include "Vantorell/Core/VlGameServices.h"

#include "Platform/Core/Object.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"

std::vector<const UClass*> VlGameServices::GetServiceClasses()
{
    return {
        UVlResourceSubsystem::StaticClass(),
        UVlSaveSubsystem::StaticClass(),
    };
}
