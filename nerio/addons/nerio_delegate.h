// A callable of two words, an object pointer and a function: calling it
// calls the function with the object and the call's arguments. A delegate
// made from a plain function has a null object. The default delegate of a
// signature answering a Nerio error code answers E_not_implemented.
#pragma once

#include "nerio/support/nerio_error_code.h"

namespace nerio {
namespace r0main {

template <typename Signature>
class NerioDelegate;

template <typename... Args>
class NerioDelegate<NerioErrorCode(Args...)> {
public:
    using Function = NerioErrorCode (*)(void* object, Args... args);

    NerioDelegate() = default;
    NerioDelegate(void* object, Function function) : object(object), function(function) {}

    // A delegate that calls Method on the object.
    template <class T, NerioErrorCode (T::*Method)(Args...)>
    static NerioDelegate bind(T* target)
    {
        return NerioDelegate(target, [](void* self, Args... args) { return (static_cast<T*>(self)->*Method)(args...); });
    }

    NerioErrorCode operator()(Args... args) const { return function(object, args...); }

    void* getObject() const { return object; }
    Function getFunction() const { return function; }
    bool isDefault() const { return function == &notImplemented; }

    static NerioErrorCode notImplemented(void*, Args...) { return E_not_implemented; }

private:
    void* object = nullptr;
    Function function = &notImplemented;
};

} // namespace r0main
} // namespace nerio
