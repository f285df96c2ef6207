/*
 * Exercises the object model: class identity and casts, outer links, weak handles, and destruction
 * that waits while a frame scope is open. Small test classes supply an inheritance chain, an
 * unrelated sibling, an abstract class and an interface outside the UObject tree. TUniqueObjectPtr
 * owns an object, while outers and weak handles merely refer to it and read as null once it is
 * gone. The frame tests watch a log written by destructors to tell when an object is logically
 * gone from when its memory is released.
 */
#include "Platform/Core/Delegates.h"
#include "Platform/Core/Object.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Deliberately not a UObject, so reaching it from a UObject pointer means casting across to
// another base.
class IVlTestGreeter
{
public:
    virtual ~IVlTestGreeter() = default;
    virtual int Greet() const = 0;
};

class UVlTestBase : public UObject
{
    VL_OBJECT_BODY(UVlTestBase, UObject)
public:
    // Reads the outer while the constructor is still running; a later check of GetOuter() could
    // not show whether it was already set at this point.
    UVlTestBase() : OuterAtConstruction(GetOuter()) {}
    UObject* OuterAtConstruction = nullptr;
};

class UVlTestDerived : public UVlTestBase, public IVlTestGreeter
{
    VL_OBJECT_BODY(UVlTestDerived, UVlTestBase)
public:
    int Greet() const override { return 7; }
};

class UVlTestOther : public UObject
{
    VL_OBJECT_BODY(UVlTestOther, UObject)
};

// The pure virtual method leaves this class without instances, so class-driven creation has to
// report failure for it.
class UVlTestAbstract : public UObject
{
    VL_OBJECT_BODY(UVlTestAbstract, UObject)
public:
    virtual void Must() = 0;
};

// Counts its destructions into a shared log so tests can see when memory is really freed.
class UVlTestTracked : public UObject
{
    VL_OBJECT_BODY(UVlTestTracked, UObject)
public:
    // Declaring the two-argument constructor suppresses the implicit default one, so it is
    // requested again here; such an object has a null Log and dies silently.
    UVlTestTracked() = default;
    UVlTestTracked(std::vector<int>* InLog, int InId) : Log(InLog), Id(InId) {}
    // The body runs before the members are destroyed, so an object's Id is logged ahead of its
    // Child's. Log is a plain pointer, so the vector has to outlive the tracked objects; the tests
    // declare it first for that reason.
    ~UVlTestTracked() override
    {
        if (Log != nullptr)
        {
            Log->push_back(Id);
        }
    }
    std::vector<int>* Log = nullptr;
    int Id = 0;
    TUniqueObjectPtr<UVlTestTracked> Child;
};
} // namespace

TEST(Object, ClassIdentityFollowsTheDeclaredParents)
{
    const UVlTestDerived Derived;
    EXPECT_EQ(UVlTestDerived::StaticClass()->GetName(), "UVlTestDerived");
    EXPECT_EQ(Derived.GetClass(), UVlTestDerived::StaticClass());
    EXPECT_EQ(UVlTestDerived::StaticClass()->GetSuperClass(), UVlTestBase::StaticClass());
    EXPECT_TRUE(Derived.IsA<UVlTestBase>());
    EXPECT_TRUE(Derived.IsA<UObject>());
    EXPECT_FALSE(Derived.IsA<UVlTestOther>());
    // The relation runs one way: a parent class is not a child of its own subclass.
    EXPECT_FALSE(UVlTestBase::StaticClass()->IsChildOf(UVlTestDerived::StaticClass()));
}

TEST(Object, CastGivesNullForWrongTypeOrNullInput)
{
    UVlTestDerived Derived;
    UVlTestOther Other;
    UObject* AsObject = &Derived;
    const UObject* AsConst = &Derived;
    UObject* Null = nullptr;

    EXPECT_EQ(Cast<UVlTestDerived>(AsObject), &Derived);
    EXPECT_EQ(Cast<UVlTestBase>(AsConst), &Derived);
    // The two classes share nothing but UObject, so the static type of the pointer allows the call
    // and the runtime type rejects it.
    EXPECT_EQ(Cast<UVlTestDerived>(static_cast<UObject*>(&Other)), nullptr);
    EXPECT_EQ(Cast<UVlTestDerived>(Null), nullptr);
}

