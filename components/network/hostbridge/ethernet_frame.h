#pragma once
// One ethernet frame as it crosses the virtual ethernet link: a view over
// bytes the sender owns, valid only for the call that carries it. The
// address, type and check-sequence pointers are computed, never checked;
// receivers use data and length only.

#include <cstdint>

class EthernetFrame {
public:
    EthernetFrame(uint8_t* bytes, int32_t frameLength)
        : data(bytes), length(frameLength), destination(bytes), source(bytes + 6), type(bytes + 12),
          fcs(bytes + frameLength - 4)
    {
    }

    // The frame is for `address` or is a broadcast; a multicast frame is not.
    bool matchesDestination(const uint8_t address[6]) const;

    uint8_t* data;
    int32_t length;
    uint8_t* destination;
    uint8_t* source;
    uint8_t* type;
    uint8_t* fcs;
};
