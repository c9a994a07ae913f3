// Scenario helpers over the in-process environment: a message log that
// sees everything the environment delivers, raw calls built by hand, and
// small handler objects for event callbacks and test functions.
#pragma once

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/instance/nerio_instance.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nerio {
namespace r0main {
namespace env_test {

// Copies of every message the environment delivers, in order.
class MessageLog {
public:
    explicit MessageLog(NerioInProcessEnvironment& environment) : environment(environment)
    {
        environment.setMessageObserver([this](const uint64_t* message) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.emplace_back(message, message + (message[0] & kU64JsonLow48Mask));
        });
    }
    ~MessageLog() { environment.setMessageObserver(nullptr); }

    std::vector<std::vector<uint64_t>> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.clear();
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
    // The request ids of the requests sent by the instance instId.
    std::vector<uint64_t> requestIdsFrom(uint64_t instId)
    {
        std::vector<uint64_t> ids;
        for (const std::vector<uint64_t>& m : all()) {
            if ((m[0] >> 56) == 0xE0 && (m[1] >> 32) == instId)
                ids.push_back(m[1]);
        }
        return ids;
    }
    // The method names of the requests and notifications, in order.
    std::vector<std::string> methods()
    {
        std::vector<std::string> names;
        for (const std::vector<uint64_t>& m : all()) {
            if (nerioIsRequestHeader(m[0])) {
                NerioReceivedRequest request(m.data());
                names.push_back(request.getFunctionName());
            }
        }
        return names;
    }

private:
    NerioInProcessEnvironment& environment;
    std::mutex mutex;
    std::vector<std::vector<uint64_t>> messages;
};

using ParamWriter = std::function<void(NerioU64JsonWriter::Container& params)>;

// A request of `method` to `target`, with the params the writer adds,
// sent through the instance's quiet adapter; the record holds the answer.
inline std::unique_ptr<NerioRequest> call(NerioInstance& from, const std::string& method, uint64_t target,
                                          const ParamWriter& writeParams = ParamWriter())
{
    std::unique_ptr<NerioRequest> request(new NerioRequest());
    request->begin(method, target);
    if (writeParams)
        writeParams(request->getParams());
    from.quietCallAdapter().sendRequest(*request);
    return request;
}

inline void notify(NerioInstance& from, const std::string& method, uint64_t target,
                   const ParamWriter& writeParams = ParamWriter())
{
    NerioRequest request;
    request.beginNotification(method, target);
    if (writeParams)
        writeParams(request.getParams());
    from.quietCallAdapter().sendRequest(request);
}

// Runs body on a thread of its own and answers whether it ended within the
// bound. When it has not (a deadlock), the thread is left to its wait, and
// whatever the body uses must outlive the test: the caller leaks it.
template <class Body>
bool endsWithin(std::chrono::seconds bound, Body body)
{
    struct Ending {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
    };
    const std::shared_ptr<Ending> ending = std::make_shared<Ending>();
    std::thread runner([ending, body]() mutable {
        body();
        const std::lock_guard<std::mutex> lock(ending->mutex);
        ending->ended = true;
        ending->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(ending->mutex);
    const bool ended = ending->changed.wait_for(lock, bound, [&ending] { return ending->ended; });
    lock.unlock();
    if (ended)
        runner.join();
    else
        runner.detach();
    return ended;
}

// Records every event callback it is given.
struct EventRecorder {
    struct Event {
        uint64_t esId;
        NerioEventFields fields;
        uint64_t time;
        uint64_t sInstId;
        bool syncEc;
    };
    NerioErrorCode onEvent(uint64_t esId, const NerioEventFields& fields, uint64_t time, uint64_t sInstId,
                           bool syncEc, std::string& errorMessage)
    {
        events.push_back(Event{esId, fields, time, sInstId, syncEc});
        errorMessage = answerText;
        return answer;
    }
    EventCallbackDelegate delegate() { return EventCallbackDelegate::bind<EventRecorder, &EventRecorder::onEvent>(this); }

    std::vector<Event> events;
    NerioErrorCode answer = E_ok;
    std::string answerText;
};

// A function handler given as a callable.
struct TestFunction {
    std::function<void(NerioReceivedRequest&)> body;
    void handle(NerioReceivedRequest& request) { body(request); }
    void registerOn(NerioInstance& instance, const std::string& name,
                    const std::string& description = "{description:'test', args:{}}")
    {
        instance.registerFunction(this, name, &TestFunction::handle, description, "TestFunction");
    }
};

} // namespace env_test
} // namespace r0main
} // namespace nerio
