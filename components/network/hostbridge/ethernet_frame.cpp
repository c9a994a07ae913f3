/*
 * Decides in one pass over a frame's first six bytes whether it is addressed here; length is not
 * checked.
 */
#include "components/network/hostbridge/ethernet_frame.h"

bool EthernetFrame::matchesDestination(const uint8_t address[6]) const
{
    bool own = true;
    bool broadcast = true;
    for (int i = 0; i < 6; ++i) {
        own = own && destination[i] == address[i];
        broadcast = broadcast && destination[i] == 0xFF;
    }
    return own || broadcast;
}
