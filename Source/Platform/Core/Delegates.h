#pragma once

// Callbacks and events.
//
// - TUniqueFunction<R(Args...)>: a move-only callable.
// - TDelegate<R(Args...)>: one binding (lambda, object method, ...); move-only.
// - TMulticastDelegate<void(Args...)>: a native event with any number of bindings, each with a
//   handle for removal.
// - TDynamicMulticastDelegate<void(Args...)>: a script-visible event; bindings are object +
//   member function and are removed by naming both again.
//
// Events call their bindings newest first. A binding added during a broadcast is not called in
// that broadcast; a binding removed during one is not called after its removal. A binding tied to
// an object (UObject method, weak lambda, shared pointer) is skipped once the object is gone and
// dropped from the list, so no callback ever reaches a destroyed object. Broadcasts open an
// FObjectFrame deferral scope: an object let go by its owner inside a listener is freed only after
// the broadcast. Game thread only.

#include "Platform/Core/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

// Names one binding of an event; empty (invalid) by default.
class FDelegateHandle
{
public:
    enum EGenerateNewHandleType
    {
        GenerateNewHandle
    };

    FDelegateHandle() = default;
    // A handle no other handle of the program shares.
    explicit FDelegateHandle(EGenerateNewHandleType);

    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }
    uint64_t GetId() const { return Id; }

    friend bool operator==(const FDelegateHandle&, const FDelegateHandle&) = default;

private:
    uint64_t Id = 0;
};

template <>
struct std::hash<FDelegateHandle>
{
    size_t operator()(const FDelegateHandle& Handle) const noexcept { return std::hash<uint64_t>()(Handle.GetId()); }
};

namespace VlDelegatePrivate
{
template <typename R, typename... Args>
struct ICallable
{
    virtual ~ICallable() = default;
    virtual R Call(Args... InArgs) = 0;
};

template <typename F, typename R, typename... Args>
struct TCallable final : ICallable<R, Args...>
{
    template <typename G>
    explicit TCallable(G&& InFn) : Fn(std::forward<G>(InFn))
    {
    }

    R Call(Args... InArgs) override
    {
        if constexpr (std::is_void_v<R>)
        {
            std::invoke(Fn, std::forward<Args>(InArgs)...);
        }
        else
        {
            return std::invoke(Fn, std::forward<Args>(InArgs)...);
        }
    }

    F Fn;
};

template <typename F>
bool IsNullCallable(const F& Fn)
{
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>)
    {
        return Fn == nullptr;
    }
    else
    {
        return false;
    }
}

// The address RemoveAll and IsBoundToObject compare. Objects are compared through their UObject
// part so a pointer to any base of the same object matches.
template <typename T>
const void* UserKeyOf(const T* Object)
{
    if constexpr (std::is_base_of_v<UObject, T>)
    {
        return static_cast<const void*>(static_cast<const UObject*>(Object));
    }
    else
    {
        return static_cast<const void*>(Object);
    }
}

// What a binding is tied to, and whether that is still alive.
struct FBindingLifetime
{
    enum class EKind : uint8_t
    {
        Free,
        Object,
        Shared,
        Raw
    };

    EKind Kind = EKind::Free;
    TWeakObjectPtr<const UObject> Object;
    std::weak_ptr<const void> Shared;
    const void* UserKey = nullptr;

    static FBindingLifetime Free() { return {}; }

    static FBindingLifetime ForObject(const UObject* InObject)
    {
        FBindingLifetime Lifetime;
        Lifetime.Kind = EKind::Object;
        Lifetime.Object = InObject;
        Lifetime.UserKey = InObject;
        return Lifetime;
    }

    template <typename T>
    static FBindingLifetime ForShared(const std::shared_ptr<T>& InShared)
    {
        FBindingLifetime Lifetime;
        Lifetime.Kind = EKind::Shared;
        Lifetime.Shared = std::static_pointer_cast<const void>(std::const_pointer_cast<const T>(InShared));
        Lifetime.UserKey = UserKeyOf(InShared.get());
        return Lifetime;
    }

