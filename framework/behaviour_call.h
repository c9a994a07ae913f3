#pragma once
// One binding of a behaviour: an object and a function that is called with
// the object first and then the behaviour's arguments. The function is kept
// type-erased; the connector of the behaviour's signature casts it back to
// the exact type it was made from before calling it.

namespace ke {

// The untyped function word of a binding.
typedef void (*GenericFunction)();

// The form in which bindings and delegates store their object pointer.
template <class T>
inline void* toDelegateObject(T* object)
{
    return const_cast<void*>(static_cast<const volatile void*>(object));
}

struct BehaviourCall {
    void* object = nullptr;
    GenericFunction function = nullptr;

    BehaviourCall() = default;
    BehaviourCall(void* obj, GenericFunction fn) : object(obj), function(fn) {}

    // Wraps a typed function (R (*)(void*, Args...), or the call-id form).
    template <class Function>
    static BehaviourCall make(void* obj, Function fn)
    {
        return BehaviourCall(obj, reinterpret_cast<GenericFunction>(fn));
    }

    // The function as the typed pointer it was made from.
    template <class Function>
    Function as() const
    {
        return reinterpret_cast<Function>(function);
    }

    bool operator==(const BehaviourCall& other) const
    {
        return object == other.object && function == other.function;
    }
    bool operator!=(const BehaviourCall& other) const { return !(*this == other); }
    // For sorted containers of bindings: by object, then by the bytes of the
    // function word as stored.
    bool operator<(const BehaviourCall& other) const;
};

} // namespace ke
