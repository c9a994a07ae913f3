#pragma once
// The controller's default station address: the fixed prefix 00:02:f7:ef
// and the last two octets of the host's first adapter, or 00 02 when the
// host has none.

#include <cstdint>

void defaultMacAddress(uint8_t mac[6]);