    template <typename T>
    static FBindingLifetime ForRaw(const T* InObject)
    {
        FBindingLifetime Lifetime;
        Lifetime.Kind = EKind::Raw;
        Lifetime.UserKey = UserKeyOf(InObject);
        return Lifetime;
    }

    bool IsAlive() const
    {
        switch (Kind)
        {
        case EKind::Object:
            return Object.IsValid();
        case EKind::Shared:
            return !Shared.expired();
        case EKind::Free:
        case EKind::Raw:
            break;
        }
        return true;
    }

    bool IsTiedTo(const void* Key) const { return Key != nullptr && UserKey == Key; }
};

// A member-function pointer kept without its type, so a later call naming the same object and
// function finds the binding again.
class FMethodKey
{
public:
    template <typename M>
    static FMethodKey Of(M Method)
    {
        static_assert(sizeof(M) <= sizeof(Bytes), "member function pointer too large");
        FMethodKey Key;
        Key.Type = std::type_index(typeid(M));
        std::memcpy(Key.Bytes, &Method, sizeof(M));
        return Key;
    }

    template <typename M>
    bool Matches(M Method) const
    {
        if (Type != std::type_index(typeid(M)))
        {
            return false;
        }
        M Stored;
        std::memcpy(&Stored, Bytes, sizeof(M));
        return Stored == Method;
    }

private:
    std::type_index Type = std::type_index(typeid(void));
    alignas(void*) unsigned char Bytes[4 * sizeof(void*)] = {};
};

// Builds callables for bound methods and functions, with optional trailing payload values.
template <typename R, typename... Args>
struct TCallFactory
{
    template <typename UserClass, typename M, typename... Payload>
    static auto Method(UserClass* Object, M Function, Payload&&... Vars)
    {
        static_assert(std::is_member_function_pointer_v<M>, "expected a member function");
        return [Object, Function, ... Vars = std::forward<Payload>(Vars)](Args... InArgs) mutable -> R {
            return std::invoke(Function, Object, std::forward<Args>(InArgs)..., Vars...);
        };
    }

    template <typename F, typename... Payload>
    static auto Static(F Function, Payload&&... Vars)
    {
        return [Function, ... Vars = std::forward<Payload>(Vars)](Args... InArgs) mutable -> R {
            return std::invoke(Function, std::forward<Args>(InArgs)..., Vars...);
        };
    }
};
} // namespace VlDelegatePrivate

template <typename Signature>
class TUniqueFunction;

// A move-only callable: holds lambdas that own move-only state. Calling an empty one is a bug.
template <typename R, typename... Args>
class TUniqueFunction<R(Args...)>
{
public:
    TUniqueFunction() = default;
    TUniqueFunction(std::nullptr_t) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TUniqueFunction> &&
                                                      std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    TUniqueFunction(F&& Fn)
    {
        if (VlDelegatePrivate::IsNullCallable(Fn))
        {
            return;
        }
        Callable = std::make_unique<VlDelegatePrivate::TCallable<std::decay_t<F>, R, Args...>>(std::forward<F>(Fn));
    }

    TUniqueFunction(TUniqueFunction&&) noexcept = default;
    TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;
    TUniqueFunction(const TUniqueFunction&) = delete;
    TUniqueFunction& operator=(const TUniqueFunction&) = delete;

    explicit operator bool() const { return Callable != nullptr; }
    bool IsSet() const { return Callable != nullptr; }
    void Reset() { Callable.reset(); }

    R operator()(Args... InArgs) const { return Callable->Call(std::forward<Args>(InArgs)...); }

private:
    std::unique_ptr<VlDelegatePrivate::ICallable<R, Args...>> Callable;
};

template <typename Signature>
class TDelegate;

template <typename Signature>
class TMulticastDelegate;

