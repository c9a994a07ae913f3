/*
 * Writes a hex listing of each frame to one stream shared by the whole process. Frames are
 * numbered from a shared counter, which stands still while no stream is set.
 */
#include "components/network/smsc/packet_dump.h"

#include "host/env_vars.h"

#include <string>

namespace PacketDump {

namespace {

std::FILE* stream = nullptr;
unsigned counter = 0;

} // namespace

void open()
{
    if (stream != nullptr)
        return;
    std::string value;
    if (!ke::getEnvVar("ZOLVAR_SMSC_DUMP", value, true))
        return;
    stream = value == "stderr" ? stderr : stdout;
}

bool isOpen() { return stream != nullptr; }

void frame(const char* label, const uint8_t* bytes, uint32_t length)
{
    if (stream == nullptr)
        return;
    ++counter;
    std::fprintf(stream, "\n#%06u %s len=%04u\n", counter, label, length);
    // Rows hold 16 bytes after their offset in hex: a 20 byte frame gives rows 0000 and 0010.
    for (uint32_t i = 0; i < length; ++i) {
        if (i % 16 == 0)
            std::fprintf(stream, i == 0 ? "%04x " : "\n%04x ", i);
        std::fprintf(stream, " %02x", bytes[i]);
    }
    std::fprintf(stream, "\n");
}

void setStream(std::FILE* s) { stream = s; }
void resetCounter() { counter = 0; }

} // namespace PacketDump
