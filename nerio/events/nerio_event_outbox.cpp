/*
 * Queues finished events and delivers them one by one without holding the mutex during a delivery.
 * take fills the queue from an emitter's streams, and send empties it through the delivery
 * function or, when none was given, through sendThroughSender. The mutex guards the queue and
 * sendingThread, which marks the thread that is emptying it.
 */
#include "nerio/events/nerio_event_outbox.h"

#include "nerio/codec/nerio_request.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/instance/nerio_instance.h"

#include <exception>

namespace nerio {
namespace r0main {

NerioEventOutbox::NerioEventOutbox(Delivery delivery) : delivery(std::move(delivery)) {}

NerioEventOutbox::~NerioEventOutbox() = default;

void NerioEventOutbox::take(NerioEventEmitter& emitter)
{
    emitter.endOnEachStream([this](EventStream& stream) {
        Event event;
        // Sender and target are read before takeEvent, after which the stream may be gone.
        event.sender = stream.getInstance();
        event.target = stream.getEcInstId();
        event.request = stream.takeEvent(true); // may delete the stream
        if (!event.request)
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(event));
    });
}

void NerioEventOutbox::send()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex);
    if (sendingThread != std::thread::id() && sendingThread != self)
        return; // that thread sends these too, after its own
    const bool outermost = sendingThread == std::thread::id();
    sendingThread = self;
    std::exception_ptr failure;
    while (!queue.empty()) {
        Event event = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        try {
            if (delivery)
                delivery(event);
            else
                sendThroughSender(event);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        // Frees the message before locking again, so its destructor does not run under the mutex.
        event.request.reset();
        lock.lock();
    }
    // Cleared under the lock that saw the queue empty: an event queued later finds no sender, so
    // its own thread sends it.
    if (outermost)
        sendingThread = std::thread::id();
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void NerioEventOutbox::sendThroughSender(Event& event)
{
    if (event.sender != nullptr)
        event.sender->quietCallAdapter().sendRequest(*event.request);
}

} // namespace r0main
} // namespace nerio
