#include "Vantorell/Core/VlGameServices.h"

#include "Platform/Core/Object.h"

std::vector<const UClass*> VlGameServices::GetServiceClasses()
{
    return {};
}
