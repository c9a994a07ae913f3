// Event scenario helpers: a producer that publishes one event source with
// an emitter on an instance's event add-on, readers of the params of
// captured messages, and the stream functions called by hand.
#pragma once

#include "nerio_environment_test_support.h"

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance_add_ons.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {
namespace event_test {

// The FunctionInfo of a test's event-buffer callback.
const char* const kBufferCallbackInfo =
    "{description:'Test buffer callback.',args:{instId:{type:'NumberU64'},sInstId:{type:'NumberU64'},"
    "evBufId:{type:'NumberU64'},reason:{type:'String'},events:{type:'EventData[]'}},retval:{type:'Null'}}";

inline NerioInstanceEvent& eventsOf(NerioInstance& instance) { return instance.getAddOns().getEvent(); }

// One event source of an instance whose streams an emitter feeds. The
// fields are (name, type) pairs of size 8.
class Producer {
public:
    Producer(NerioInstance& instance, const std::string& name,
             const std::vector<std::pair<std::string, std::string>>& fields = {{"PC", "uint"}})
        : instance(instance)
    {
        EventSourceEntry& entry = eventsOf(instance).addEventSource(name, false);
        entry.info.description = "Test source " + name + ".";
        for (const auto& field : fields)
            entry.info.addField(field.first, field.second, 8, field.first + " field.");
        entry.creator = emitter.getCreator();
        evSrcId = entry.info.evSrcId;
    }

    // One event whose fields the writer adds (nothing when it is empty).
    void emit(uint64_t time, uint64_t pc = NerioInstance::kNone,
              const std::function<void(NerioEventEmitter&)>& writeFields = {})
    {
        if (emitter.empty())
            return;
        emitter.beginEvent(time, pc);
        if (writeFields)
            writeFields(emitter);
        emitter.emitEvent();
    }

    // An event with one u64 field.
    void emitValue(uint64_t time, const std::string& field, uint64_t value)
    {
        const NerioU64JsonEncodedKey key = makeEncodedKey(field);
        emit(time, NerioInstance::kNone, [&](NerioEventEmitter& e) { e.writeField(key, value); });
    }

    NerioInstance& instance;
    NerioEventEmitter emitter;
    uint64_t evSrcId = 0;
};

// The member names of the params object of a captured request.
inline std::vector<std::string> paramNames(const std::vector<uint64_t>& message)
{
    NerioReceivedRequest request(message.data());
    NerioU64JsonReader::ObjectReader& params = request.getHeader().getParams();
    NerioU64JsonReader* reader = params.getReader();
    reader->setPos(params.getFirst());
    std::vector<std::string> names;
    std::string name;
    NerioValue value;
    while (params.nextMember(name, value))
        names.push_back(name);
    return names;
}

// The params of a captured request as values.
inline std::map<std::string, NerioValue> paramValues(const std::vector<uint64_t>& message)
{
    NerioReceivedRequest request(message.data());
    NerioU64JsonReader::ObjectReader& params = request.getHeader().getParams();
    params.getReader()->setPos(params.getFirst());
    std::map<std::string, NerioValue> values;
    std::string name;
    NerioValue value;
    while (params.nextMember(name, value))
        values[name] = value;
    return values;
}

// The captured requests and notifications of one method, in order.
inline std::vector<std::vector<uint64_t>> messagesOf(env_test::MessageLog& log, const std::string& method)
{
    std::vector<std::vector<uint64_t>> found;
    for (const std::vector<uint64_t>& m : log.all()) {
        if (nerioIsRequestHeader(m[0]) && NerioReceivedRequest(m.data()).getFunctionName() == method)
            found.push_back(m);
    }
    return found;
}

// eventStream_create with the arguments the writer adds to evSrcId and
// ecInstId; the request holds the answer.
inline std::unique_ptr<NerioRequest> createStream(NerioInstance& from, uint64_t target, uint64_t evSrcId,
                                                  uint64_t ecInstId, const env_test::ParamWriter& more = {})
{
    return env_test::call(from, "eventStream_create", target, [&](NerioU64JsonWriter::Container& p) {
        p.addMember("evSrcId", evSrcId);
        p.addMember("ecInstId", ecInstId);
        if (more)
            more(p);
    });
}

inline uint64_t answeredU64(NerioRequest& request)
{
    uint64_t value = NerioInstance::kNone;
    request.getResult().readU64(value);
    return value;
}

// A stream function that takes only esId.
inline std::unique_ptr<NerioRequest> streamCall(NerioInstance& from, const std::string& method, uint64_t target,
                                                uint64_t esId)
{
    return env_test::call(from, method, target,
                          [&](NerioU64JsonWriter::Container& p) { p.addMember("esId", esId); });
}

} // namespace event_test
} // namespace r0main
} // namespace nerio
