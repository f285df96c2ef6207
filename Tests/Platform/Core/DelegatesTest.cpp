/*
 * Binds callbacks that append text to a log, fires them, and compares the log with an exact
 * expected sequence, so both who was called and in what order are checked. Listeners borrow a
 * pointer to that log, while lambdas reach it through the fixture. The multicast tests change
 * bindings or destroy objects, often from inside a running callback, and then look at the log and
 * the binding count. The last tests cover single-cast delegates, which also return values, and the
 * move-only function wrapper.
 */
#include "Platform/Core/Delegates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using FCallLog = std::vector<std::string>;

// Log is borrowed and must outlive any logging call. A default-constructed listener has a null
// Log, so only Twice, which never touches it, can be called on one.
class UVlTestListener : public UObject
{
    VL_OBJECT_BODY(UVlTestListener, UObject)
public:
    UVlTestListener() = default;
    UVlTestListener(FCallLog* InLog, std::string InName) : Log(InLog), Name(std::move(InName)) {}

    void OnValue(int Value) { Log->push_back(Name + ":" + std::to_string(Value)); }
    void OnOther(int Value) { Log->push_back(Name + " other:" + std::to_string(Value)); }
    // Value comes from the broadcast and Tag is supplied when binding, so the stored argument
    // follows the broadcast one. Name "objeto", Tag "t" and Value 3 give "objeto:t3".
    void OnTagged(int Value, std::string Tag) { Log->push_back(Name + ":" + Tag + std::to_string(Value)); }
    int Twice(int Value) const { return Value * 2; }

    FCallLog* Log = nullptr;
    std::string Name;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FVlTestValueEvent, int);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlTestDynamicEvent, int, Value);

// Removes another listener's binding from inside its own call.
class UVlTestRemover : public UObject
{
    VL_OBJECT_BODY(UVlTestRemover, UObject)
public:
    UVlTestRemover() = default;
    UVlTestRemover(FVlTestDynamicEvent* InEvent, UVlTestListener* InTarget) : Event(InEvent), Target(InTarget) {}
    // Ignores the broadcast value. Event and Target are borrowed, so both must still exist when
    // the broadcast reaches this method.
    void OnValue(int) { Event->RemoveDynamic(Target, &UVlTestListener::OnValue); }
    FVlTestDynamicEvent* Event = nullptr;
    UVlTestListener* Target = nullptr;
};
DECLARE_DELEGATE_RetVal_OneParam(int, FVlTestQuery, int);

// Used under two alias names below, because TEST_F takes the suite name from the fixture's name;
// one class thus serves two suites. Each test gets a new fixture and so an empty Log.
struct FDelegateFixture : ::testing::Test
{
    FCallLog Log;
    // The returned pointer owns the listener. Resetting it is how the tests turn a binding into
    // one whose object is gone.
    TUniqueObjectPtr<UVlTestListener> MakeListener(const std::string& Name)
    {
        return NewObject<UVlTestListener>(nullptr, &Log, Name);
    }
    // The lambda copies Name but captures the fixture by pointer, so it may run only while the
    // fixture lives. Events are locals of the test body and go away first.
    auto Logger(const std::string& Name)
    {
        return [this, Name](int Value) { Log.push_back(Name + ":" + std::to_string(Value)); };
    }
};
} // namespace

using MulticastDelegate = FDelegateFixture;

TEST_F(MulticastDelegate, BroadcastCallsNewestBindingFirst)
{
    FVlTestValueEvent Event;
    auto Listener = MakeListener("objeto");
    Event.AddLambda(Logger("primero"));
    Event.AddUObject(Listener.get(), &UVlTestListener::OnValue);
    Event.AddWeakLambda(Listener.get(), Logger("debil"));
    Event.AddUObject(Listener.get(), &UVlTestListener::OnTagged, std::string("t"));

    Event.Broadcast(3);

    // The reverse of the order of the four Add calls; the kind of binding makes no difference to
    // its place.
    EXPECT_EQ(Log, (FCallLog{"objeto:t3", "debil:3", "objeto:3", "primero:3"}));
}

