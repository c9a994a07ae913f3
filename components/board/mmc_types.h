#pragma once
// The card protocol's command number and command response. The command and
// response tables come with the MMC card.

#include <cstdint>

enum mmc_cmd_t : uint32_t {};
enum mmc_resp_t : uint32_t {};
