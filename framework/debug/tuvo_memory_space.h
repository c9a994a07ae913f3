#pragma once
// One memory space of a debug object, with its blocks in order of creation.

#include "framework/debug/tuvo_memory_block.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ke {

struct TUVOMemorySpace {
    std::string name;
    std::string description;
    uint32_t id = 0; // the key of TUVOBase::AddMemoryBlock
    uint32_t bitsPerUnit = 8;
    uint64_t maxAddress = 0;
    int8_t spaceByte = 0;
    std::vector<TUVOMemoryBlock> blocks;
    uint8_t bptTrigger1Flag = 0; // set by nothing: memory breakpoints refuse trigger bits 1 and 2
    uint8_t bptTrigger2Flag = 0;
    uint8_t spaceFlagA = 0;
    uint8_t spaceFlagB = 0;
    uint32_t spaceWordA = 0;
    uint32_t spaceWordB = 0;
};

} // namespace ke