TEST_F(MulticastDelegate, BindingAddedDuringBroadcastWaitsForTheNext)
{
    FVlTestValueEvent Event;
    Event.AddLambda([&](int Value) {
        Log.push_back("adder:" + std::to_string(Value));
        // Adds on the first broadcast only, so the second one meets exactly one extra binding.
        if (Value == 1)
        {
            Event.AddLambda(Logger("added"));
        }
    });

    Event.Broadcast(1);
    EXPECT_EQ(Log, (FCallLog{"adder:1"}));

    Log.clear();
    Event.Broadcast(2);
    // The binding added during the first broadcast is now the newest, so it runs before the one
    // that added it.
    EXPECT_EQ(Log, (FCallLog{"added:2", "adder:2"}));
}

TEST_F(MulticastDelegate, BindingRemovedDuringBroadcastIsNotCalledAfterwards)
{
    FVlTestValueEvent Event;
    auto Older = MakeListener("older");
    FDelegateHandle Oldest = Event.AddLambda(Logger("oldest"));
    Event.AddUObject(Older.get(), &UVlTestListener::OnValue);
    // Declared before the lambda and captured by reference: the handle exists only once AddLambda
    // returns, and the lambda reads it later, during the broadcast.
    FDelegateHandle Self;
    Self = Event.AddLambda([&](int Value) {
        Log.push_back("remover:" + std::to_string(Value));
        EXPECT_TRUE(Event.Remove(Self));
        EXPECT_TRUE(Event.Remove(Oldest));
        Event.RemoveAll(Older.get());
    });

    Event.Broadcast(1);
    // The remover is newest and runs first, so both older bindings are still waiting when it
    // removes them. It also removes itself while running, which leaves the event empty.
    EXPECT_EQ(Log, (FCallLog{"remover:1"}));
    EXPECT_FALSE(Event.IsBound());
    EXPECT_EQ(Event.NumBindings(), 0);
}

TEST_F(MulticastDelegate, NestedBroadcastSeesRemovalsOfTheOuterOne)
{
    FVlTestValueEvent Event;
    FDelegateHandle Oldest = Event.AddLambda(Logger("oldest"));
    Event.AddLambda([&](int Value) {
        // The inner broadcast calls this same lambda again with 2, so this check ends the
        // recursion after one level.
        if (Value == 1)
        {
            Event.Remove(Oldest);
            Event.Broadcast(2);
        }
    });

    Event.Broadcast(1);
    // Neither the inner pass nor the rest of the outer one may reach the removed binding. Only the
    // lambda itself remains bound.
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Event.NumBindings(), 1);
}

TEST_F(MulticastDelegate, BindingsToDestroyedObjectsAreSkippedAndDropped)
{
    FVlTestValueEvent Event;
    auto Gone = MakeListener("gone");
    auto Kept = MakeListener("kept");
    Event.AddUObject(Gone.get(), &UVlTestListener::OnValue);
    Event.AddWeakLambda(Gone.get(), Logger("gone lambda"));
    Event.AddUObject(Kept.get(), &UVlTestListener::OnValue);
    auto Shared = std::make_shared<UVlTestListener>(&Log, "shared");
    Event.AddSP(Shared, &UVlTestListener::OnValue);

    Gone.reset();
    Shared.reset();
    // Destroying an object does not touch the event: the three dead bindings still count until a
    // broadcast meets them and drops them, taking the count from 4 to 1.
    EXPECT_EQ(Event.NumBindings(), 4);
    Event.Broadcast(5);

    EXPECT_EQ(Log, (FCallLog{"kept:5"}));
    EXPECT_EQ(Event.NumBindings(), 1);
    Kept.reset();
    // No broadcast has run since Kept was destroyed, so IsBound has to look at whether the object
    // is alive, not just at whether a binding is stored.
    EXPECT_FALSE(Event.IsBound());
}

TEST_F(MulticastDelegate, ObjectLetGoDuringBroadcastIsNotCalledAfterwards)
{
    FVlTestValueEvent Event;
    auto Victim = MakeListener("victim");
    Event.AddUObject(Victim.get(), &UVlTestListener::OnValue);
    // Added last so that it runs before the victim's binding and destroys the object while that
    // binding is still pending.
    Event.AddLambda([&](int) { Victim.reset(); });

    Event.Broadcast(1);

    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Victim, nullptr);
    EXPECT_EQ(Event.NumBindings(), 1);
}