// One binding. Bound to an object, it reports unbound once the object is gone. Executing an unbound
// delegate does nothing and returns a default value.
template <typename R, typename... Args>
class TDelegate<R(Args...)>
{
    using FFactory = VlDelegatePrivate::TCallFactory<R, Args...>;
    using FLifetime = VlDelegatePrivate::FBindingLifetime;

public:
    TDelegate() = default;
    TDelegate(TDelegate&&) noexcept = default;
    TDelegate& operator=(TDelegate&&) noexcept = default;
    TDelegate(const TDelegate&) = delete;
    TDelegate& operator=(const TDelegate&) = delete;

    template <typename F>
    static TDelegate CreateLambda(F&& Fn)
    {
        TDelegate Delegate;
        Delegate.BindLambda(std::forward<F>(Fn));
        return Delegate;
    }

    template <typename F>
    static TDelegate CreateWeakLambda(const UObject* Object, F&& Fn)
    {
        TDelegate Delegate;
        Delegate.BindWeakLambda(Object, std::forward<F>(Fn));
        return Delegate;
    }

    template <typename UserClass, typename M, typename... Payload>
    static TDelegate CreateUObject(UserClass* Object, M Method, Payload&&... Vars)
    {
        TDelegate Delegate;
        Delegate.BindUObject(Object, Method, std::forward<Payload>(Vars)...);
        return Delegate;
    }

    template <typename UserClass, typename M, typename... Payload>
    static TDelegate CreateRaw(UserClass* Object, M Method, Payload&&... Vars)
    {
        TDelegate Delegate;
        Delegate.BindRaw(Object, Method, std::forward<Payload>(Vars)...);
        return Delegate;
    }

    template <typename UserClass, typename M, typename... Payload>
    static TDelegate CreateSP(const std::shared_ptr<UserClass>& Object, M Method, Payload&&... Vars)
    {
        TDelegate Delegate;
        Delegate.BindSP(Object, Method, std::forward<Payload>(Vars)...);
        return Delegate;
    }

    template <typename F, typename... Payload>
    static TDelegate CreateStatic(F Function, Payload&&... Vars)
    {
        TDelegate Delegate;
        Delegate.BindStatic(Function, std::forward<Payload>(Vars)...);
        return Delegate;
    }

    template <typename F>
    void BindLambda(F&& Fn)
    {
        Bind(FLifetime::Free(), std::forward<F>(Fn));
    }

    template <typename F>
    void BindWeakLambda(const UObject* Object, F&& Fn)
    {
        Bind(FLifetime::ForObject(Object), std::forward<F>(Fn));
    }

    // The object must be a UObject; the binding dies with it.
    template <typename UserClass, typename M, typename... Payload>
    void BindUObject(UserClass* Object, M Method, Payload&&... Vars)
    {
        static_assert(std::is_base_of_v<UObject, std::remove_const_t<UserClass>>, "BindUObject needs a UObject");
        Bind(FLifetime::ForObject(Object), FFactory::Method(Object, Method, std::forward<Payload>(Vars)...));
    }

    // No lifetime check: the caller guarantees the object outlives the binding.
    template <typename UserClass, typename M, typename... Payload>
    void BindRaw(UserClass* Object, M Method, Payload&&... Vars)
    {
        Bind(FLifetime::ForRaw(Object), FFactory::Method(Object, Method, std::forward<Payload>(Vars)...));
    }

    template <typename UserClass, typename M, typename... Payload>
    void BindSP(const std::shared_ptr<UserClass>& Object, M Method, Payload&&... Vars)
    {
        Bind(FLifetime::ForShared(Object), FFactory::Method(Object.get(), Method, std::forward<Payload>(Vars)...));
    }

    template <typename F, typename... Payload>
    void BindStatic(F Function, Payload&&... Vars)
    {
        if (VlDelegatePrivate::IsNullCallable(Function))
        {
            Unbind();
            return;
        }
        Bind(FLifetime::Free(), FFactory::Static(Function, std::forward<Payload>(Vars)...));
    }

