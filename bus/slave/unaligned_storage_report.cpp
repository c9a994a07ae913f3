#include "bus/slave/unaligned_storage_report.h"

#include "framework/text/key_value.h"
#include "framework/text/number_parser.h"
#include "host/env_vars.h"
#include "host/process_singleton_pointer.h"
#include "host/text_utils.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>

namespace pv {

namespace {

const char* const variableName = "ZOLVAR_BUS_SLAVE_UNALIGNED";
const char* const failedHeader = "Failed to parse environment variable ZOLVAR_BUS_SLAVE_UNALIGNED:-\n";
constexpr uint32_t unset = 0xFFFFFFFFu;

// An unsigned C number filling the whole value, at most 63 characters.
bool parseValue(const std::string& text, const ke::KeyValueToken& token, uint32_t& value)
{
    if (token.valueLen == 0 || token.valueLen > 63)
        return false;
    const ke::NumberParse number = ke::parseNumber(text, token.valuePos, token.valuePos + token.valueLen, false);
    if (!number.ok || number.overflow || number.start != token.valuePos || number.length != token.valueLen)
        return false;
    value = static_cast<uint32_t>(number.value);
    return true;
}

// Reads the entries into host and kib; false at the first bad entry.
bool parseEntries(const std::string& text, uint32_t& host, uint32_t& kib)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const ke::KeyValueToken token = ke::parseKeyValue(text, ",", position);
        if (!token.hasKey || !token.hasValue)
            return false;
        const std::string key = text.substr(token.keyPos, token.keyLen);
        uint32_t* target = key == "percent_aligned_host_page" ? &host : key == "percent_aligned_1KiB" ? &kib : nullptr;
        if (target == nullptr || !parseValue(text, token, *target))
            return false;
        if (token.trailing == std::string::npos)
            break;
        position = token.trailing;
    }
    return true;
}

void printShares(std::ostream& out, uint32_t host, uint32_t kib)
{
    out << "    percent_aligned_host_page  = " << host << "\n"
        << "    percent_aligned_1KiB       = " << kib << "\n";
}

} // namespace

void UnalignedStorageReport::fromEnvironment(std::ostream& out, std::ostream& err)
{
    std::string text;
    if (!ke::getEnvVar(variableName, text, true))
        return;
    // Every slave reads the one variable of the process: a hundred slaves
    // would print the same report a hundred times. A value is reported once
    // (a malformed one ends the process while the lock keeps others out).
    static std::mutex mutex;
    static std::optional<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported == text)
        return;
    reported = text;
    report(text, out, err);
}

void UnalignedStorageReport::report(const std::string& text, std::ostream& out, std::ostream& err)
{
    uint32_t host = unset;
    uint32_t kib = 0;
    if (!parseEntries(text, host, kib)) {
        // A setting of the user's, not a fault of the program: no abort and
        // no core file.
        err << failedHeader << "    " << zv::echoText(text) << "\n" << std::flush;
        ProcessSingleton::exitProcess(1);
    }
    if (host == unset)
        host = 100 - kib;
    const uint32_t sum = host + kib;
    if (sum > 100) {
        err << failedHeader << "    " << zv::echoText(text) << "\n" << "Total percentages add up to more than 100!";
        printShares(err, host, kib);
        err << std::flush;
    }
    out << "ZOLVAR_BUS_SLAVE_UNALIGNED:-\n";
    printShares(out, host, kib);
    out << "    percent_unaligned_1KiB     = " << static_cast<uint32_t>(100 - kib - host) << "\n";
}

} // namespace pv
