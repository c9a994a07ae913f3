#pragma once
// The keyboard end of the PS/2 link: key events become scan-code bytes in a
// ring, the line state the host drives paces their delivery, and host bytes
// are answered as a keyboard answers host commands. The owner supplies the
// clock timer and the link calls through `PS2KeyboardLinkPeer`.

#include "components/board/ps2clockdata_state.h"
#include "gen/board/ps2_scan_tables.h"

#include <cstdint>

namespace IoT_Velmora_NMS {

class PS2KeyboardLinkPeer {
public:
    virtual ~PS2KeyboardLinkPeer() = default;
    // The clock timer.
    virtual bool timerIsSet() = 0;
    virtual void timerSet(uint32_t ticks) = 0;
    virtual void timerCancel() = 0;
    // The host end of the link.
    virtual uint8_t getData() = 0;
    virtual void putData(uint8_t data) = 0;
};

class PS2KeyboardLink {
public:
    static constexpr unsigned kQueueSize = 128;
    static constexpr uint32_t kSendDelayTicks = 8;
    static constexpr uint32_t kRequestDelayTicks = 64;

    explicit PS2KeyboardLink(PS2KeyboardLinkPeer& peer);

    // Builds the tables, then resets the state.
    void init();
    // Empties the queue, selects set 2 and forgets a pending command; keeps the
    // line state once the host has set one.
    void reset();

    void keyDown(uint32_t key);
    void keyUp(uint32_t key);
    void setClockData(ps2clockdata_state state);
    // One step of the link; returns the ticks to the next step (0: none).
    uint32_t signal();

    // A group of 1-3 bytes, queued whole or dropped whole.
    void queueBytes(const uint8_t* bytes, unsigned n);
    // Answers one host byte; the queue has just been emptied.
    void handleHostByte(uint8_t b);

    uint8_t scanCodeSet() const { return scanCodeSet_; }
    uint8_t txCount() const { return txCount_; }
    uint8_t lastByteSent() const { return lastByteSent_; }
    bool hostRequest() const { return hostRequest_; }
    bool deviceMaySend() const { return deviceMaySend_; }
    const PS2ScanTables& tables() const { return tables_; }

private:
    void resetState();
    void clearQueue();
    // The key's code in the current set: prefix set when extended; 0 for none.
    uint8_t lookUp(uint32_t key, bool& extended) const;

    PS2KeyboardLinkPeer& peer_;
    PS2ScanTables tables_{};
    uint8_t txQueue_[kQueueSize] = {};
    uint8_t txCount_ = 0;
    uint8_t txWriteIndex_ = 0;
    uint8_t txReadIndex_ = 0;
    bool hostRequest_ = false;
    bool deviceMaySend_ = false;
    bool lineStateKnown_ = false;
    uint32_t nextInterval_ = 0;
    bool inTimerCallback_ = false;
    uint8_t scanCodeSet_ = 0;
    uint8_t commandArgState_ = 0;
    uint8_t pendingCommand_ = 0;
    uint8_t lastByteSent_ = 0;
};

} // namespace IoT_Velmora_NMS
