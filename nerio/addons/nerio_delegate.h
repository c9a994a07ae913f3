// The callable through which the add-ons hand work to the component: an
// object pointer and a function that gets the object first and the
// operation's arguments after it and answers a NerioErrorCode. A default
// delegate ignores its arguments and answers E_not_implemented; a delegate
// made from a plain function has a null object.
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <utility>

namespace nerio {
namespace r0main {

template <class Signature>
class NerioDelegate;

template <class... Args>
class NerioDelegate<NerioErrorCode(Args...)> {
public:
    using Function = NerioErrorCode (*)(void* object, Args... args);

    NerioDelegate() = default;
    NerioDelegate(void* object, Function function) : object(object), function(function) {}

    // A member operation of object.
    template <class T, NerioErrorCode (T::*Method)(Args...)>
    static NerioDelegate bind(T* object)
    {
        return NerioDelegate(object, [](void* self, Args... args) {
            return (static_cast<T*>(self)->*Method)(std::forward<Args>(args)...);
        });
    }

    NerioErrorCode operator()(Args... args) const { return function(object, std::forward<Args>(args)...); }
    // No function was installed.
    bool isDefault() const { return function == &notImplemented; }
    void* getObject() const { return object; }
    Function getFunction() const { return function; }

    static NerioErrorCode notImplemented(void*, Args...) { return E_not_implemented; }

private:
    void* object = nullptr;
    Function function = &notImplemented;
};

} // namespace r0main
} // namespace nerio
