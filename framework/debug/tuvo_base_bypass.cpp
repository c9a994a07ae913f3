// The bypass command channel of TUVOBase: a text command in, a reply in
// the caller's buffer. Adaptors answer their own commands first and hand
// the rest here; "LoadApp:" may move to the simulation thread.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_xface_bypass_runnable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ke {

namespace {

// The commands answered here, in the order they are tried.
const char loadAppCommand[] = "LoadApp:";
const char getPropertyCommand[] = "GetProperty:";
const char getSystemPropertyCommand[] = "getSystemProperty:";
const char getProfiledRegsCommand[] = "GetProfiledRegs";
const char getDwarfIndexCommand[] = "GetDWARFIndexForRegNumber:";

} // namespace

// The one "getSystemProperty:" name whose value comes back length-prefixed.
const char* const TUVOBase::lengthPrefixedSystemProperty = "TUVOBinaryProperty";

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceBypass(uint32_t commandLength, const char* command,
                                               uint32_t responseLength, char* response)
{
    // The keyword is checked before proxyingOK(), so a command other than "LoadApp:" runs at once
    // on the calling thread.
    const char* rest = nullptr;
    const bool loadsApplication = matchBypassCommand(commandLength, command, loadAppCommand, &rest);
    if (!loadsApplication || !proxyingOK())
        return XfaceBypassImpl(commandLength, command, responseLength, response);
    // The runnable lives on this stack frame and its result is read right after runRunnable, so
    // the work has to be finished when that call returns. A failed hand-over wins over
    // work.result, which then says nothing about the command.
    TUVOXfaceBypassRunnable work(this, commandLength, command, responseLength, response);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

bool TUVOBase::matchBypassCommand(uint32_t commandLength, const char* command, const char* keyword,
                                  const char** rest)
{
    if (commandLength == 0 || command == nullptr)
        return false;
    const std::size_t keywordLength = std::strlen(keyword);
    // The length has to exceed the keyword's: "LoadApp:" has 8 characters, so a commandLength of 8
    // does not match and 9 does.
    if (commandLength <= keywordLength)
        return false;
    // Without a place for the rest the whole command must equal the keyword: the extra character
    // compared is the keyword's 0, so trailing text fails.
    if (rest == nullptr)
        return std::strncmp(command, keyword, keywordLength + 1) == 0;
    if (std::strncmp(command, keyword, keywordLength) != 0)
        return false;
    *rest = command + keywordLength;
    return true;
}

namespace {

// The text and its 0 when they fit; else cut and terminated: 9.
eslapi::TUVOReturn_t copyReply(const std::string& value, uint32_t responseLength, char* response,
                               eslapi::TUVOReturn_t fitted)
{
    // Strictly less, to leave room for the 0: "abc" needs 4 bytes. With 3 the reply is "ab" and a
    // 0, and the status becomes 9 whatever `fitted` says.
    if (value.size() < responseLength) {
        std::memcpy(response, value.c_str(), value.size() + 1);
        return fitted;
    }
    // With a length of 0 nothing may be written, and responseLength - 1 would wrap to a huge
    // count.
    if (responseLength > 0) {
        std::memcpy(response, value.data(), responseLength - 1);
        response[responseLength - 1] = '\0';
    }
    return eslapi::TUVO_STATUS_BUFFER_TOO_SMALL;
}

// "%4d" and the value's bytes behind it; the value may hold 0 bytes.
eslapi::TUVOReturn_t copyLengthPrefixed(const std::string& value, uint32_t responseLength, char* response)
{
    // A length of five digits would overlap the value and run past small
    // buffers.
    if (responseLength <= 4 || value.size() > 9999)
        return eslapi::TUVO_STATUS_BUFFER_TOO_SMALL;
    // Five bytes are written, the fifth a 0 that the value then overwrites. The prefix stays in
    // place when the value itself does not fit: for 300 bytes and a buffer of 100 the caller gets
    // " 300" with the error and can ask again with more room.
    std::snprintf(response, 5, "%4d", static_cast<int>(value.size()));
    if (responseLength <= value.size() + 4)
        return eslapi::TUVO_STATUS_BUFFER_TOO_SMALL;
    std::memcpy(response + 4, value.data(), value.size());
    return eslapi::TUVO_STATUS_OK;
}

} // namespace

// Tries the keywords one after another and returns from the first that matches. Failures are told
// apart: an unbound handler is a general error, a missing response an illegal argument.
eslapi::TUVOReturn_t TUVOBase::XfaceBypassImpl(uint32_t commandLength, const char* command, uint32_t responseLength,
                                               char* response)
{
    // Nothing is read past the length the debugger gave (and its 0).
    if (command == nullptr || commandLength == 0 || strnlen(command, std::size_t(commandLength) + 1) > commandLength)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    const char* arg = nullptr;
    // No reply text is produced, so a null response is fine here. The fixed arguments are the ones
    // ExecLoadApplicationImpl accepts: data loaded, no parameters.
    if (matchBypassCommand(commandLength, command, loadAppCommand, &arg))
        return TUVOExecLoadApplication(arg, true, false, nullptr);
    if (matchBypassCommand(commandLength, command, getPropertyCommand, &arg)) {
        if (tuvoProtocol.GetProperty.isUnbound())
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        std::string value;
        // The handler runs before the response is checked, so it is called even for a null
        // response. Its status is passed on only if the value fits.
        const eslapi::TUVOReturn_t answer = tuvoProtocol.GetProperty(arg, value);
        if (response == nullptr)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        return copyReply(value, responseLength, response, answer);
    }
    if (matchBypassCommand(commandLength, command, getSystemPropertyCommand, &arg)) {
        if (execControl.getSystemProperty.isUnbound())
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        if (response == nullptr)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        const std::string value = execControl.getSystemProperty(arg);
        // The whole name has to match. This value may hold 0 bytes, so its length must travel with
        // it.
        if (std::strcmp(arg, lengthPrefixedSystemProperty) == 0)
            return copyLengthPrefixed(value, responseLength, response);
        return copyReply(value, responseLength, response, eslapi::TUVO_STATUS_OK);
    }
    if (matchBypassCommand(commandLength, command, getProfiledRegsCommand, &arg)) {
        if (response == nullptr)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        // With 3 registers the buffer must hold 4 * 3 + 4 = 16 bytes. The sum is made in 64 bits
        // so that it cannot wrap.
        if (responseLength < 4 * uint64_t(registerDescriptions.size()) + 4)
            return eslapi::TUVO_STATUS_BUFFER_TOO_SMALL;
        std::memset(response, 0, 4);
        return eslapi::TUVO_STATUS_OK;
    }
    if (matchBypassCommand(commandLength, command, getDwarfIndexCommand, &arg)) {
        if (response == nullptr)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        // Base 0 lets the prefix choose the number system: "16", "0x10" and "020" all name
        // register 16.
        const uint32_t registerId = static_cast<uint32_t>(std::strtoul(arg, nullptr, 0));
        const auto found = registersById.find(registerId);
        if (found == registersById.end() || found->second.empty())
            return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
        if (responseLength < 5)
            return eslapi::TUVO_STATUS_BUFFER_TOO_SMALL;
        // An id can have several descriptions; the first one listed gives the index.
        const uint32_t dwarfIndex = static_cast<uint32_t>(registerDescriptions[found->second.front()].dwarfIndex);
        // Lowest byte first on any host: 0x0102 becomes 02 01 00 00. The bytes may be 0, so the
        // reply has to be read as four bytes and not as a string.
        for (int i = 0; i < 4; ++i)
            response[i] = static_cast<char>(dwarfIndex >> (8 * i));
        response[4] = '\0';
        return eslapi::TUVO_STATUS_OK;
    }
    return eslapi::TUVO_STATUS_UNKNOWN_COMMAND;
}

} // namespace ke
