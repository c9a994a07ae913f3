#pragma once
// The two trace sources of the metadata store, fired whenever tags (one
// 4-bit tag per 16-byte granule, one byte each) are read or written. One
// holder contains both, the read source first; it is made and destroyed
// as a whole.

#include "framework/trace/size_and_pointer.h"
#include "framework/trace/trace_source_t.h"

#include <cstdint>

namespace pv {

class MetaData {
public:
    typedef trace_source_t<void (*)(uint64_t, uint64_t, uint64_t, ke::size_and_pointer<256>)> Source;

    // Fires (address, offset in the master's storage, size in bytes, at
    // most 256 tag bytes) when the source is active or bypassed; answers
    // whether it was.
    static bool fire(Source& source, uint64_t address, const uint8_t* tags, uint64_t offset, uint64_t size,
                     uint32_t tagCount);

    class read_metadata_trace_t : public Source {
    public:
        void declareFields() override;
        bool fire(uint64_t address, const uint8_t* tags, uint64_t offset, uint64_t size, uint32_t tagCount)
        {
            return MetaData::fire(*this, address, tags, offset, size, tagCount);
        }
    };

    class write_metadata_trace_t : public Source {
    public:
        void declareFields() override;
        bool fire(uint64_t address, const uint8_t* tags, uint64_t offset, uint64_t size, uint32_t tagCount)
        {
            return MetaData::fire(*this, address, tags, offset, size, tagCount);
        }
    };

    read_metadata_trace_t readTrace;
    write_metadata_trace_t writeTrace;
};

} // namespace pv