TEST_F(MulticastDelegate, RemoveAllTakesEveryBindingOfThatObject)
{
    FVlTestValueEvent Event;
    auto Listener = MakeListener("a");
    // Lives on the stack and is bound with AddRaw. It is unbound by address below, before the
    // broadcast.
    UVlTestListener Raw(&Log, "raw");
    Event.AddUObject(Listener.get(), &UVlTestListener::OnValue);
    Event.AddWeakLambda(Listener.get(), Logger("a lambda"));
    Event.AddRaw(&Raw, &UVlTestListener::OnValue);
    Event.AddLambda(Logger("free"));

    EXPECT_TRUE(Event.IsBoundToObject(Listener.get()));
    // Passing the base class pointer must still match. The count of 2 covers the method and the
    // weak lambda; the plain lambda has no object and stays.
    EXPECT_EQ(Event.RemoveAll(static_cast<const UObject*>(Listener.get())), 2);
    EXPECT_EQ(Event.RemoveAll(&Raw), 1);
    EXPECT_FALSE(Event.IsBoundToObject(Listener.get()));
    Event.Broadcast(1);
    EXPECT_EQ(Log, (FCallLog{"free:1"}));
}

TEST_F(MulticastDelegate, RemoveByHandleReportsWhetherItWasThere)
{
    FVlTestValueEvent Event;
    FDelegateHandle Handle = Event.AddLambda(Logger("x"));
    EXPECT_TRUE(Handle.IsValid());
    EXPECT_TRUE(Event.Remove(Handle));
    EXPECT_FALSE(Event.Remove(Handle));
    // A default-constructed handle matches no binding.
    EXPECT_FALSE(Event.Remove(FDelegateHandle()));
    EXPECT_FALSE(Event.IsBound());
}

TEST_F(MulticastDelegate, ListenerMayDestroyTheEventsOwner)
{
    struct FOwner
    {
        FVlTestValueEvent Event;
    };
    auto Owner = std::make_unique<FOwner>();
    Owner->Event.AddLambda(Logger("older"));
    // Destroys the event, and this lambda's own binding with it, in the middle of the broadcast.
    // The older binding must still be called, so the broadcast cannot depend on the event object
    // surviving.
    Owner->Event.AddLambda([&](int) { Owner.reset(); });

    Owner->Event.Broadcast(4);

    EXPECT_EQ(Owner, nullptr);
    EXPECT_EQ(Log, (FCallLog{"older:4"}));
}

TEST_F(MulticastDelegate, SingleCastBindingKeepsItsObjectTie)
{
    FVlTestValueEvent Event;
    auto Listener = MakeListener("tied");
    // The delegate is built on its own and then added. The link to the listener has to survive
    // that step, or the second broadcast would call a destroyed object.
    Event.Add(FVlTestValueEvent::FDelegate::CreateUObject(Listener.get(), &UVlTestListener::OnValue));
    Event.Broadcast(1);
    Listener.reset();
    Event.Broadcast(2);
    EXPECT_EQ(Log, (FCallLog{"tied:1"}));
}

using DynamicMulticastDelegate = FDelegateFixture;

TEST_F(DynamicMulticastDelegate, BindsObjectMethodsOnceAndRemovesByName)
{
    FVlTestDynamicEvent Event;
    auto First = MakeListener("first");
    auto Second = MakeListener("second");
    Event.AddDynamic(First.get(), &UVlTestListener::OnValue);
    // Repeats the same object and method, so it adds nothing: the log below has three entries, not
    // four. OnOther on the same object is a separate binding.
    Event.AddDynamic(First.get(), &UVlTestListener::OnValue);
    Event.AddDynamic(First.get(), &UVlTestListener::OnOther);
    Event.AddUniqueDynamic(Second.get(), &UVlTestListener::OnValue);

    Event.Broadcast(1);
    EXPECT_EQ(Log, (FCallLog{"second:1", "first other:1", "first:1"}));

    Log.clear();
    // Takes out only this pair of object and method; OnOther on the same listener stays bound.
    Event.RemoveDynamic(First.get(), &UVlTestListener::OnValue);
    EXPECT_FALSE(Event.IsAlreadyBound(First.get(), &UVlTestListener::OnValue));
    EXPECT_TRUE(Event.IsAlreadyBound(First.get(), &UVlTestListener::OnOther));
    Event.Broadcast(2);
    EXPECT_EQ(Log, (FCallLog{"second:2", "first other:2"}));

    Log.clear();
    Event.RemoveAll(Second.get());
    Event.Broadcast(3);
    EXPECT_EQ(Log, (FCallLog{"first other:3"}));
}

