/*
 * Starts and stops groups of small services in a game instance and checks the order through a
 * global event list. Services ask the collection for their dependencies inside Initialize, which
 * starts those first; shutdown then goes through them in reverse. Other tests cover cycles, absent
 * dependencies, classes that cannot be used, lookup by interface, and repeated starting and
 * stopping. The event list is shared, so the fixture clears it before each test.
 */
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every test service writes "init X" / "deinit X" here; tests reset it.
std::vector<std::string> GEvents;

// Not derived from UObject, so finding services through it cannot rely on the object class
// hierarchy alone.
class IVlTestSaveable
{
public:
    virtual ~IVlTestSaveable() = default;
    virtual std::string GetSaveId() const = 0;
};

class UVlTestService : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlTestService, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override { GEvents.push_back("init " + Name()); }
    void Deinitialize() override { GEvents.push_back("deinit " + Name()); }
    // GetClass gives the class of the actual object, so inherited methods log the derived name.
    // The prefix is cut by length: UVlTestClock becomes "Clock". A subclass has to keep that
    // prefix for its log name to be right.
    std::string Name() const { return GetClass()->GetName().substr(std::string("UVlTest").size()); }
};

class UVlTestClock : public UVlTestService, public IVlTestSaveable
{
    VL_OBJECT_BODY(UVlTestClock, UVlTestService)
public:
    std::string GetSaveId() const override { return "reloj"; }
};

class UVlTestSettings : public UVlTestService
{
    VL_OBJECT_BODY(UVlTestSettings, UVlTestService)
};

// Needs the clock and the settings.
class UVlTestWeather : public UVlTestService, public IVlTestSaveable
{
    VL_OBJECT_BODY(UVlTestWeather, UVlTestService)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        // Dependencies are requested before Super::Initialize writes "init Weather", so their
        // entries come first. Either pointer is null when that service was not in the list given
        // to Init.
        Clock = Collection.InitializeDependency<UVlTestClock>();
        Settings = Collection.InitializeDependency<UVlTestSettings>();
        Super::Initialize(Collection);
    }
    // Does not call Super, so shutdown logs this one entry and no plain "deinit Weather".
    void Deinitialize() override
    {
        // The services it depends on are still there while it shuts down.
        GEvents.push_back(std::string("deinit Weather sees clock ") + (GetGameInstance()->GetSubsystem<UVlTestClock>() ? "yes" : "no"));
    }
    std::string GetSaveId() const override { return "clima_espacial"; }
    UVlTestClock* Clock = nullptr;
    UVlTestSettings* Settings = nullptr;
};

// Needs the weather (and through it the clock and the settings).
class UVlTestComms : public UVlTestService
{
    VL_OBJECT_BODY(UVlTestComms, UVlTestService)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        Weather = Collection.InitializeDependency<UVlTestWeather>();
        Super::Initialize(Collection);
    }
    UVlTestWeather* Weather = nullptr;
};

class UVlTestCycleB;
class UVlTestCycleA : public UVlTestService
{
    VL_OBJECT_BODY(UVlTestCycleA, UVlTestService)
public:
    // Defined below UVlTestCycleB, since asking for that class needs its full definition and each
    // of the two refers to the other.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Keeps what the request returned, so the test can see which side of the cycle was given null.
    UGameInstanceSubsystem* Got = nullptr;
};

class UVlTestCycleB : public UVlTestService
{
    VL_OBJECT_BODY(UVlTestCycleB, UVlTestService)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        Got = Collection.InitializeDependency<UVlTestCycleA>();
        Super::Initialize(Collection);
    }
    UGameInstanceSubsystem* Got = nullptr;
};

void UVlTestCycleA::Initialize(FSubsystemCollectionBase& Collection)
{
    Got = Collection.InitializeDependency<UVlTestCycleB>();
    Super::Initialize(Collection);
}

class UVlTestDeclines : public UVlTestService
{
    VL_OBJECT_BODY(UVlTestDeclines, UVlTestService)
public:
    // Refuses creation whatever the outer object is, so Init has to skip this class.
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
};

// The pure virtual method means no instance can be created, although the class is a proper
// subsystem type.
class UVlTestAbstractService : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlTestAbstractService, UGameInstanceSubsystem)
public:
    virtual void Must() = 0;
};

class UVlTestNotAService : public UObject
{
    VL_OBJECT_BODY(UVlTestNotAService, UObject)
};

struct GameInstance : ::testing::Test
{
    void SetUp() override { GEvents.clear(); }
    // A new instance for each test, so services from one test never reach the next.
    UGameInstance Game;
};
} // namespace

