#pragma once

// Actor classes by name, for level files. The world's own classes are known from the start; the
// game registers its classes by an explicit call at start-up.
//
//   FActorClassRegistry::Register(AVlGameModeCap12::StaticClass());
//   FActorClassRegistry::Find("AVlGameModeCap12")   // also "VlGameModeCap12", any case

#include <string_view>
#include <vector>

class UClass;

struct FActorClassRegistry
{
    // Adds an actor class under its name; a non-actor class or a name taken by another class is
    // refused (logged). Registering the same class again is harmless.
    static bool Register(const UClass* Class);

    // The class whose name equals Name ignoring case, with or without its "A" prefix; null when none.
    static const UClass* Find(std::string_view Name);

    static std::vector<const UClass*> GetAll();
};
