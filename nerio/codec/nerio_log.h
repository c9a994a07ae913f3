// The logger of a Nerio instance and its add-ons: error, warning and
// information lines on standard output, each prefixed with the owner's
// name (and time stamps when asked), and traces of every message sent or
// received. One process-wide output mutex keeps each call's output
// contiguous.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace nerio {
namespace r0main {

using NerioInstanceIdToNameFunction = std::function<std::string(uint64_t instId)>;

class NerioLog {
public:
    // Bits of the flags.
    static constexpr uint32_t kTraceModeMask = 0x7; // 0 off, 1 summary, 2 annotated line, 3 annotated indented
    static constexpr uint32_t kTraceWords = 0x8;    // also dump the message words
    static constexpr uint32_t kTimeOfDay = 0x10;    // seconds within the current thousand
    static constexpr uint32_t kTimeDelta = 0x20;    // microseconds since the previous delta stamp

    explicit NerioLog(const std::string& name);

    // name + ":" + the time stamps, then "Error:", "Warning:" or "Info:"
    // and the formatted text; the format supplies the line end.
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string getPrefix();
    std::string getTimePrefix();
    std::string instanceIdToName(uint64_t instId) const;

    // The trace of a message by the trace mode, on standard output under
    // the output mutex, or to out without locking.
    void traceMessage(const uint64_t* message);
    void traceMessageTo(std::ostream& out, const uint64_t* message);
    // REQ:/NOT:/RES: one-line summary; the readers' errors for words that
    // are no message.
    std::string getMessageSummary(const uint64_t* message) const;

    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text; }
    void setInstanceIdToNameFunction(NerioInstanceIdToNameFunction function)
    {
        instanceIdToNameFunction = std::move(function);
    }
    const NerioInstanceIdToNameFunction& getInstanceIdToNameFunction() const { return instanceIdToNameFunction; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }
    double getLastTime() const { return lastTime; }
    void setLastTime(double seconds) { lastTime = seconds; }

private:
    void write(const char* label, const char* format, va_list args);

    std::string name;
    NerioInstanceIdToNameFunction instanceIdToNameFunction;
    uint32_t flags = 0;
    double lastTime;
};

// The installed function's non-empty answer, else "instance." + the id, or
// "framework.GlobalInstance" for 0.
std::string instanceIdToName(const NerioInstanceIdToNameFunction& resolver, uint64_t instId);
// The system clock in seconds since 1970.
double getCurrentTimeSeconds();
// withinThousand: the seconds within the current thousand as "%010.6f:"
// (at most 999.999999); otherwise the seconds as given, "%10.6f:".
std::string formatTimeOfDay(double seconds, bool withinThousand);
// The formatted text on standard output, without prefix or lock.
void nerioVprintf(const char* format, va_list args);
// Destroys the output mutex; the library itself never does.
void releaseOutputMutex();

} // namespace r0main
} // namespace nerio
