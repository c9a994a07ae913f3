// The receiver of Nerio messages: function decoders, pending-request sets
// and the environment's own receivers all take messages through it.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioInterface {
public:
    // One complete U64JSON message; its length is in its header word.
    virtual void nerioHandleMessage(const uint64_t* message) = 0;
    virtual ~NerioInterface() = default;
};

} // namespace r0main
} // namespace nerio
