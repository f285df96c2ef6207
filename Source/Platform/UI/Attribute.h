#pragma once

// A widget property that is either a fixed value or a function the toolkit calls every time it
// reads the property (each layout, paint and hit test), so a widget shows its owner's state
// without being told when it changes.
//
// Bound functions are std::function so attributes copy with their widget's arguments; a binding
// to a shared object holds it weakly and reads the attribute's default once the object is gone.

#include <functional>
#include <memory>
#include <utility>

template <typename T>
class TAttribute
{
public:
    TAttribute() = default;
    TAttribute(T InValue) : Value(std::move(InValue)) {}
    template <typename U>
        requires(std::is_constructible_v<T, U &&> && !std::is_invocable_v<U>)
    TAttribute(U&& InValue) : Value(std::forward<U>(InValue))
    {
    }

    static TAttribute Create(std::function<T()> Getter)
    {
        TAttribute Attribute;
        Attribute.Getter = std::move(Getter);
        return Attribute;
    }

    // Calls (Object->*Method)() while Object lives; Fallback afterwards.
    template <typename UserClass>
    static TAttribute CreateSP(const std::shared_ptr<UserClass>& Object, T (UserClass::*Method)() const,
                               T Fallback = T())
    {
        std::weak_ptr<UserClass> Weak = Object;
        return Create([Weak, Method, Fallback]() -> T {
            const std::shared_ptr<UserClass> Pinned = Weak.lock();
            return Pinned ? ((*Pinned).*Method)() : Fallback;
        });
    }

    T Get() const { return Getter ? Getter() : Value; }
    bool IsBound() const { return static_cast<bool>(Getter); }

    void Set(T InValue)
    {
        Getter = nullptr;
        Value = std::move(InValue);
    }
    void Bind(std::function<T()> InGetter) { Getter = std::move(InGetter); }

private:
    T Value{};
    std::function<T()> Getter;
};