TEST_F(DynamicMulticastDelegate, SkipsDestroyedObjectsAndRemovalsDuringBroadcast)
{
    FVlTestDynamicEvent Event;
    auto Gone = MakeListener("gone");
    auto Removed = MakeListener("removed");
    auto Remover = NewObject<UVlTestRemover>(nullptr, &Event, Removed.get());
    Event.AddDynamic(Gone.get(), &UVlTestListener::OnValue);
    Event.AddDynamic(Removed.get(), &UVlTestListener::OnValue);
    // Bound last, so it runs first and unbinds "removed" before its turn. With the dead binding
    // dropped too, one binding is left.
    Event.AddDynamic(Remover.get(), &UVlTestRemover::OnValue);
    Gone.reset();

    Event.Broadcast(1);

    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Event.NumBindings(), 1);
}

TEST(Delegate, ExecutesItsBindingAndReturnsItsResult)
{
    UVlTestListener Listener;
    FVlTestQuery Query = FVlTestQuery::CreateUObject(&Listener, &UVlTestListener::Twice);
    EXPECT_TRUE(Query.IsBound());
    EXPECT_EQ(Query.Execute(21), 42);

    FVlTestQuery Moved = std::move(Query);
    EXPECT_EQ(Moved.Execute(2), 4);

    auto Owned = std::make_unique<int>(5);
    // A unique_ptr capture makes the lambda move-only, which std::function would refuse. Binding
    // it replaces Twice, so 1 gives 1 + 5 = 6.
    Moved.BindLambda([Owned = std::move(Owned)](int Value) { return Value + *Owned; });
    EXPECT_EQ(Moved.Execute(1), 6);

    // The unary plus turns the lambda into a plain function pointer. The stored 10 is passed after
    // the call argument, so 15 gives 15 - 10 = 5.
    Moved.BindStatic(+[](int Value, int Extra) { return Value - Extra; }, 10);
    EXPECT_EQ(Moved.Execute(15), 5);
}

TEST(Delegate, UnboundOrDeadBindingDoesNothing)
{
    FVlTestQuery Unbound;
    EXPECT_FALSE(Unbound.IsBound());
    // With nothing to call, Execute returns a zero int here instead of failing.
    EXPECT_EQ(Unbound.Execute(3), 0);

    FCallLog Log;
    auto Listener = NewObject<UVlTestListener>(nullptr, &Log, "x");
    TDelegate<void(int)> Callback = TDelegate<void(int)>::CreateUObject(Listener.get(), &UVlTestListener::OnValue);
    EXPECT_TRUE(Callback.IsBoundToObject(Listener.get()));
    EXPECT_TRUE(Callback.ExecuteIfBound(1));
    Listener.reset();
    EXPECT_FALSE(Callback.IsBound());
    EXPECT_FALSE(Callback.ExecuteIfBound(2));
    EXPECT_EQ(Log, (FCallLog{"x:1"}));
}

TEST(Delegate, BindingMayRebindItsOwnDelegateWhileRunning)
{
    FSimpleDelegate Callback;
    std::string State = "start";
    // Rebinding replaces the callable that is still executing. Keep is read after that point, so
    // the test depends on the old captures outliving the rebind. The new lambda first runs on the
    // second Execute.
    Callback.BindLambda([&Callback, &State, Keep = std::make_shared<int>(1)] {
        Callback.BindLambda([&State] { State = "second"; });
        State = "first " + std::to_string(*Keep); // the running lambda's captures are still alive
    });
    Callback.Execute();
    EXPECT_EQ(State, "first 1");
    Callback.Execute();
    EXPECT_EQ(State, "second");
}

TEST(UniqueFunction, HoldsMoveOnlyCallables)
{
    TUniqueFunction<int()> Function;
    EXPECT_FALSE(Function);
    Function = [Value = std::make_unique<int>(9)] { return *Value; };
    TUniqueFunction<int()> Moved = std::move(Function);
    EXPECT_TRUE(Moved);
    EXPECT_EQ(Moved(), 9);
    // A null function pointer has to give an empty wrapper, not one that tests true and then fails
    // when called.
    TUniqueFunction<void()> FromNull = static_cast<void (*)()>(nullptr);
    EXPECT_FALSE(FromNull);
}
