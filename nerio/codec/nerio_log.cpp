#include "nerio/codec/nerio_log.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_response_reader.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_error_code.h"

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <sstream>
#include <system_error>

namespace nerio {
namespace r0main {

namespace {

std::atomic<std::mutex*> outputMutex{nullptr};

std::mutex& creationMutex()
{
    static std::mutex mutex;
    return mutex;
}

void ensureOutputMutex()
{
    try {
        std::lock_guard<std::mutex> lock(creationMutex());
        if (!outputMutex.load())
            outputMutex.store(new std::mutex);
    } catch (const std::system_error& error) {
        std::cerr << "ERROR: exception caugth while creating lock!\n"
                  << "error code: " << error.code().category().name() << ":" << error.code().value() << "\n"
                  << "which means: " << error.what() << "\n";
    }
}

// Holds the output mutex when there is one (creating it may have failed).
class OutputLock {
public:
    OutputLock() : mutex(outputMutex.load())
    {
        if (mutex)
            mutex->lock();
    }
    ~OutputLock()
    {
        if (mutex)
            mutex->unlock();
    }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    std::mutex* mutex;
};

std::string annotatedText(const NerioU64JsonReader& value)
{
    std::ostringstream out;
    u64JsonToJson(static_cast<int>(NerioJsonFormat::Annotated), value.getPos(),
                  static_cast<uint64_t>(value.getEnd() - value.getPos()), out);
    return out.str();
}

} // namespace

NerioLog::NerioLog(const std::string& name) : name(name), lastTime(getCurrentTimeSeconds())
{
    ensureOutputMutex();
}

void NerioLog::write(const char* label, const char* format, va_list args)
{
    OutputLock lock;
    const std::string prefix = getPrefix() + label;
    std::fputs(prefix.c_str(), stdout);
    nerioVprintf(format, args);
    std::fflush(stdout);
}

void NerioLog::error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write("Error:", format, args);
    va_end(args);
}

void NerioLog::warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write("Warning:", format, args);
    va_end(args);
}

void NerioLog::info(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write("Info:", format, args);
    va_end(args);
}

std::string NerioLog::getPrefix() { return name + ":" + getTimePrefix(); }

std::string NerioLog::getTimePrefix()
{
    std::string text;
    double now = 0;
    bool haveNow = false;
    if (flags & kTimeOfDay) {
        now = getCurrentTimeSeconds();
        haveNow = true;
        text += formatTimeOfDay(now, true);
    }
    if (flags & kTimeDelta) {
        if (!haveNow)
            now = getCurrentTimeSeconds();
        char buffer[32];
        cSnprintf(buffer, sizeof(buffer), "%6lld:", std::llround((now - lastTime) * 1e6));
        text += buffer;
        lastTime = now;
    }
    return text;
}

std::string NerioLog::instanceIdToName(uint64_t instId) const
{
    return r0main::instanceIdToName(instanceIdToNameFunction, instId);
}

void NerioLog::traceMessage(const uint64_t* message)
{
    OutputLock lock;
    traceMessageTo(std::cout, message);
    std::cout.flush();
}

void NerioLog::traceMessageTo(std::ostream& out, const uint64_t* message)
{
    switch (flags & kTraceModeMask) {
    case 1:
        out << getPrefix() << getMessageSummary(message) << "\n";
        break;
    case 2:
        out << getPrefix() << u64JsonToJsonString(message, static_cast<int>(NerioJsonFormat::Annotated)) << "\n";
        break;
    case 3:
        printNerioMessage(getPrefix(), out, message, false);
        break;
    default:
        break;
    }
    if (flags & kTraceWords)
        printU64JsonWords(getPrefix(), out, message);
}

std::string NerioLog::getMessageSummary(const uint64_t* message) const
{
    if (!message)
        return "(null message)";
    const unsigned type = u64JsonTopByte(message[0]);
    if (type == 0xE0 || type == 0xE1) {
        NerioReceivedRequest request(message);
        std::string text;
        if (!request.expectsResponse()) {
            text = "NOT:";
        } else {
            const uint64_t id = request.getRequestId();
            text = "REQ:" + std::to_string(id & 0xFFFFFFFFull) + ":";
            // The registration call comes from an instance without an id yet.
            if (request.getFunctionName() != "instanceRegistry_registerInstance")
                text += " " + instanceIdToName(id >> 32);
        }
        text += " -> " + instanceIdToName(message[2]);
        text += " " + request.getFunctionName() + "(" + request.getParamsText() + ")";
        return text;
    }
    NerioU64JsonReader reader(message, message + u64JsonValueLength(message));
    NerioU64JsonReader::ResponseReader response = reader.openResponse();
    std::string text = "RES:" + std::to_string(message[1] & 0xFFFFFFFFull) + ": " + instanceIdToName(message[2]) +
                       " <- ";
    if (response.isError()) {
        int32_t code = 0;
        std::string errorMessage;
        const bool hasData = response.readError(code, errorMessage);
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(code));
        text += "error.code=" + nerioErrorCodeToString(static_cast<NerioErrorCode>(code)) + " (0x" + hex +
                "), error.message=" + errorMessage;
        if (hasData)
            text += annotatedText(response.getErrorData());
    } else {
        text += "result=" + annotatedText(response.getResult());
    }
    return text;
}

std::string instanceIdToName(const NerioInstanceIdToNameFunction& resolver, uint64_t instId)
{
    if (resolver) {
        std::string name = resolver(instId);
        if (!name.empty())
            return name;
    }
    if (instId == 0)
        return "framework.GlobalInstance";
    return "instance." + std::to_string(instId);
}

double getCurrentTimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t ticks = static_cast<uint64_t>(now.tv_sec) * 10000000ull + static_cast<uint64_t>(now.tv_nsec) / 100;
    return static_cast<double>(ticks) / 1e7;
}

std::string formatTimeOfDay(double seconds, bool withinThousand)
{
    char buffer[64];
    if (withinThousand) {
        double within = seconds - 1000.0 * std::floor(seconds / 1000.0);
        if (within > 999.999999)
            within = 999.999999;
        cSnprintf(buffer, sizeof(buffer), "%010.6f:", within);
    } else {
        cSnprintf(buffer, sizeof(buffer), "%10.6f:", seconds);
    }
    return buffer;
}

void nerioVprintf(const char* format, va_list args) { std::vprintf(format, args); }

void releaseOutputMutex()
{
    std::lock_guard<std::mutex> lock(creationMutex());
    delete outputMutex.exchange(nullptr);
}

} // namespace r0main
} // namespace nerio
