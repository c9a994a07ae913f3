// The simulation environment's Nerio connection as instances use it: it
// makes receivers reachable as channels, delivers the messages queued for
// the calling thread and hands out the receiver of everything an instance
// sends.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioInterface;

class NerioConnectionInterface {
public:
    // The id is sent as "channelId" when the instance registers.
    virtual uint64_t registerChannel(NerioInterface* receiver) = 0;
    virtual void unregisterChannel(uint64_t channelId) = 0;
    // Delivers the messages pending for the calling thread. 0: go on;
    // E_current_thread_does_not_have_a_message_queue: the caller must wait
    // for another thread to deliver; anything else is a failure.
    virtual int32_t processMessages(bool waitForMessage) = 0;
    // The receiver of every request and response an instance sends; null
    // leaves instances unconnected.
    virtual NerioInterface* getSystemInterface() = 0;
    virtual ~NerioConnectionInterface() = default;
};

} // namespace r0main
} // namespace nerio
