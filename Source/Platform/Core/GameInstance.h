#pragma once

// The game instance and its services, which live from start-up to shutdown.
//
// A service is a class derived from UGameInstanceSubsystem:
//
//   class UVlCommsSubsystem : public UGameInstanceSubsystem
//   {
//       VL_OBJECT_BODY(UVlCommsSubsystem, UGameInstanceSubsystem)
//   public:
//       void Initialize(FSubsystemCollectionBase& Collection) override
//       {
//           UVlMissionClock* Clock = Collection.InitializeDependency<UVlMissionClock>();
//           ...
//       }
//       void Deinitialize() override;
//   };
//
// Init gets the explicit list of service classes. Services are initialised in list order, except
// that a service asking for a dependency has that one initialised first: only these declarations
// fix the order. Shutdown deinitialises them in the reverse order of their initialisation while
// all of them still exist, then frees them.

#include "Platform/Core/Object.h"

#include <vector>

class UGameInstance;
class FSubsystemCollectionBase;

class USubsystem : public UObject
{
    VL_OBJECT_BODY(USubsystem, UObject)
public:
    // Asked after construction; false drops the service before it is initialised.
    virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
    virtual void Initialize(FSubsystemCollectionBase& Collection) {}
    virtual void Deinitialize() {}
};

class UGameInstanceSubsystem : public USubsystem
{
    VL_OBJECT_BODY(UGameInstanceSubsystem, USubsystem)
public:
    UGameInstance* GetGameInstance() const;
};

// The services of one game instance and their start-up state.
class FSubsystemCollectionBase
{
public:
    FSubsystemCollectionBase() = default;
    FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
    FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;
    ~FSubsystemCollectionBase();

    // Initialises the service of class T now, unless it already is, and returns it. Null (logged)
    // when no such service was created, or when the request closes a cycle of dependencies: the
    // service asked for is still initialising, so the promise of an initialised one can't be kept.
    template <typename T>
    T* InitializeDependency()
    {
        return Cast<T>(InitializeDependency(T::StaticClass()));
    }
    UGameInstanceSubsystem* InitializeDependency(const UClass* Class);

    // The first service, in list order, that is of Class (or derived from it); null when none.
    UGameInstanceSubsystem* Find(const UClass* Class) const;

    // Every live service in list order.
    std::vector<UGameInstanceSubsystem*> GetAll() const;

    // Services in the order their initialisation finished.
    const std::vector<UGameInstanceSubsystem*>& GetInitializationOrder() const { return InitOrder; }

private:
    friend class UGameInstance;

    enum class EState : uint8_t
    {
        Created,
        Initializing,
        Initialized
    };

    struct FEntry
    {
        TUniqueObjectPtr<UGameInstanceSubsystem> Service;
        EState State = EState::Created;
    };

    void Create(const std::vector<const UClass*>& ServiceClasses, UGameInstance& Owner);
    void InitializeAll();
    void DeinitializeAndFree();
    UGameInstanceSubsystem* InitializeEntry(FEntry& Entry);
    FEntry* FindEntry(const UClass* Class);

    std::vector<FEntry> Entries;
    std::vector<UGameInstanceSubsystem*> InitOrder;
    // The services whose Initialize is running, outermost first; names the cycle in the log.
    std::vector<const UGameInstanceSubsystem*> InitStack;
};

class UGameInstance : public UObject
{
    VL_OBJECT_BODY(UGameInstance, UObject)
public:
    UGameInstance() = default;
    ~UGameInstance() override;

    // Creates one service of each class, in this order, and initialises them. Classes that are not
    // services, cannot be created, appear twice or decline in ShouldCreateSubsystem are skipped
    // (logged). Runs once; a second call is ignored.
    void Init(const std::vector<const UClass*>& ServiceClasses);

    // Deinitialises every service in the reverse order of initialisation, then frees them.
    // Also run by the destructor.
    void Shutdown();

    bool IsInitialized() const { return bInitialized; }

    // The service of class T, or null when there is none (also before Init and after Shutdown).
    template <typename T>
    T* GetSubsystem() const
    {
        return Cast<T>(Subsystems.Find(T::StaticClass()));
    }

    template <typename T>
    static T* GetSubsystem(const UGameInstance* GameInstance)
    {
        return GameInstance != nullptr ? GameInstance->GetSubsystem<T>() : nullptr;
    }

    UGameInstanceSubsystem* GetSubsystemBase(const UClass* Class) const { return Subsystems.Find(Class); }

    // The services that are, or implement, T (a class or an interface), in list order.
    template <typename T>
    std::vector<T*> GetSubsystemArray() const
    {
        std::vector<T*> Found;
        for (UGameInstanceSubsystem* Service : Subsystems.GetAll())
        {
            if (T* Typed = Cast<T>(Service))
            {
                Found.push_back(Typed);
            }
        }
        return Found;
    }

    const FSubsystemCollectionBase& GetSubsystemCollection() const { return Subsystems; }

private:
    FSubsystemCollectionBase Subsystems;
    bool bInitialized = false;
    bool bShutDown = false;
};
