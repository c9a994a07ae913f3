// The callables behind event callbacks: a global-event callback is any
// function of the event callback signature, a delegate is a bound member
// operation of it. Arguments: the stream id, the event's fields by name,
// the simulation time in ticks, the instance that generated the event, the
// synchronous flag of the call and a text the callee may fill to explain a
// non-zero result.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_code.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

using NerioEventFields = std::map<std::string, NerioValue>;

using GlobalEventCallback = std::function<NerioErrorCode(uint64_t esId, const NerioEventFields& fields, uint64_t time,
                                                         uint64_t sInstId, bool syncEc, std::string& errorMessage)>;

class EventCallbackDelegate {
public:
    // Answers E_not_implemented.
    EventCallbackDelegate() = default;

    template <class T, NerioErrorCode (T::*Method)(uint64_t, const NerioEventFields&, uint64_t, uint64_t, bool,
                                                   std::string&)>
    static EventCallbackDelegate bind(T* object)
    {
        EventCallbackDelegate delegate;
        delegate.object = object;
        delegate.thunk = [](void* self, uint64_t esId, const NerioEventFields& fields, uint64_t time,
                            uint64_t sInstId, bool syncEc, std::string& errorMessage) {
            return (static_cast<T*>(self)->*Method)(esId, fields, time, sInstId, syncEc, errorMessage);
        };
        return delegate;
    }

    NerioErrorCode operator()(uint64_t esId, const NerioEventFields& fields, uint64_t time, uint64_t sInstId,
                              bool syncEc, std::string& errorMessage) const
    {
        return thunk == nullptr ? E_not_implemented : thunk(object, esId, fields, time, sInstId, syncEc, errorMessage);
    }

private:
    using Thunk = NerioErrorCode (*)(void*, uint64_t, const NerioEventFields&, uint64_t, uint64_t, bool,
                                     std::string&);
    void* object = nullptr;
    Thunk thunk = nullptr;
};

// One call of an event-buffer callback.
struct EventBufferCallbackData {
    uint64_t sInstId = 0xFFFFFFFFFFFFFFFFull;
    uint64_t evBufId = 0;
    std::string reason;
    std::vector<NerioEventFields> events;
};

class EventBufferCallbackDelegate {
public:
    // Answers E_not_implemented.
    EventBufferCallbackDelegate() = default;

    template <class T, NerioErrorCode (T::*Method)(const EventBufferCallbackData&)>
    static EventBufferCallbackDelegate bind(T* object)
    {
        EventBufferCallbackDelegate delegate;
        delegate.object = object;
        delegate.thunk = [](void* self, const EventBufferCallbackData& data) {
            return (static_cast<T*>(self)->*Method)(data);
        };
        return delegate;
    }

    NerioErrorCode operator()(const EventBufferCallbackData& data) const
    {
        return thunk == nullptr ? E_not_implemented : thunk(object, data);
    }

private:
    using Thunk = NerioErrorCode (*)(void*, const EventBufferCallbackData&);
    void* object = nullptr;
    Thunk thunk = nullptr;
};

} // namespace r0main
} // namespace nerio