    void Unbind()
    {
        Callable.reset();
        Lifetime = FLifetime::Free();
    }

    // Bound to something callable whose object (if any) still exists.
    bool IsBound() const { return Callable != nullptr && Lifetime.IsAlive(); }

    template <typename T>
    bool IsBoundToObject(const T* Object) const
    {
        return Callable != nullptr && Lifetime.IsTiedTo(VlDelegatePrivate::UserKeyOf(Object));
    }

    // Runs the binding; unbound, returns a default R. The binding may rebind or unbind this
    // delegate while it runs.
    R Execute(Args... InArgs) const
    {
        if (!IsBound())
        {
            if constexpr (!std::is_void_v<R>)
            {
                return R{};
            }
            else
            {
                return;
            }
        }
        // Holding a second reference keeps the callable alive if it rebinds this delegate.
        std::shared_ptr<VlDelegatePrivate::ICallable<R, Args...>> Running = Callable;
        FObjectFrame::FDeferScope DeferDestruction;
        return Running->Call(std::forward<Args>(InArgs)...);
    }

    // Runs the binding when bound; says whether it ran.
    template <typename Result = R, typename = std::enable_if_t<std::is_void_v<Result>>>
    bool ExecuteIfBound(Args... InArgs) const
    {
        if (!IsBound())
        {
            return false;
        }
        Execute(std::forward<Args>(InArgs)...);
        return true;
    }

private:
    template <typename Signature>
    friend class TMulticastDelegate;

    template <typename F>
    void Bind(FLifetime&& InLifetime, F&& Fn)
    {
        static_assert(std::is_invocable_r_v<R, std::decay_t<F>&, Args...>, "callable does not match the delegate");
        if (VlDelegatePrivate::IsNullCallable(Fn))
        {
            Unbind();
            return;
        }
        Lifetime = std::move(InLifetime);
        Callable = std::make_shared<VlDelegatePrivate::TCallable<std::decay_t<F>, R, Args...>>(std::forward<F>(Fn));
    }

    FLifetime Lifetime;
    std::shared_ptr<VlDelegatePrivate::ICallable<R, Args...>> Callable;
};

namespace VlDelegatePrivate
{
// The binding list both kinds of event share, with the broadcast rules described at the top.
template <typename... Args>
class TMulticastCore
{
public:
    TMulticastCore() = default;
    TMulticastCore(TMulticastCore&&) noexcept = default;
    TMulticastCore& operator=(TMulticastCore&&) noexcept = default;
    TMulticastCore(const TMulticastCore&) = delete;
    TMulticastCore& operator=(const TMulticastCore&) = delete;

    // At least one binding whose object (if any) still exists.
    bool IsBound() const
    {
        if (!State)
        {
            return false;
        }
        for (const std::unique_ptr<FBinding>& Binding : State->Bindings)
        {
            if (!Binding->bRemoved && Binding->Lifetime.IsAlive())
            {
                return true;
            }
        }
        return false;
    }

    template <typename T>
    bool IsBoundToObject(const T* Object) const
    {
        const void* Key = UserKeyOf(Object);
        if (!State || Key == nullptr)
        {
            return false;
        }
        for (const std::unique_ptr<FBinding>& Binding : State->Bindings)
        {
            if (!Binding->bRemoved && Binding->Lifetime.IsTiedTo(Key))
            {
                return true;
            }
        }
        return false;
    }

    // Removes every binding tied to Object (methods, weak lambdas, raw and shared bindings).
    // Returns how many were removed.
    template <typename T>
    int32_t RemoveAll(const T* Object)
    {
        const void* Key = UserKeyOf(Object);
        if (Key == nullptr)
        {
            return 0;
        }
        return RemoveWhere([Key](const FBinding& Binding) { return Binding.Lifetime.IsTiedTo(Key); });
    }

