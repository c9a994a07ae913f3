#include "nerio/addons/nerio_register_event_emitter.h"

#include "nerio/support/nerio_internal_error.h"

#include <algorithm>

namespace nerio {
namespace r0main {

NerioRegisterEventEmitter::~NerioRegisterEventEmitter() = default;

void NerioRegisterEventEmitter::addRegisterBreakpoint(const BreakpointInfo& breakpoint)
{
    if (breakpoint.rscId == 0xFFFFFFFFFFFFFFFFull)
        throw NerioInternalError("Tried to set a register breakpoint with an invalid rscId");
    if (breakpoint.rwMode != "rw" && breakpoint.rwMode != "r" && breakpoint.rwMode != "w")
        throw NerioInternalError("Invalid read/write mode for a register breakpoint");
    registerBreakpoints.push_back(breakpoint);
}

void NerioRegisterEventEmitter::removeRegisterBreakpoint(uint64_t bptId)
{
    auto found = std::find_if(registerBreakpoints.begin(), registerBreakpoints.end(),
                              [bptId](const BreakpointInfo& breakpoint) { return breakpoint.bptId == bptId; });
    if (found != registerBreakpoints.end())
        registerBreakpoints.erase(found);
}

std::vector<uint64_t> NerioRegisterEventEmitter::packString(const std::string& text)
{
    std::vector<uint64_t> words(1 + (text.size() + 7) / 8, 0);
    packStringInto(text, words.data());
    return words;
}

void NerioRegisterEventEmitter::packStringInto(const std::string& text, uint64_t* buffer)
{
    const size_t words = (text.size() + 7) / 8;
    buffer[0] = text.size();
    for (size_t i = 0; i < words; ++i)
        buffer[1 + i] = 0;
    for (size_t i = 0; i < text.size(); ++i)
        buffer[1 + i / 8] |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * (i % 8));
}

} // namespace r0main
} // namespace nerio
