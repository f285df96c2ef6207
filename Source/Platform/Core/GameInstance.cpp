/*
 * Builds a game's services from a list of classes, initialises them with dependencies first and
 * takes them down in reverse. All services are created before the first is initialised, so one can
 * ask for another that stands later in the list. Each entry goes from Created through Initializing
 * to Initialized; that state keeps Initialize from running twice and reveals circular requests.
 * UGameInstance adds the flags that allow one start and one shutdown.
 */
#include "Platform/Core/GameInstance.h"

#include "Platform/Core/Log.h"

#include <algorithm>
#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogSubsystems, Log, All);

namespace
{
const char* ClassName(const UObject* Object)
{
    return Object != nullptr ? Object->GetClass()->GetName().c_str() : "(ninguno)";
}
} // namespace

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
    return GetTypedOuter<UGameInstance>();
}

FSubsystemCollectionBase::~FSubsystemCollectionBase()
{
    DeinitializeAndFree();
}

void FSubsystemCollectionBase::Create(const std::vector<const UClass*>& ServiceClasses, UGameInstance& Owner)
{
    for (const UClass* Class : ServiceClasses)
    {
        if (Class == nullptr || !Class->IsChildOf(UGameInstanceSubsystem::StaticClass()))
        {
            UE_LOG(LogSubsystems, Warning, "Servicios: %s no es un servicio del juego; se omite.",
                   Class != nullptr ? Class->GetName().c_str() : "(clase nula)");
            continue;
        }
        const bool bDuplicate = std::any_of(Entries.begin(), Entries.end(), [Class](const FEntry& Entry) {
            // Compares the exact class, so a base class and one derived from it can both be in the
            // list.
            return Entry.Service->GetClass() == Class;
        });
        if (bDuplicate)
        {
            UE_LOG(LogSubsystems, Warning, "Servicios: %s aparece dos veces en la lista; se crea una vez.",
                   Class->GetName().c_str());
            continue;
        }
        TUniqueObjectPtr<UObject> Made = UObject::CreateObject(Class, &Owner);
        if (!Made)
        {
            UE_LOG(LogSubsystems, Warning, "Servicios: %s no se puede crear (abstracto o sin constructor por defecto).",
                   Class->GetName().c_str());
            continue;
        }
        // The IsChildOf test above makes this cast valid. Ownership passes from Made to Service.
        TUniqueObjectPtr<UGameInstanceSubsystem> Service(static_cast<UGameInstanceSubsystem*>(Made.release()));
        // A service that declines is freed as Service leaves scope; it never enters Entries, so
        // others that ask for it get null.
        if (!Service->ShouldCreateSubsystem(&Owner))
        {
            continue;
        }
        Entries.push_back(FEntry{std::move(Service), EState::Created});
    }
}

void FSubsystemCollectionBase::InitializeAll()
{
    // Indices, not iterators: nothing is added while this runs, but a service's Initialize reaches
    // back into Entries through InitializeDependency.
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        // Entries already initialised as someone's dependency are passed over. If the first of
        // three services asks for the third, the order is third, first, second, and shutdown runs
        // second, first, third.
        InitializeEntry(Entries[Index]);
    }
}

UGameInstanceSubsystem* FSubsystemCollectionBase::InitializeDependency(const UClass* Class)
{
    FEntry* Entry = FindEntry(Class);
    // The innermost running Initialize is the one asking. It is null when the call comes from
    // outside any Initialize, and serves only the log.
    const UGameInstanceSubsystem* Asker = InitStack.empty() ? nullptr : InitStack.back();
    if (Entry == nullptr)
    {
        UE_LOG(LogSubsystems, Log, "Servicios: %s pide %s, que no esta entre los servicios creados.", ClassName(Asker),
               Class != nullptr ? Class->GetName().c_str() : "(clase nula)");
        return nullptr;
    }
    if (Entry->State == EState::Initializing)
    {
        std::string Chain;
        bool bInCycle = false;
        for (const UGameInstanceSubsystem* Running : InitStack)
        {
            // Services that started before the repeated one are not part of the cycle and are left
            // out. With Clock, Comms and Map running and Map asking for Comms, the chain reads
            // "Comms -> Map -> Comms".
            bInCycle = bInCycle || Running == Entry->Service.get();
            if (bInCycle)
            {
                Chain += ClassName(Running);
                Chain += " -> ";
            }
        }
        Chain += ClassName(Entry->Service.get());
        UE_LOG(LogSubsystems, Error, "Servicios: dependencia circular: %s; %s sigue sin inicializar para %s.",
               Chain.c_str(), ClassName(Entry->Service.get()), ClassName(Asker));
        return nullptr;
    }
    return InitializeEntry(*Entry);
}

