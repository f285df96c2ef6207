/*
 * Ties each object to a shared control block that can outlive it, which is how weak handles and
 * outer links learn that it is gone. Creation passes the outer through a static slot that the next
 * UObject constructor empties. Letting go of an object through FObjectDeleter deletes it at once,
 * or marks and queues it while a defer scope is open; closing the outermost scope flushes the
 * queue.
 */
#include "Platform/Core/Object.h"

#include <vector>

namespace
{
struct FDestructionQueue
{
    int32_t ScopeDepth = 0;
    bool bFlushing = false;
    std::vector<UObject*> Pending;
};

FDestructionQueue& Queue()
{
    static FDestructionQueue Instance;
    return Instance;
}

UObject*& PendingOuter()
{
    static UObject* Outer = nullptr;
    return Outer;
}
} // namespace

void VlObjectPrivate::SetPendingOuter(UObject* Outer)
{
    PendingOuter() = Outer;
}

UClass::UClass(const char* InName, const UClass* InSuperClass, VlObjectPrivate::FClassFactory InFactory)
    : Name(InName), SuperClass(InSuperClass), Factory(InFactory)
{
}

bool UClass::IsChildOf(const UClass* Other) const
{
    for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
    {
        if (Class == Other)
        {
            return true;
        }
    }
    return false;
}

UObject::UObject() : Control(std::make_shared<VlObjectPrivate::FObjectControl>())
{
    Control->Object = this;
    UObject*& Outer = PendingOuter();
    if (Outer != nullptr)
    {
        OuterControl = Outer->Control;
        // Emptied before derived members and constructor bodies run, so objects they create do not
        // inherit this outer.
        Outer = nullptr;
    }
}

UObject::~UObject()
{
    Control->Object = nullptr;
    Control->bGarbage = true;
}

UClass* UObject::StaticClass()
{
    static UClass Descriptor("UObject", nullptr, VlObjectPrivate::FactoryFor<UObject>());
    return &Descriptor;
}

UObject* UObject::GetOuter() const
{
    // An outer marked as garbage is still returned until its destructor clears the pointer.
    return OuterControl ? OuterControl->Object : nullptr;
}

UWorld* UObject::GetWorld() const
{
    const UObject* Outer = GetOuter();
    return Outer != nullptr ? Outer->GetWorld() : nullptr;
}

void UObject::MarkAsGarbage()
{
    Control->bGarbage = true;
}

TUniqueObjectPtr<UObject> UObject::CreateObject(const UClass* Class, UObject* Outer)
{
    // Checked before the outer is set; otherwise it would stay pending and attach to the next
    // unrelated object.
    if (Class == nullptr || Class->Factory == nullptr)
    {
        return nullptr;
    }
    VlObjectPrivate::SetPendingOuter(Outer);
    return TUniqueObjectPtr<UObject>(Class->Factory());
}

void FObjectDeleter::operator()(UObject* Object) const
{
    if (Object == nullptr)
    {
        return;
    }
    if (FObjectFrame::IsDeferring())
    {
        FObjectFrame::Destroy(Object);
        return;
    }
    delete Object;
}

FObjectFrame::FDeferScope::FDeferScope()
{
    ++Queue().ScopeDepth;
}

FObjectFrame::FDeferScope::~FDeferScope()
{
    // Nested scopes only count down: going from 2 to 1 frees nothing, from 1 to 0 flushes.
    if (--Queue().ScopeDepth == 0)
    {
        FlushPendingDestruction();
    }
}

bool FObjectFrame::IsDeferring()
{
    return Queue().ScopeDepth > 0;
}

int32_t FObjectFrame::NumPendingDestruction()
{
    return static_cast<int32_t>(Queue().Pending.size());
}

void FObjectFrame::FlushPendingDestruction()
{
    FDestructionQueue& State = Queue();
    // Freeing while a callback still runs is what the queue exists to prevent. A destructor that
    // opens and closes a scope of its own must not start a second flush inside this one either;
    // the loop below picks up whatever it queued.
    if (State.bFlushing || State.ScopeDepth > 0)
    {
        return;
    }
    State.bFlushing = true;
    while (!State.Pending.empty())
    {
        std::vector<UObject*> Batch;
        // Destructors may queue more objects, and growing Pending while iterating it would
        // invalidate the loop.
        Batch.swap(State.Pending);
        for (UObject* Object : Batch)
        {
            delete Object;
        }
    }
    State.bFlushing = false;
}

void FObjectFrame::Destroy(UObject* Object)
{
    // Weak handles give null by default from here on, though the memory stays valid until the
    // flush.
    Object->MarkAsGarbage();
    Queue().Pending.push_back(Object);
}
