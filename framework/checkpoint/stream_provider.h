#pragma once
// The named checkpoint streams that the environment supplies when it asks a
// component to save or restore. How names map to storage is the
// environment's business.

#include "framework/ca_interface.h"

#include <cstdint>

namespace cp {

class StreamProvider : public eslapi::CAInterface {
public:
    // Mode 0 reads, 1 writes. Answers a handle, or -1 when the stream
    // cannot be opened.
    virtual int32_t open(const char* name, int32_t mode) = 0;
    virtual void close(int32_t handle) = 0;
    // Bytes read (at most `count`), 0 at the end, -1 on failure.
    virtual int32_t read(int32_t handle, void* buffer, uint32_t count) = 0;
    // Bytes written (at most `count`), -1 on failure.
    virtual int32_t write(int32_t handle, const void* buffer, uint32_t count) = 0;
};

} // namespace cp
