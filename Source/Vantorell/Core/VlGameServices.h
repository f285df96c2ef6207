#pragma once

// The game's services, as the game instance creates them at start-up.

#include <vector>

class UClass;

namespace VlGameServices
{
// The service classes in a fixed order. The order only breaks ties: each service declares the ones
// it needs when it initialises, and those are initialised first.
std::vector<const UClass*> GetServiceClasses();
} // namespace VlGameServices
