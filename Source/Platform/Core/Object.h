#pragma once

// Objects of the game: a base with an owner ("outer"), class identity and casts, weak handles
// that report a destroyed object as gone, and destruction deferred while callbacks run.
//
// Ownership: whoever creates an object with NewObject holds it in a TUniqueObjectPtr and destroys
// it by letting go of it; everyone else keeps a TWeakObjectPtr. The deleter of TUniqueObjectPtr
// defers the destruction while an FObjectFrame::FDeferScope is open (the frame loop keeps one open
// for the whole frame; broadcasts and ticks open one too), so an object may drop itself or its
// neighbours from inside a callback. A deferred object is reported gone at once and freed when
// the outermost scope closes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class FPropertyTable;
class UObject;
class UClass;
class UWorld;

namespace VlObjectPrivate
{
// Shared between an object and its weak handles; outlives the object.
struct FObjectControl
{
    UObject* Object = nullptr;
    bool bGarbage = false;
};

// Class descriptors create their instances through this, so a list of classes can be turned into
// objects (the game instance's services). Abstract or argument-taking classes give null.
using FClassFactory = UObject* (*)();

template <typename T>
UObject* ConstructDefault()
{
    return new T();
}

template <typename T>
FClassFactory FactoryFor()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    {
        return nullptr;
    }
    else
    {
        return &ConstructDefault<T>;
    }
}

// The outer handed to the UObject constructor that runs next (set by NewObject).
void SetPendingOuter(UObject* Outer);
} // namespace VlObjectPrivate

// Describes one object class: its name, its parent and how to make a default instance.
class UClass
{
public:
    UClass(const char* InName, const UClass* InSuperClass, VlObjectPrivate::FClassFactory InFactory);
    UClass(const UClass&) = delete;
    UClass& operator=(const UClass&) = delete;

    const std::string& GetName() const { return Name; }
    const UClass* GetSuperClass() const { return SuperClass; }

    // True for this class and every class derived from Other.
    bool IsChildOf(const UClass* Other) const;

    // True when CreateObject can make an instance (not abstract, default-constructible).
    bool CanCreateObject() const { return Factory != nullptr; }

private:
    friend class UObject;
    std::string Name;
    const UClass* SuperClass = nullptr;
    VlObjectPrivate::FClassFactory Factory = nullptr;
};

// Gives a class its descriptor. Place it first in the class body:
//   class UVlMissionClock : public UGameInstanceSubsystem { VL_OBJECT_BODY(UVlMissionClock, UGameInstanceSubsystem) ... };
// Leaves the access at private, as a class body starts.
#define VL_OBJECT_BODY(ClassName, SuperClassName)                                                  \
public:                                                                                            \
    using Super = SuperClassName;                                                                  \
    using ThisClass = ClassName;                                                                   \
    static UClass* StaticClass()                                                                   \
    {                                                                                              \
        static UClass Descriptor(#ClassName, SuperClassName::StaticClass(),                        \
                                 VlObjectPrivate::FactoryFor<ClassName>());                        \
        return &Descriptor;                                                                        \
    }                                                                                              \
    UClass* GetClass() const override { return StaticClass(); }                                    \
                                                                                                   \
private:

// Destroys an object, or defers it while a deferral scope is open.
struct FObjectDeleter
{
    void operator()(UObject* Object) const;
};

template <typename T>
using TUniqueObjectPtr = std::unique_ptr<T, FObjectDeleter>;

class UObject
{
public:
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    static UClass* StaticClass();
    virtual UClass* GetClass() const { return StaticClass(); }

    // The object this one was created in; null when it had none or it is gone.
    UObject* GetOuter() const;

    // The nearest outer (not this object) of class T, or null.
    template <typename T>
    T* GetTypedOuter() const;

    // The world this object lives in; null until a world exists. Asks the outer by default.
    virtual UWorld* GetWorld() const;

    template <typename T>
    bool IsA() const
    {
        return GetClass()->IsChildOf(T::StaticClass());
    }
    bool IsA(const UClass* Class) const { return GetClass()->IsChildOf(Class); }

    // Interfaces are plain C++ bases; this asks whether this object has one.
    template <typename I>
    bool Implements() const
    {
        return dynamic_cast<const I*>(this) != nullptr;
    }

    // Marks the object as going away: weak handles and IsValid report it gone from now on and
    // event bindings to it are skipped. Its owner still frees it.
    void MarkAsGarbage();
    bool IsGarbage() const { return Control->bGarbage; }

    // The reflected properties of the object's class (World/PropertyTable.h); null when its class
    // declares none.
    virtual const FPropertyTable* GetPropertyTable() const { return nullptr; }
    // A reflected property was set by name (the name as the table spells it): the object brings
    // what depends on it up to date.
    virtual void PostPropertyChanged(std::string_view PropertyName) {}

    // Makes a default instance of Class in Outer; null when the class cannot be created that way.
    static TUniqueObjectPtr<UObject> CreateObject(const UClass* Class, UObject* Outer);

private:
    template <typename T>
    friend class TWeakObjectPtr;

