#pragma once
// The card protocol's command number (the 6-bit command index, 0 to 63)
// and the kind of answer a card gives to a command.

#include <cstdint>

enum mmc_cmd_t : uint32_t {};

enum mmc_resp_t : uint32_t {
    MMC_RESP_NONE = 0,    // no response
    MMC_RESP_SHORT = 32,  // one 32-bit word
    MMC_RESP_LONG = 128,  // four 32-bit words, word 0 = bits 127:96
    MMC_RESP_ERROR = 255, // refused, no response
};
