#pragma once
// The process-wide dump of every frame the controllers send and receive,
// switched on by ZOLVAR_SMSC_DUMP ("stderr": standard error; any other
// value: standard output). Opened at the first MMU made while none is open;
// never closed.

#include <cstdint>
#include <cstdio>

namespace PacketDump {

// Reads the variable when no dump is open yet.
void open();
bool isOpen();
// One frame under `label` ("Send Packet", "Recv Packet").
void frame(const char* label, const uint8_t* bytes, uint32_t length);
// For tests: the stream written to (null closes the dump) and the counter.
void setStream(std::FILE* stream);
void resetCounter();

} // namespace PacketDump