    void Clear()
    {
        RemoveWhere([](const FBinding&) { return true; });
    }

    // Bindings not removed, alive or not; for diagnostics and tests.
    int32_t NumBindings() const
    {
        if (!State)
        {
            return 0;
        }
        int32_t Count = 0;
        for (const std::unique_ptr<FBinding>& Binding : State->Bindings)
        {
            Count += Binding->bRemoved ? 0 : 1;
        }
        return Count;
    }

    // Calls the bindings newest first. Listeners may add and remove bindings, broadcast again or
    // let go of objects (freed after the broadcast).
    void Broadcast(Args... InArgs) const
    {
        if (!State || State->Bindings.empty())
        {
            return;
        }
        // A listener may destroy the owner of this event; the list stays alive until we return.
        const std::shared_ptr<FState> Keep = State;
        FObjectFrame::FDeferScope DeferDestruction;
        FBroadcastGuard Guard(*Keep);
        // Bindings added from here on are appended beyond Count and so not called now; bindings are
        // only marked while a broadcast runs, so the indices stay put.
        const size_t Count = Keep->Bindings.size();
        for (size_t Index = Count; Index-- > 0;)
        {
            FBinding& Binding = *Keep->Bindings[Index];
            if (Binding.bRemoved)
            {
                continue;
            }
            if (!Binding.Lifetime.IsAlive())
            {
                Binding.bRemoved = true;
                Keep->bHasRemoved = true;
                continue;
            }
            Binding.Fn(InArgs...);
        }
    }

protected:
    struct FBinding
    {
        FDelegateHandle Handle;
        FBindingLifetime Lifetime;
        FMethodKey Method;
        TUniqueFunction<void(Args...)> Fn;
        bool bRemoved = false;
    };

    struct FState
    {
        std::vector<std::unique_ptr<FBinding>> Bindings;
        int32_t BroadcastDepth = 0;
        bool bHasRemoved = false;

        void Compact()
        {
            std::erase_if(Bindings, [](const std::unique_ptr<FBinding>& Binding) { return Binding->bRemoved; });
            bHasRemoved = false;
        }
    };

    struct FBroadcastGuard
    {
        explicit FBroadcastGuard(FState& InState) : State(InState) { ++State.BroadcastDepth; }
        ~FBroadcastGuard()
        {
            if (--State.BroadcastDepth == 0 && State.bHasRemoved)
            {
                State.Compact();
            }
        }
        FState& State;
    };

    FDelegateHandle AddBinding(FBindingLifetime&& Lifetime, FMethodKey Method, TUniqueFunction<void(Args...)>&& Fn)
    {
        if (!Fn)
        {
            return FDelegateHandle();
        }
        if (!State)
        {
            State = std::make_shared<FState>();
        }
        auto Binding = std::make_unique<FBinding>();
        Binding->Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        Binding->Lifetime = std::move(Lifetime);
        Binding->Method = Method;
        Binding->Fn = std::move(Fn);
        const FDelegateHandle Handle = Binding->Handle;
        State->Bindings.push_back(std::move(Binding));
        return Handle;
    }

    template <typename Pred>
    const FBinding* FindBinding(Pred&& Matches) const
    {
        if (!State)
        {
            return nullptr;
        }
        for (const std::unique_ptr<FBinding>& Binding : State->Bindings)
        {
            if (!Binding->bRemoved && Matches(*Binding))
            {
                return Binding.get();
            }
        }
        return nullptr;
    }

    // Marks matching bindings removed; erases them at once unless a broadcast is running.
    template <typename Pred>
    int32_t RemoveWhere(Pred&& Matches)
    {
        if (!State)
        {
            return 0;
        }
        int32_t Removed = 0;
        for (std::unique_ptr<FBinding>& Binding : State->Bindings)
        {
            if (!Binding->bRemoved && Matches(*Binding))
            {
                Binding->bRemoved = true;
                ++Removed;
            }
        }
        if (Removed > 0)
        {
            State->bHasRemoved = true;
            if (State->BroadcastDepth == 0)
            {
                State->Compact();
            }
        }
        return Removed;
    }