TEST(Object, InterfacesAreQueriedByCast)
{
    UVlTestDerived Derived;
    UVlTestBase Base;
    IVlTestGreeter* Greeter = Cast<IVlTestGreeter>(static_cast<UObject*>(&Derived));
    ASSERT_NE(Greeter, nullptr);
    EXPECT_EQ(Greeter->Greet(), 7);
    // The way back works too: an interface pointer, whose address may differ from the object's, is
    // turned into the full object pointer.
    EXPECT_EQ(Cast<UVlTestDerived>(Greeter), &Derived);
    EXPECT_EQ(Cast<IVlTestGreeter>(static_cast<UObject*>(&Base)), nullptr);
    EXPECT_TRUE(Derived.Implements<IVlTestGreeter>());
    EXPECT_FALSE(Base.Implements<IVlTestGreeter>());
}

TEST(Object, NewObjectSetsTheOuterBeforeTheConstructorRuns)
{
    // Declared before the objects that name it as outer; locals are destroyed in reverse order, so
    // the inner objects go first.
    UVlTestDerived Root;
    TUniqueObjectPtr<UVlTestBase> Middle = NewObject<UVlTestBase>(&Root);
    TUniqueObjectPtr<UVlTestOther> Leaf = NewObject<UVlTestOther>(Middle.get());
    TUniqueObjectPtr<UVlTestBase> Orphan = NewObject<UVlTestBase>(nullptr);

    EXPECT_EQ(Middle->OuterAtConstruction, &Root);
    EXPECT_EQ(Leaf->GetOuter(), Middle.get());
    // Middle is a UVlTestBase but not a UVlTestDerived, so the search passes over it and goes up
    // to Root.
    EXPECT_EQ(Leaf->GetTypedOuter<UVlTestDerived>(), &Root);
    // Root would match as well, being derived from UVlTestBase, but the nearest match wins.
    EXPECT_EQ(Leaf->GetTypedOuter<UVlTestBase>(), Middle.get());
    EXPECT_EQ(Orphan->GetOuter(), nullptr);
    EXPECT_EQ(Leaf->GetWorld(), nullptr);
}

TEST(Object, OuterReportsGoneOnceDestroyed)
{
    TUniqueObjectPtr<UVlTestBase> Outer = NewObject<UVlTestBase>(nullptr);
    TUniqueObjectPtr<UVlTestOther> Inner = NewObject<UVlTestOther>(Outer.get());
    // An outer does not own its inner objects, and they do not keep it alive. Inner survives and
    // sees null instead of a dangling pointer.
    Outer.reset();
    EXPECT_EQ(Inner->GetOuter(), nullptr);
}

TEST(Object, ClassCreatesDefaultInstancesUnlessAbstract)
{
    UVlTestOther Outer;
    // The concrete class is known only at run time here, so the result comes back as a UObject
    // owner and its type is checked afterwards.
    TUniqueObjectPtr<UObject> Made = UObject::CreateObject(UVlTestDerived::StaticClass(), &Outer);
    ASSERT_NE(Made, nullptr);
    EXPECT_TRUE(Made->IsA<UVlTestDerived>());
    EXPECT_EQ(Made->GetOuter(), &Outer);
    EXPECT_FALSE(UVlTestAbstract::StaticClass()->CanCreateObject());
    EXPECT_EQ(UObject::CreateObject(UVlTestAbstract::StaticClass(), &Outer), nullptr);
    EXPECT_EQ(UObject::CreateObject(nullptr, &Outer), nullptr);
}

TEST(Object, WeakHandleReportsDestroyedObjectAsGone)
{
    TUniqueObjectPtr<UVlTestDerived> Object = NewObject<UVlTestDerived>(nullptr);
    TWeakObjectPtr<UVlTestDerived> Weak = Object.get();
    TWeakObjectPtr<UObject> AsBase = Weak;
    TWeakObjectPtr<UVlTestDerived> Unset;

    EXPECT_EQ(Weak.Get(), Object.get());
    EXPECT_TRUE(AsBase == Weak);
    EXPECT_FALSE(Unset.IsValid());
    // Unset and stale are separate states: a handle is stale when it once pointed at an object
    // that has since gone, so one that was never set is not.
    EXPECT_FALSE(Unset.IsStale());

    Object.reset();
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_EQ(Weak.Get(), nullptr);
    EXPECT_EQ(AsBase.Get(), nullptr);
    EXPECT_TRUE(Weak.IsStale());
}

