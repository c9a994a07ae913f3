// Events finished while their producer holds a lock, sent once it has let
// go of it. A subscriber's callback may call back into the producer from
// any thread (ask its state, subscribe, unsubscribe, make it publish
// again); were it called under the lock, a thread that the callback waits
// for could wait for the lock for ever.
//
// The producer finishes its events into the outbox under its lock (take),
// in the order its state changed, and calls send after releasing it. One
// thread sends at a time, in the order the events were taken: a thread that
// finds another one sending leaves its events to that one and returns at
// once. The sending thread may publish again from inside a callback (a
// callback that stops simulation time): that nested send goes on with the
// queue, so the events still queued before the new ones reach their
// subscribers first.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace nerio {
namespace r0main {

class NerioEventEmitter;
class NerioInstance;
class NerioRequest;

class NerioEventOutbox {
public:
    // One finished event: the producer's instance, whose call adapter sends
    // it, the subscriber's instance id and the message.
    struct Event {
        NerioInstance* sender = nullptr;
        uint64_t target = 0;
        std::unique_ptr<NerioRequest> request;
    };
    // How an event goes out; by default through the sender's quiet call
    // adapter (a synchronous stream waits there for its callback).
    using Delivery = std::function<void(Event& event)>;

    explicit NerioEventOutbox(Delivery delivery = Delivery());
    ~NerioEventOutbox();
    NerioEventOutbox(const NerioEventOutbox&) = delete;
    NerioEventOutbox& operator=(const NerioEventOutbox&) = delete;

    // Under the producer's lock: the emitter's begun event, finished on
    // every stream of its set (ranges and counters applied), joins the
    // queue.
    void take(NerioEventEmitter& emitter);
    // Without the producer's lock. A callback's exception is passed on
    // once the queue is empty (the first one, when several fail).
    void send();
    static void sendThroughSender(Event& event);

private:
    Delivery delivery;
    std::mutex mutex;
    std::deque<Event> queue;
    // The thread that sends, none when the queue waits for a sender.
    std::thread::id sendingThread;
};

} // namespace r0main
} // namespace nerio