    std::shared_ptr<FState> State;
};
} // namespace VlDelegatePrivate

// A native event. Each Add returns a handle for Remove.
template <typename... Args>
class TMulticastDelegate<void(Args...)> : public VlDelegatePrivate::TMulticastCore<Args...>
{
    using FCore = VlDelegatePrivate::TMulticastCore<Args...>;
    using FFactory = VlDelegatePrivate::TCallFactory<void, Args...>;
    using FLifetime = VlDelegatePrivate::FBindingLifetime;

public:
    using FDelegate = TDelegate<void(Args...)>;

    template <typename F>
    FDelegateHandle AddLambda(F&& Fn)
    {
        return this->AddBinding(FLifetime::Free(), {}, TUniqueFunction<void(Args...)>(std::forward<F>(Fn)));
    }

    // A lambda that runs only while Object exists, and is removed by RemoveAll(Object).
    template <typename F>
    FDelegateHandle AddWeakLambda(const UObject* Object, F&& Fn)
    {
        return this->AddBinding(FLifetime::ForObject(Object), {}, TUniqueFunction<void(Args...)>(std::forward<F>(Fn)));
    }

    template <typename UserClass, typename M, typename... Payload>
    FDelegateHandle AddUObject(UserClass* Object, M Method, Payload&&... Vars)
    {
        static_assert(std::is_base_of_v<UObject, std::remove_const_t<UserClass>>, "AddUObject needs a UObject");
        return this->AddBinding(FLifetime::ForObject(Object), VlDelegatePrivate::FMethodKey::Of(Method),
                                FFactory::Method(Object, Method, std::forward<Payload>(Vars)...));
    }

    // No lifetime check: the caller removes the binding before the object goes.
    template <typename UserClass, typename M, typename... Payload>
    FDelegateHandle AddRaw(UserClass* Object, M Method, Payload&&... Vars)
    {
        return this->AddBinding(FLifetime::ForRaw(Object), VlDelegatePrivate::FMethodKey::Of(Method),
                                FFactory::Method(Object, Method, std::forward<Payload>(Vars)...));
    }

    template <typename UserClass, typename M, typename... Payload>
    FDelegateHandle AddSP(const std::shared_ptr<UserClass>& Object, M Method, Payload&&... Vars)
    {
        return this->AddBinding(FLifetime::ForShared(Object), VlDelegatePrivate::FMethodKey::Of(Method),
                                FFactory::Method(Object.get(), Method, std::forward<Payload>(Vars)...));
    }

    template <typename F, typename... Payload>
    FDelegateHandle AddStatic(F Function, Payload&&... Vars)
    {
        if (VlDelegatePrivate::IsNullCallable(Function))
        {
            return FDelegateHandle();
        }
        return this->AddBinding(FLifetime::Free(), {}, FFactory::Static(Function, std::forward<Payload>(Vars)...));
    }

    // Adds a single-cast delegate's binding, keeping what it is tied to.
    FDelegateHandle Add(FDelegate&& Delegate)
    {
        if (!Delegate.Callable)
        {
            return FDelegateHandle();
        }
        auto Callable = std::move(Delegate.Callable);
        return this->AddBinding(std::move(Delegate.Lifetime), {}, [Callable](Args... InArgs) {
            Callable->Call(std::forward<Args>(InArgs)...);
        });
    }

    // True when the binding was still there.
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
        {
            return false;
        }
        return this->RemoveWhere([Handle](const typename FCore::FBinding& Binding) { return Binding.Handle == Handle; }) > 0;
    }
};