TEST_F(GameInstance, DependenciesInitialiseFirstAndShutdownRunsInReverse)
{
    // Listed in an order the dependencies contradict.
    Game.Init({UVlTestComms::StaticClass(), UVlTestWeather::StaticClass(), UVlTestSettings::StaticClass(),
               UVlTestClock::StaticClass()});

    // Comms asks for Weather, which asks for Clock and then Settings, so the innermost requests
    // finish first. The later list entries are already running by then and are not started twice.
    EXPECT_EQ(GEvents, (std::vector<std::string>{"init Clock", "init Settings", "init Weather", "init Comms"}));
    auto* Comms = Game.GetSubsystem<UVlTestComms>();
    auto* Weather = Game.GetSubsystem<UVlTestWeather>();
    ASSERT_NE(Comms, nullptr);
    EXPECT_EQ(Comms->Weather, Weather);
    EXPECT_EQ(Weather->Clock, Game.GetSubsystem<UVlTestClock>());
    EXPECT_EQ(Weather->GetGameInstance(), &Game);

    GEvents.clear();
    Game.Shutdown();
    // Exactly the reverse of the start order. Weather goes before Settings and Clock, so it can
    // still look up the clock.
    EXPECT_EQ(GEvents, (std::vector<std::string>{"deinit Comms", "deinit Weather sees clock yes", "deinit Settings",
                                                 "deinit Clock"}));
    EXPECT_EQ(Game.GetSubsystem<UVlTestClock>(), nullptr);
}

TEST_F(GameInstance, ListOrderDecidesWhereNoDependencyIsDeclared)
{
    Game.Init({UVlTestSettings::StaticClass(), UVlTestClock::StaticClass()});
    EXPECT_EQ(GEvents, (std::vector<std::string>{"init Settings", "init Clock"}));
}

TEST_F(GameInstance, CycleIsLoggedAndBroken)
{
    FLogCapture Capture(/*bEchoToConsole=*/false);
    // A starts and asks for B; B asks for A, which has not finished, and gets null. B then
    // completes first, and A receives B.
    Game.Init({UVlTestCycleA::StaticClass(), UVlTestCycleB::StaticClass()});

    EXPECT_EQ(GEvents, (std::vector<std::string>{"init CycleB", "init CycleA"}));
    EXPECT_EQ(Game.GetSubsystem<UVlTestCycleA>()->Got, Game.GetSubsystem<UVlTestCycleB>());
    EXPECT_EQ(Game.GetSubsystem<UVlTestCycleB>()->Got, nullptr);
    EXPECT_TRUE(Capture.Contains("UVlTestCycleA -> UVlTestCycleB -> UVlTestCycleA", ELogVerbosity::Error));
}

TEST_F(GameInstance, MissingDependencyGivesNull)
{
    // Naming a dependency does not create it: only listed classes are started, so Clock stays null
    // while Weather itself still works.
    Game.Init({UVlTestWeather::StaticClass()});
    auto* Weather = Game.GetSubsystem<UVlTestWeather>();
    ASSERT_NE(Weather, nullptr);
    EXPECT_EQ(Weather->Clock, nullptr);
    EXPECT_EQ(Game.GetSubsystem<UVlTestComms>(), nullptr);
    // The static form takes the instance as an argument and accepts null, returning null.
    EXPECT_EQ(UGameInstance::GetSubsystem<UVlTestWeather>(nullptr), nullptr);
    EXPECT_EQ(UGameInstance::GetSubsystem<UVlTestWeather>(&Game), Weather);
}

TEST_F(GameInstance, UnusableClassesAreSkipped)
{
    FLogCapture Capture(/*bEchoToConsole=*/false);
    // Only the first entry yields a service. Five more follow but four warnings are expected, so
    // one of the five is passed over without a warning.
    Game.Init({UVlTestClock::StaticClass(), UVlTestClock::StaticClass(), UVlTestDeclines::StaticClass(),
               UVlTestAbstractService::StaticClass(), UVlTestNotAService::StaticClass(), nullptr});

    EXPECT_EQ(GEvents, (std::vector<std::string>{"init Clock"}));
    EXPECT_EQ(Game.GetSubsystemCollection().GetAll().size(), 1u);
    EXPECT_EQ(Capture.Count(ELogVerbosity::Warning), 4);
}

TEST_F(GameInstance, ListsTheServicesImplementingAnInterface)
{
    Game.Init({UVlTestSettings::StaticClass(), UVlTestWeather::StaticClass(), UVlTestClock::StaticClass()});
    std::vector<std::string> Ids;
    for (IVlTestSaveable* Saveable : Game.GetSubsystemArray<IVlTestSaveable>())
    {
        Ids.push_back(Saveable->GetSaveId());
    }
    // Clock finishes initialising before Weather, which asks for it, yet Weather is listed first.
    // The array therefore follows the list given to Init, not the order of completion.
    EXPECT_EQ(Ids, (std::vector<std::string>{"clima_espacial", "reloj"}));
    // Asking for a common base class matches all three services, including Settings, which lacks
    // the interface.
    EXPECT_EQ(Game.GetSubsystemArray<UVlTestService>().size(), 3u);
}

TEST_F(GameInstance, DestructionShutsDownOnce)
{
    FLogCapture Capture(/*bEchoToConsole=*/false);
    {
        UGameInstance Scoped;
        Scoped.Init({UVlTestClock::StaticClass()});
        Scoped.Shutdown();
        // Once shut down, the instance starts nothing more, so there is no "init Settings". Its
        // destructor at the end of the scope must not repeat "deinit Clock" either.
        Scoped.Init({UVlTestSettings::StaticClass()});
    }
    EXPECT_EQ(GEvents, (std::vector<std::string>{"init Clock", "deinit Clock"}));
}
