#include "gen/board/ps2_keyboard_link.h"

namespace IoT_Velmora_NMS {
namespace {

// The ring holds at most one byte less than its size, so the read and write
// indices tell full from empty; indices wrap from 127 to 0.
uint8_t nextIndex(uint8_t index)
{
    return static_cast<uint8_t>((index + 1) % PS2KeyboardLink::kQueueSize);
}

constexpr uint8_t kAck = 0xFA;
constexpr uint8_t kBreakPrefix = 0xF0;
constexpr uint8_t kSet1BreakBit = 0x80;

} // namespace

PS2KeyboardLink::PS2KeyboardLink(PS2KeyboardLinkPeer& peer) : peer_(peer) {}

void PS2KeyboardLink::init()
{
    buildScanTables(tables_);
    resetState();
}

void PS2KeyboardLink::reset() { resetState(); }

void PS2KeyboardLink::resetState()
{
    if (!lineStateKnown_) {
        hostRequest_ = false;
        deviceMaySend_ = false;
    }
    nextInterval_ = 0;
    inTimerCallback_ = false;
    scanCodeSet_ = 2;
    clearQueue();
    lastByteSent_ = 0;
    commandArgState_ = 0;
}

void PS2KeyboardLink::clearQueue()
{
    txCount_ = 0;
    txWriteIndex_ = 0;
    txReadIndex_ = 0;
}

void PS2KeyboardLink::queueBytes(const uint8_t* bytes, unsigned n)
{
    if (deviceMaySend_ && !peer_.timerIsSet())
        peer_.timerSet(kSendDelayTicks);
    if (txCount_ + n >= kQueueSize)
        return;
    for (unsigned i = 0; i < n; ++i) {
        txQueue_[txWriteIndex_] = bytes[i];
        txWriteIndex_ = nextIndex(txWriteIndex_);
        ++txCount_;
    }
}

uint8_t PS2KeyboardLink::lookUp(uint32_t key, bool& extended) const
{
    extended = false;
    if (key >= PS2ScanTables::kKeys || scanCodeSet_ < 1 || scanCodeSet_ > PS2ScanTables::kSets)
        return 0;
    const unsigned set = scanCodeSet_ - 1u;
    uint8_t code = tables_.makeCodeTable[set][key];
    if (code == PS2ScanTables::kExtendedPrefix) {
        extended = true;
        code = tables_.extendedCodeTable[set][key];
    }
    return code;
}

void PS2KeyboardLink::keyDown(uint32_t key)
{
    bool extended = false;
    const uint8_t code = lookUp(key, extended);
    if (code == 0)
        return;
    uint8_t group[3];
    unsigned n = 0;
    if (extended)
        group[n++] = PS2ScanTables::kExtendedPrefix;
    group[n++] = code;
    queueBytes(group, n);
}

void PS2KeyboardLink::keyUp(uint32_t key)
{
    bool extended = false;
    const uint8_t code = lookUp(key, extended);
    if (code == 0)
        return;
    uint8_t group[3];
    unsigned n = 0;
    if (extended)
        group[n++] = PS2ScanTables::kExtendedPrefix;
    if (scanCodeSet_ == 1) {
        group[n++] = static_cast<uint8_t>(code + kSet1BreakBit);
    } else {
        group[n++] = kBreakPrefix;
        group[n++] = code;
    }
    queueBytes(group, n);
}

void PS2KeyboardLink::setClockData(ps2clockdata_state state)
{
    lineStateKnown_ = true;
    hostRequest_ = state == ps2clockdata_request;
    deviceMaySend_ = state == ps2clockdata_idle;
    uint32_t interval = 0;
    if (deviceMaySend_ && txCount_ > 0)
        interval = kSendDelayTicks;
    else if (hostRequest_)
        interval = kRequestDelayTicks;
    nextInterval_ = interval;
    // Inside `signal` its result carries the interval instead.
    if (inTimerCallback_)
        return;
    if (interval != 0)
        peer_.timerSet(interval);
    else
        peer_.timerCancel();
}

uint32_t PS2KeyboardLink::signal()
{
    inTimerCallback_ = true;
    if (hostRequest_) {
        const uint8_t b = peer_.getData();
        clearQueue();
        handleHostByte(b);
    }
    if (deviceMaySend_ && txCount_ > 0) {
        const uint8_t byte = txQueue_[txReadIndex_];
        txReadIndex_ = nextIndex(txReadIndex_);
        --txCount_;
        lastByteSent_ = byte;
        peer_.putData(byte);
    }
    const uint32_t result = nextInterval_;
    inTimerCallback_ = false;
    return result;
}

void PS2KeyboardLink::handleHostByte(uint8_t b)
{
    uint8_t command = b;
    if (commandArgState_ == 0)
        pendingCommand_ = b;
    else
        command = pendingCommand_;

    switch (command) {
    case 0xED: // set indicators: the argument is not used
    case 0xF3: // set typematic rate: likewise
        commandArgState_ = commandArgState_ == 0 ? 1 : 0;
        queueBytes(&kAck, 1);
        return;
    case 0xEE: { // echo
        const uint8_t echo = 0xEE;
        queueBytes(&echo, 1);
        return;
    }
    case 0xF0: // scan-code set: select, or report with argument 0
        if (commandArgState_ == 0) {
            commandArgState_ = 1;
            queueBytes(&kAck, 1);
            return;
        }
        commandArgState_ = 0;
        queueBytes(&kAck, 1);
        if (b == 0) {
            const uint8_t current = scanCodeSet_;
            queueBytes(&current, 1);
        } else {
            scanCodeSet_ = (b >= 1 && b <= 3) ? b : 1;
        }
        return;
    case 0xF2: { // identify
        const uint8_t id[] = {0xAB, 0x83};
        queueBytes(id, 2);
        return;
    }
    case 0xFE: { // resend
        const uint8_t last = lastByteSent_;
        queueBytes(&last, 1);
        return;
    }
    case 0xFF: { // reset: answers only, changes nothing
        const uint8_t answer[] = {kAck, 0xAA};
        queueBytes(answer, 2);
        return;
    }
    default:
        queueBytes(&kAck, 1);
        return;
    }
}

} // namespace IoT_Velmora_NMS
