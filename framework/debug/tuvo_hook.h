#pragma once
// A hook of a debug object: an object word and a call word that takes the
// object first. It counts as bound when either word is set. Hooks are plain
// two-word values: copied word for word, owning nothing.
//
//     TUVORegisterReadValueHook read = TUVORegisterReadValueHook::bind<&X::registerDebugRead>(x);
//     TUVORegisterReadValueHook none(nullptr);            // the empty hook
//     TUVORegisterReadValueHook plain(&readSomething);    // a free function
//     if (read) read(id, words, false);

#include "framework/behaviour_thunk.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace ke {

namespace detail {

template <class F>
struct MemberArity;
template <class T, class R, class... A>
struct MemberArity<R (T::*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};
template <class T, class R, class... A>
struct MemberArity<R (T::*)(A...) const> {
    static constexpr std::size_t value = sizeof...(A);
};

// Runs member F on its object with the hook's arguments. A member that
// takes one argument fewer than the hook does not see the last one (the
// record a parameter hook carries back to itself).
template <auto F, class R, class... Args>
struct HookThunk {
    typedef typename BoundTarget<decltype(F)>::type Target;
    static constexpr std::size_t arity = MemberArity<decltype(F)>::value;
    static_assert(arity == sizeof...(Args) || arity + 1 == sizeof...(Args),
                  "the member takes the hook's arguments, or all but the last");

    template <std::size_t... I>
    static R invoke(Target* target, std::tuple<Args...>& args, std::index_sequence<I...>)
    {
        return static_cast<R>((target->*F)(std::get<I>(args)...));
    }

    static R call(void* object, Args... args)
    {
        std::tuple<Args...> packed(args...);
        return invoke(static_cast<Target*>(object), packed, std::make_index_sequence<arity>());
    }
};

} // namespace detail

template <class Signature>
struct TUVOHook;

template <class R, class... Args>
struct TUVOHook<R (*)(void*, Args...)> {
    typedef R (*Function)(void*, Args...);
    // A free function of the hook's arguments, without the object.
    typedef R (*PlainFunction)(Args...);

    void* object = nullptr;
    Function function = nullptr;

    TUVOHook() = default;
    TUVOHook(void* hookObject, Function hookFunction) : object(hookObject), function(hookFunction) {}
    // The object word holds the function, the call word the forwarding
    // stub; a null function gives the empty hook.
    TUVOHook(PlainFunction plain)
        : object(plain != nullptr ? reinterpret_cast<void*>(plain) : nullptr),
          function(plain != nullptr ? &forward : nullptr)
    {
    }
    TUVOHook(std::nullptr_t) {}

    // Member F of `target`'s class (or of a base of it) run on `target`.
    template <auto F>
    static TUVOHook bind(typename detail::BoundTarget<decltype(F)>::type* target)
    {
        return TUVOHook(toDelegateObject(target), &detail::HookThunk<F, R, Args...>::call);
    }

    bool isBound() const { return object != nullptr || function != nullptr; }
    explicit operator bool() const { return isBound(); }
    // Only for a hook whose call word is set.
    R operator()(Args... args) const { return function(object, args...); }
    // Answers `fallback` when the call word is null.
    R call(R fallback, Args... args) const { return function != nullptr ? function(object, args...) : fallback; }

private:
    static R forward(void* plain, Args... args) { return reinterpret_cast<PlainFunction>(plain)(args...); }
};

} // namespace ke