TEST(Object, GarbageObjectIsInvalidButStillInMemory)
{
    UVlTestOther Object;
    TWeakObjectPtr<UVlTestOther> Weak = &Object;
    EXPECT_TRUE(IsValid(&Object));
    // Marking changes what validity checks report without ending the object's lifetime, which is
    // why the raw address can still be obtained on request below.
    Object.MarkAsGarbage();
    EXPECT_FALSE(IsValid(&Object));
    EXPECT_FALSE(IsValid(nullptr));
    EXPECT_EQ(Weak.Get(), nullptr);
    EXPECT_EQ(Weak.Get(/*bEvenIfGarbage=*/true), &Object);
}

TEST(ObjectFrame, DestructionInsideAScopeWaitsForTheScopeToClose)
{
    std::vector<int> Destroyed;
    TUniqueObjectPtr<UVlTestTracked> Object = NewObject<UVlTestTracked>(nullptr, &Destroyed, 1);
    TWeakObjectPtr<UVlTestTracked> Weak = Object.get();
    {
        FObjectFrame::FDeferScope Outer;
        {
            // Scopes nest. Closing this one must not free the object, because Outer is still open;
            // the pending count is still 1 afterwards.
            FObjectFrame::FDeferScope Inner;
            Object.reset();
        }
        EXPECT_TRUE(Destroyed.empty());
        EXPECT_FALSE(Weak.IsValid()) << "a deferred object must already read as gone";
        EXPECT_EQ(FObjectFrame::NumPendingDestruction(), 1);
        FObjectFrame::FlushPendingDestruction(); // refused while a scope is open
        EXPECT_TRUE(Destroyed.empty());
    }
    EXPECT_EQ(Destroyed, std::vector<int>{1});
    EXPECT_EQ(FObjectFrame::NumPendingDestruction(), 0);
}

TEST(ObjectFrame, ObjectsFreedInOrderAndTheirChildrenWithThem)
{
    std::vector<int> Destroyed;
    TUniqueObjectPtr<UVlTestTracked> First = NewObject<UVlTestTracked>(nullptr, &Destroyed, 1);
    TUniqueObjectPtr<UVlTestTracked> Second = NewObject<UVlTestTracked>(nullptr, &Destroyed, 2);
    First->Child = NewObject<UVlTestTracked>(First.get(), &Destroyed, 10);
    {
        FObjectFrame::FDeferScope Frame;
        Second.reset();
        First.reset();
    }
    // The order is that of the reset calls, 2 then 1, not of creation. Object 10 follows 1 because
    // First's destructor logs its own Id before its Child member is released.
    EXPECT_EQ(Destroyed, (std::vector<int>{2, 1, 10}));
}

TEST(ObjectFrame, ObjectDestroyedByItsOwnCallbackFinishesTheCall)
{
    struct FOwner
    {
        TUniqueObjectPtr<UVlTestTracked> Object;
    };
    std::vector<int> Destroyed;
    FOwner Owner{NewObject<UVlTestTracked>(nullptr, &Destroyed, 5)};
    FSimpleMulticastDelegate OnEvent;
    // Starts at 0 so that a 5 afterwards proves the callback ran and read the object after its
    // owner had let go of it.
    int IdSeenAfterDrop = 0;
    UVlTestTracked* Raw = Owner.Object.get();
    // Raw is captured by value, so the lambda keeps a usable address after Owner.Object has been
    // emptied.
    OnEvent.AddWeakLambda(Raw, [&Owner, &IdSeenAfterDrop, Raw] {
        Owner.Object.reset();
        IdSeenAfterDrop = Raw->Id; // still in memory until the broadcast ends
    });

    OnEvent.Broadcast();

    EXPECT_EQ(IdSeenAfterDrop, 5);
    EXPECT_EQ(Destroyed, std::vector<int>{5});
}