// A script-visible event: bindings are an object and one of its member functions. Binding the same
// pair twice keeps one binding, as scripts expect.
template <typename Signature>
class TDynamicMulticastDelegate;

template <typename... Args>
class TDynamicMulticastDelegate<void(Args...)> : public VlDelegatePrivate::TMulticastCore<Args...>
{
    using FCore = VlDelegatePrivate::TMulticastCore<Args...>;
    using FFactory = VlDelegatePrivate::TCallFactory<void, Args...>;

public:
    template <typename UserClass, typename M>
    void AddDynamic(UserClass* Object, M Method)
    {
        static_assert(std::is_base_of_v<UObject, std::remove_const_t<UserClass>>, "AddDynamic needs a UObject");
        static_assert(std::is_invocable_v<M, UserClass*, Args...>, "member function does not match the event");
        if (Object == nullptr || Method == nullptr || IsAlreadyBound(Object, Method))
        {
            return;
        }
        this->AddBinding(VlDelegatePrivate::FBindingLifetime::ForObject(Object), VlDelegatePrivate::FMethodKey::Of(Method),
                         FFactory::Method(Object, Method));
    }

    template <typename UserClass, typename M>
    void AddUniqueDynamic(UserClass* Object, M Method)
    {
        AddDynamic(Object, Method);
    }

    template <typename UserClass, typename M>
    void RemoveDynamic(UserClass* Object, M Method)
    {
        const void* Key = VlDelegatePrivate::UserKeyOf(Object);
        this->RemoveWhere([Key, Method](const typename FCore::FBinding& Binding) {
            return Binding.Lifetime.IsTiedTo(Key) && Binding.Method.Matches(Method);
        });
    }

    template <typename UserClass, typename M>
    bool IsAlreadyBound(UserClass* Object, M Method) const
    {
        const void* Key = VlDelegatePrivate::UserKeyOf(Object);
        return this->FindBinding([Key, Method](const typename FCore::FBinding& Binding) {
            return Binding.Lifetime.IsTiedTo(Key) && Binding.Method.Matches(Method);
        }) != nullptr;
    }
};

using FSimpleDelegate = TDelegate<void()>;
using FSimpleMulticastDelegate = TMulticastDelegate<void()>;

// Declaration helpers: DECLARE_MULTICAST_DELEGATE_TwoParams(FVlOnAdvance, double, double);
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>
#define DECLARE_DELEGATE_OneParam(Name, T1) using Name = TDelegate<void(T1)>
#define DECLARE_DELEGATE_TwoParams(Name, T1, T2) using Name = TDelegate<void(T1, T2)>
#define DECLARE_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TDelegate<void(T1, T2, T3)>
#define DECLARE_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DELEGATE_RetVal(R, Name) using Name = TDelegate<R()>
#define DECLARE_DELEGATE_RetVal_OneParam(R, Name, T1) using Name = TDelegate<R(T1)>
#define DECLARE_DELEGATE_RetVal_TwoParams(R, Name, T1, T2) using Name = TDelegate<R(T1, T2)>
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, Name, T1, T2, T3) using Name = TDelegate<R(T1, T2, T3)>

#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1) using Name = TMulticastDelegate<void(T1)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, T2) using Name = TMulticastDelegate<void(T1, T2)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, T2, T3, T4)                                \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(Name, T1, T2, T3, T4, T5)                            \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_MULTICAST_DELEGATE_SixParams(Name, T1, T2, T3, T4, T5, T6)                         \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6)>

// The parameter names document the event for scripts; the type ignores them.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) using Name = TDynamicMulticastDelegate<void()>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1) using Name = TDynamicMulticastDelegate<void(T1)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2)                         \
    using Name = TDynamicMulticastDelegate<void(T1, T2)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3)               \
    using Name = TDynamicMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4)        \
    using Name = TDynamicMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) \
    using Name = TDynamicMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) \
    using Name = TDynamicMulticastDelegate<void(T1, T2, T3, T4, T5, T6)>
