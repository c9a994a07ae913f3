#pragma once
// The functions that turn a member function (or a function taking the object
// first) into the {object, function} shape of a binding. The member is a
// template argument, so each thunk is one direct call, usually inlined: a
// connector whose call target is such a binding costs one indirect call.

#include "framework/index_interceptor.h"

#include <type_traits>
#include <utility>

namespace ke {
namespace detail {

// The class a bindable callable runs on.
template <class F>
struct BoundTarget;
template <class T, class R, class... A>
struct BoundTarget<R (T::*)(A...)> {
    typedef T type;
};
template <class T, class R, class... A>
struct BoundTarget<R (T::*)(A...) const> {
    typedef const T type;
};
template <class T, class R, class... A>
struct BoundTarget<R (T::*)(A...) noexcept> {
    typedef T type;
};
template <class T, class R, class... A>
struct BoundTarget<R (T::*)(A...) const noexcept> {
    typedef const T type;
};
template <class T, class R, class... A>
struct BoundTarget<R (*)(T*, A...)> {
    typedef T type;
};
template <class T, class R, class... A>
struct BoundTarget<R (*)(T*, A...) noexcept> {
    typedef T type;
};

template <auto F, class Target, class... A>
inline decltype(auto) invokeBound(Target* target, A&&... args)
{
    if constexpr (std::is_member_function_pointer<decltype(F)>::value)
        return (target->*F)(std::forward<A>(args)...);
    else
        return F(target, std::forward<A>(args)...);
}

// Binding of F on an object: call(object, args...).
template <auto F, class R, class... Args>
struct BehaviourThunk {
    typedef typename BoundTarget<decltype(F)>::type Target;

    static R call(void* object, Args... args)
    {
        Target* target = static_cast<Target*>(object);
        if constexpr (std::is_void<R>::value)
            invokeBound<F>(target, std::forward<Args>(args)...);
        else
            return invokeBound<F>(target, std::forward<Args>(args)...);
    }
};

// Binding of F on an index interceptor record: F receives the record's
// index before the behaviour's arguments.
template <auto F, class R, class... Args>
struct IndexThunk {
    typedef typename BoundTarget<decltype(F)>::type Target;

    static R call(void* record, Args... args)
    {
        const IndexInterceptor* self = static_cast<const IndexInterceptor*>(record);
        Target* target = static_cast<Target*>(self->getObject());
        if constexpr (std::is_void<R>::value)
            invokeBound<F>(target, self->getIndex(), std::forward<Args>(args)...);
        else
            return invokeBound<F>(target, self->getIndex(), std::forward<Args>(args)...);
    }
};

} // namespace detail
} // namespace ke
