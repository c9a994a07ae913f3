#pragma once
// A hook of a debug object: an object pointer and a function that takes it
// first. It counts as bound when either member is set; calling a hook whose
// function is null does nothing and answers `fallback`.

namespace ke {

template <class Signature>
struct TUVOHook;

template <class R, class... Args>
struct TUVOHook<R (*)(void*, Args...)> {
    typedef R (*Function)(void*, Args...);

    void* object = nullptr;
    Function function = nullptr;

    bool isBound() const { return object != nullptr || function != nullptr; }
    R call(R fallback, Args... args) const { return function != nullptr ? function(object, args...) : fallback; }
};

} // namespace ke