UGameInstanceSubsystem* FSubsystemCollectionBase::InitializeEntry(FEntry& Entry)
{
    UGameInstanceSubsystem* Service = Entry.Service.get();
    if (Entry.State != EState::Created)
    {
        return Service;
    }
    // Set before the call, so a request that comes back to this service while it runs is
    // recognised as a cycle.
    Entry.State = EState::Initializing;
    InitStack.push_back(Service);
    Service->Initialize(*this);
    InitStack.pop_back();
    Entry.State = EState::Initialized;
    // Recorded only after Initialize returns, which puts dependencies ahead of the service that
    // asked for them. The reverse walk at shutdown relies on this.
    InitOrder.push_back(Service);
    return Service;
}

// Both lists end up empty, so a second call, such as the one from the collection's destructor
// after Shutdown, does nothing.
void FSubsystemCollectionBase::DeinitializeAndFree()
{
    for (auto It = InitOrder.rbegin(); It != InitOrder.rend(); ++It)
    {
        (*It)->Deinitialize();
    }
    // These are plain pointers to the services freed below, so they go first.
    InitOrder.clear();
    // Freed newest first, each taken out of the list before it goes, so lookups made by a
    // destructor see only services that are still whole.
    while (!Entries.empty())
    {
        TUniqueObjectPtr<UGameInstanceSubsystem> Service = std::move(Entries.back().Service);
        Entries.pop_back();
        Service.reset();
    }
}

// Ignores the entry's state: during start-up it can return a service whose Initialize has not run
// yet. InitializeDependency is the call that initialises it first.
UGameInstanceSubsystem* FSubsystemCollectionBase::Find(const UClass* Class) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Service && Entry.Service->IsA(Class))
        {
            return Entry.Service.get();
        }
    }
    return nullptr;
}

FSubsystemCollectionBase::FEntry* FSubsystemCollectionBase::FindEntry(const UClass* Class)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Service && Entry.Service->IsA(Class))
        {
            return &Entry;
        }
    }
    return nullptr;
}

std::vector<UGameInstanceSubsystem*> FSubsystemCollectionBase::GetAll() const
{
    std::vector<UGameInstanceSubsystem*> All;
    All.reserve(Entries.size());
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Service)
        {
            All.push_back(Entry.Service.get());
        }
    }
    return All;
}

UGameInstance::~UGameInstance()
{
    // Done in the destructor's body, while the members are still alive, so services can still
    // reach their game instance as they deinitialise.
    Shutdown();
}

void UGameInstance::Init(const std::vector<const UClass*>& ServiceClasses)
{
    // bShutDown is tested too because Shutdown clears bInitialized, and an instance is not started
    // again.
    if (bInitialized || bShutDown)
    {
        UE_LOG(LogSubsystems, Warning, "Servicios: el juego ya se inicio; se ignora el segundo arranque.");
        return;
    }
    // Set before any service exists, so a service that calls Init from its own Initialize is
    // refused.
    bInitialized = true;
    Subsystems.Create(ServiceClasses, *this);
    Subsystems.InitializeAll();
}

void UGameInstance::Shutdown()
{
    if (!bInitialized || bShutDown)
    {
        return;
    }
    // Set first, so a Shutdown called from a service's Deinitialize returns at once. IsInitialized
    // stays true until all services are freed.
    bShutDown = true;
    Subsystems.DeinitializeAndFree();
    bInitialized = false;
}