    std::shared_ptr<VlObjectPrivate::FObjectControl> Control;
    std::shared_ptr<VlObjectPrivate::FObjectControl> OuterControl;
};

// Null for a null pointer and for an object that is destroyed or marked as garbage.
inline bool IsValid(const UObject* Object)
{
    return Object != nullptr && !Object->IsGarbage();
}

// Creates a T in Outer (which may be null). The caller owns the result.
template <typename T, typename... ArgTypes>
TUniqueObjectPtr<T> NewObject(UObject* Outer, ArgTypes&&... Args)
{
    static_assert(std::is_base_of_v<UObject, T>, "NewObject makes UObject classes only");
    VlObjectPrivate::SetPendingOuter(Outer);
    return TUniqueObjectPtr<T>(new T(std::forward<ArgTypes>(Args)...));
}

// Cast between object classes checks the class descriptor; a cast to or from an interface uses the
// language's dynamic cast. Null in, or the wrong type, gives null. Constness carries over.
template <typename To, typename From>
auto Cast(From* Source) -> std::conditional_t<std::is_const_v<From>, const To, To>*
{
    using ResultType = std::conditional_t<std::is_const_v<From>, const To, To>;
    if (Source == nullptr)
    {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<To, From>)
    {
        return Source;
    }
    else if constexpr (std::is_base_of_v<UObject, To> && std::is_base_of_v<UObject, From>)
    {
        return Source->template IsA<std::remove_const_t<To>>() ? static_cast<ResultType*>(Source) : nullptr;
    }
    else
    {
        return dynamic_cast<ResultType*>(Source);
    }
}

// A handle that does not keep the object alive and reports it gone once it is destroyed or marked
// as garbage.
template <typename T>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(U* Object)
    {
        Set(Object);
    }

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Control(Other.Control), Pointer(Other.Pointer)
    {
    }

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr& operator=(U* Object)
    {
        Set(Object);
        return *this;
    }

    TWeakObjectPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // The object, or null once it is destroyed (or marked as garbage, unless bEvenIfGarbage).
    T* Get(bool bEvenIfGarbage = false) const
    {
        if (!Control || Control->Object == nullptr || (Control->bGarbage && !bEvenIfGarbage))
        {
            return nullptr;
        }
        return Pointer;
    }

    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }

    // Set once to an object that is now gone.
    bool IsStale() const { return Control && !IsValid(); }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset()
    {
        Control.reset();
        Pointer = nullptr;
    }

    // Compares the objects pointed at, whether or not they are still alive.
    template <typename U>
    bool operator==(const TWeakObjectPtr<U>& Other) const
    {
        return Control == Other.Control;
    }

    bool HasSameObject(const void* Object) const { return Object != nullptr && Object == static_cast<const void*>(RawObject()); }

private:
    template <typename U>
    friend class TWeakObjectPtr;

    const UObject* RawObject() const { return Control ? Control->Object : nullptr; }

    template <typename U>
    void Set(U* Object)
    {
        if (Object == nullptr)
        {
            Reset();
            return;
        }
        const UObject* AsObject = Object;
        Control = AsObject->Control;
        Pointer = Object;
    }

    std::shared_ptr<VlObjectPrivate::FObjectControl> Control;
    T* Pointer = nullptr;
};

template <typename T>
T* UObject::GetTypedOuter() const
{
    for (UObject* Outer = GetOuter(); Outer != nullptr; Outer = Outer->GetOuter())
    {
        if (T* Typed = Cast<T>(Outer))
        {
            return Typed;
        }
    }
    return nullptr;
}

// Objects an actor or component keeps alive for as long as it lives (a dynamic material instance
// made in it). They are freed with their keeper and can be reported gone with it.
class FOwnedObjects
{
public:
    template <typename T>
    T* Add(TUniqueObjectPtr<T> Object)
    {
        T* Raw = Object.get();
        if (Raw != nullptr)
        {
            Objects.emplace_back(std::move(Object));
        }
        return Raw;
    }
    void MarkAllAsGarbage()
    {
        for (const TUniqueObjectPtr<UObject>& Object : Objects)
        {
            Object->MarkAsGarbage();
        }
    }

private:
    std::vector<TUniqueObjectPtr<UObject>> Objects;
};

// Deferred destruction. While any scope is open, objects let go by their owners are marked as
// garbage and queued; closing the outermost scope frees them in the order they were let go.
// Game thread only.
class FObjectFrame
{
public:
    class FDeferScope
    {
    public:
        FDeferScope();
        ~FDeferScope();
        FDeferScope(const FDeferScope&) = delete;
        FDeferScope& operator=(const FDeferScope&) = delete;
    };

    static bool IsDeferring();
    static int32_t NumPendingDestruction();

    // Frees everything queued, including objects queued by the destructors it runs. Does nothing
    // while a scope is open; closing the outermost scope calls it.
    static void FlushPendingDestruction();

private:
    friend struct FObjectDeleter;
    static void Destroy(UObject* Object);
};
