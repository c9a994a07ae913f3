// Memory spaces, blocks and memory access of TUVOBase.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_mem_read_runnable.h"
#include "framework/debug/tuvo_mem_write_runnable.h"
#include "framework/tuvo_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ke {

namespace {

// The checks shared by reads and writes; on success `block` and
// `unitsPerAccess` describe the access.
struct AccessPlan {
    const TUVOMemorySpace* space = nullptr;
    uint32_t blockIndex = 0;
    // Points into the space's vector of blocks, so no block may be added to that space while the
    // plan is in use.
    const TUVOMemoryBlock* block = nullptr;
    uint32_t bytesPerUnit = 0;
    // How many memory units one access covers: 4 for a 4-byte access to a space with 8-bit units.
    uint32_t unitsPerAccess = 0;
};

void storeUnit(uint8_t* at, uint64_t word, uint32_t bytesPerUnit)
{
    // Lowest byte first whatever the host's order: 0x1234 in 2 bytes becomes 34 12. For other
    // sizes nothing is written and the buffer keeps its contents.
    if (bytesPerUnit == 1 || bytesPerUnit == 2 || bytesPerUnit == 4 || bytesPerUnit == 8) {
        for (uint32_t b = 0; b < bytesPerUnit; ++b)
            at[b] = static_cast<uint8_t>(word >> (8 * b));
    }
}

uint64_t loadUnit(const uint8_t* at, uint32_t bytesPerUnit)
{
    uint64_t word = 0;
    if (bytesPerUnit == 1 || bytesPerUnit == 2 || bytesPerUnit == 4 || bytesPerUnit == 8) {
        // The byte is widened before the shift, since bytes 4 to 7 would be shifted out of a
        // 32-bit value. Reverses storeUnit: 34 12 gives 0x1234.
        for (uint32_t b = 0; b < bytesPerUnit; ++b)
            word |= uint64_t(at[b]) << (8 * b);
    }
    return word;
}

// One word per unit of an access: on the stack for single units.
class UnitWords {
public:
    // This initializer resizes heap_, so heap_ must be declared before data_ to be built by then.
    // A copy of the object would still point into the original, so it has to stay where it was
    // made.
    explicit UnitWords(uint32_t count) : data_(count > 1 ? (heap_.resize(count), heap_.data()) : &single_) {}
    uint64_t* data() { return data_; }

private:
    uint64_t single_ = 0;
    std::vector<uint64_t> heap_;
    uint64_t* data_;
};

} // namespace

void TUVOBase::AddMemorySpace(const char* name, const char* description, uint32_t id, uint32_t bitsPerUnit,
                              uint64_t maxAddress, int8_t spaceByte, uint8_t spaceFlagA, uint8_t spaceFlagB,
                              uint32_t spaceWordA, uint32_t spaceWordB)
{
    // Ids must be unique. The first space keeps the id, and the second is reported on stderr and
    // dropped.
    if (memorySpaceIds.count(id) != 0) {
        std::fprintf(stderr, "TUVOBase::AddMemorySpace(): a memory space with id %d already exists\n",
                     static_cast<int>(id));
        return;
    }
    // The size before the push is the new space's position. Debuggers address spaces by this
    // position and not by id: a first space with id 7 is memory space 0.
    memorySpaceIds[id] = static_cast<uint32_t>(memorySpaces.size());
    TUVOMemorySpace space;
    // A std::string must not be built from a null pointer, so missing texts become empty ones.
    space.name = name != nullptr ? name : "";
    space.description = description != nullptr ? description : "";
    space.id = id;
    space.bitsPerUnit = bitsPerUnit;
    space.maxAddress = maxAddress;
    space.spaceByte = spaceByte;
    space.spaceFlagA = spaceFlagA;
    space.spaceFlagB = spaceFlagB;
    space.spaceWordA = spaceWordA;
    space.spaceWordB = spaceWordB;
    memorySpaces.push_back(std::move(space));
}

TUVOMemoryBlock* TUVOBase::AddMemoryBlock(uint32_t spaceId, const char* name, const char* description,
                                          uint16_t blockTag, uint64_t startAddress, uint64_t size, uint32_t blockWord,
                                          uint32_t access, const uint32_t (&supportedCounts)[32], uint64_t userValue,
                                          uint8_t blockFlagA, uint8_t blockFlagB)
{
    // Takes the id given to AddMemorySpace, not the position, so the space has to be added before
    // its blocks.
    auto position = memorySpaceIds.find(spaceId);
    if (position == memorySpaceIds.end())
        return nullptr;
    TUVOMemoryBlock block;
    block.name = name != nullptr ? name : "";
    block.description = description != nullptr ? description : "";
    block.blockTag = blockTag;
    block.startAddress = startAddress;
    block.size = size;
    block.blockWord = blockWord;
    block.access = access;
    std::copy(std::begin(supportedCounts), std::end(supportedCounts), block.supportedCounts);
    block.userValue = userValue;
    block.blockFlagA = blockFlagA;
    block.blockFlagB = blockFlagB;
    std::vector<TUVOMemoryBlock>& blocks = memorySpaces[position->second].blocks;
    blocks.push_back(std::move(block));
    // The pointer is good only until the next block is added to the same space, which may move the
    // vector. The caller should finish setting up the block, such as binding its handlers, before
    // that.
    return &blocks.back();
}

uint32_t TUVOBase::findMemoryBlock(uint32_t memorySpace, uint64_t address) const
{
    // Checks the position itself, because the read and write paths call this before planAccess has
    // looked at it.
    if (memorySpace >= memorySpaces.size())
        return 0xFFFFFFFF;
    const std::vector<TUVOMemoryBlock>& blocks = memorySpaces[memorySpace].blocks;
    // Blocks are tried in the order they were added, so where two overlap the earlier one gets the
    // access.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].contains(address))
            return static_cast<uint32_t>(i);
    return 0xFFFFFFFF;
}

eslapi::TUVOReturn_t TUVOBase::TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVOMemorySpaceInfo_t* spaces)
{
    if (actualCount == nullptr || spaces == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    // Has to come before the spaces are counted and copied, as does the same call in
    // TUVOMemGetBlocks.
    prepareQuery();
    uint32_t d = 0;
    // Own spaces come first. With 2 of them, start 1 and 4 desired, one record is filled and d is
    // 1; mergedSpaces is then given d and returns the final count. The 64-bit sum keeps a large
    // start from wrapping.
    for (; d < desiredCount && uint64_t(startIndex) + d < memorySpaces.size(); ++d) {
        const uint32_t p = startIndex + d;
        const TUVOMemorySpace& space = memorySpaces[p];
        eslapi::TUVOMemorySpaceInfo_t& info = spaces[d];
        // Clears the record first, so no old bytes of the caller's buffer are left in fields that
        // are not set below.
        std::memset(&info, 0, sizeof info);
        copyTUVOText(info.name, sizeof info.name, space.name);
        copyTUVOText(info.description, sizeof info.description, space.description);
        // The position, which is what the other memory calls expect as memorySpace; the id from
        // AddMemorySpace is not shown to debuggers.
        info.memSpaceId = p;
        info.bitsPerUnit = space.bitsPerUnit;
        info.maxAddress = space.maxAddress;
        info.blockCount = static_cast<uint32_t>(space.blocks.size());
        info.spaceByte = space.spaceByte;
        info.spaceWordA = space.spaceWordA;
        info.spaceWordB = space.spaceWordB;
        info.spaceFlagA = space.spaceFlagA;
        info.spaceFlagB = space.spaceFlagB;
    }
    *actualCount = mergedSpaces(startIndex, desiredCount, d, spaces);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                                uint32_t* actualCount, eslapi::TUVOMemoryBlockInfo_t* blocks)
{
    if (actualCount == nullptr || blocks == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    prepareQuery();
    // A merged space belongs to a child: its number is replaced by the child's own and the child
    // gives the whole answer. This has to come before the range check below, which knows only the
    // own spaces.
    if (const Link* link = mergedSpace(memorySpace))
        return link->childInterface->TUVOMemGetBlocks(link->childIndex, startIndex, desiredCount, actualCount,
                                                      blocks);
    // An unknown space is not an error here: the caller gets OK and a count of 0.
    if (memorySpace >= memorySpaces.size())
        return eslapi::TUVO_STATUS_OK;
    const std::vector<TUVOMemoryBlock>& own = memorySpaces[memorySpace].blocks;
    uint32_t d = 0;
    for (; d < desiredCount && uint64_t(startIndex) + d < own.size(); ++d) {
        const uint32_t index = startIndex + d;
        const TUVOMemoryBlock& block = own[index];
        eslapi::TUVOMemoryBlockInfo_t& info = blocks[d];
        std::memset(&info, 0, sizeof info);
        copyTUVOText(info.name, sizeof info.name, block.name);
        copyTUVOText(info.description, sizeof info.description, block.description);
        info.blockId = static_cast<uint16_t>(index);
        info.blockTag = block.blockTag;
        info.startAddress = block.startAddress;
        // The last address inside the block: start 0x1000 and size 0x100 give 0x10FF. The access
        // loops below use blockEnd, which is one higher.
        info.endAddress = block.startAddress + block.size - 1;
        info.blockWord = block.blockWord;
        info.access = block.access;
        std::copy(std::begin(block.supportedCounts), std::end(block.supportedCounts), info.supportedCounts);
        info.blockFlagA = block.blockFlagA;
        info.blockFlagB = block.blockFlagB;
    }
    *actualCount = d;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOMemWrite(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                            uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                            uint8_t doSideEffects)
{
    if (!proxyingOK()) {
        const eslapi::TUVOCompleteAddress_t address = startAddress;
        return MemWriteImpl(address, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    }
    // The result is read from this stack object right after runRunnable, so the access must be
    // over by then. The caller's data and count are handed over as pointers and have to stay valid
    // until that point.
    TUVOMemWriteRunnable work(this, startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

eslapi::TUVOReturn_t TUVOBase::TUVOMemRead(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                           uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                           uint8_t doSideEffects)
{
    // Without proxying the read runs directly on the calling thread, through the same MemReadImpl
    // and so with the same checks.
    if (!proxyingOK()) {
        const eslapi::TUVOCompleteAddress_t address = startAddress;
        return MemReadImpl(address, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    }
    TUVOMemReadRunnable work(this, startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

namespace {

// Step 1 of an access, the same for reads and writes: the arguments
// themselves. OK with `nothingToDo` set when no unit is asked for.
eslapi::TUVOReturn_t checkAccessArguments(const void* data, uint32_t* actualCount, uint8_t doSideEffects,
                                          uint32_t unitCount, uint32_t unitSizeInBytes, bool& nothingToDo)
{
    nothingToDo = false;
    if (data == nullptr || actualCount == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    // The count was set to 0 just before, so from here on a refused access reports no units done.
    if (doSideEffects > 1)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    // Tested before the unit size, so asking for no units succeeds even with a unit size of 0.
    if (unitCount == 0) {
        nothingToDo = true;
        return eslapi::TUVO_STATUS_OK;
    }
    if (unitSizeInBytes == 0)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    return eslapi::TUVO_STATUS_OK;
}

// Steps 2..5 of an access: the space, the unit size, the block and the
// number of units per access. 0 when the access may go on.
eslapi::TUVOReturn_t planAccess(const std::vector<TUVOMemorySpace>& spaces, uint32_t memorySpace,
                                uint32_t unitSizeInBytes, uint32_t blockIndex, AccessPlan& plan)
{
    // The space is a position in the vector and must be checked before it is used as an index.
    if (memorySpace >= spaces.size())
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    plan.space = &spaces[memorySpace];
    // Rounded up to whole bytes: a 12-bit unit takes (12 + 7) / 8 = 2 bytes in the buffer.
    plan.bytesPerUnit = (plan.space->bitsPerUnit + 7) / 8;
    // The test for 0 comes first because the remainder would otherwise divide by it. With 2-byte
    // units an access of 6 bytes is 3 units; one of 5 bytes is refused.
    if (plan.bytesPerUnit == 0 || unitSizeInBytes < plan.bytesPerUnit || unitSizeInBytes % plan.bytesPerUnit != 0)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    plan.unitsPerAccess = unitSizeInBytes / plan.bytesPerUnit;
    // No block holds the address. This has to be caught before the number is used as an index.
    if (blockIndex == 0xFFFFFFFF)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    plan.blockIndex = blockIndex;
    plan.block = &plan.space->blocks[blockIndex];
    const uint32_t* counts = plan.block->supportedCounts;
    // Single units are always allowed. A larger access must be listed by the block: 4 bytes on
    // 8-bit units need a 4 among the 32 counts.
    if (plan.unitsPerAccess != 1 && std::find(counts, counts + 32, plan.unitsPerAccess) == counts + 32)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    return eslapi::TUVO_STATUS_OK;
}

} // namespace

eslapi::TUVOReturn_t TUVOBase::MemReadImpl(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                           uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                           uint8_t doSideEffects)
{
    bool nothingToDo = false;
    const eslapi::TUVOReturn_t arguments =
        checkAccessArguments(data, actualCount, doSideEffects, unitCount, unitSizeInBytes, nothingToDo);
    // A request for no units ends here with OK, before the space or the block is looked at.
    if (arguments != eslapi::TUVO_STATUS_OK || nothingToDo)
        return arguments;
    if (const Link* link = mergedSpace(startAddress.memorySpace)) {
        // Works on a copy, since the caller's address is const and only the space number differs
        // in the child. The child plans the access with its own spaces and blocks.
        eslapi::TUVOCompleteAddress_t there = startAddress;
        there.memorySpace = link->childIndex;
        return link->childInterface->TUVOMemRead(there, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    }
    const uint64_t address = startAddress.address;
    AccessPlan plan;
    const eslapi::TUVOReturn_t checked =
        planAccess(memorySpaces, startAddress.memorySpace, unitSizeInBytes,
                   findMemoryBlock(startAddress.memorySpace, address), plan);
    if (checked != eslapi::TUVO_STATUS_OK)
        return checked;
    const TUVOMemoryBlock& block = *plan.block;
    // The access right is tested before the handlers, so a write-only block answers with a refusal
    // even if it has no read handler.
    if (block.access != TUVOMemoryBlock::READ_ONLY && block.access != TUVOMemoryBlock::READ_WRITE)
        return eslapi::TUVO_STATUS_ACCESS_REFUSED;
    if (!block.readUnits.isBound() && !block.readBuffer.isBound())
        return eslapi::TUVO_STATUS_GENERAL_ERROR;

    const uint64_t blockEnd = block.startAddress + block.size; // one past the last address
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_OK;
    // If both handlers are bound, readUnits is used and readBuffer is not called.
    if (block.readUnits.isBound()) {
        const TUVOMemoryAccess access = {plan.unitsPerAccess, plan.bytesPerUnit, block.userValue};
        UnitWords words(plan.unitsPerAccess);
        for (uint32_t i = 0; i < unitCount; ++i) {
            // Addresses count memory units, not bytes: from 0x100 with 4 units per access, the
            // third access is at 0x108. The product is made in 64 bits so that long reads do not
            // wrap.
            const uint64_t at = address + uint64_t(i) * plan.unitsPerAccess;
            // Reaching the end of the block stops the read with OK and a short count, so callers
            // must look at *actualCount. A write cut short in this way is an error instead.
            if (at >= blockEnd)
                break;
            // The words are used again for each access; clearing them keeps values of the previous
            // one out of units that the handler does not set.
            std::fill(words.data(), words.data() + plan.unitsPerAccess, 0);
            result = AccessFuncResultToTuvoStatus(
                block.readUnits.call(0, plan.space->id, plan.blockIndex, at - block.startAddress,
                                     plan.unitsPerAccess, words.data(), doSideEffects != 0, &access));
            // The words are stored even if the handler reported an error, but that access is not
            // counted. Only the first *actualCount accesses in the buffer are valid.
            uint8_t* unit = data + std::size_t(i) * unitSizeInBytes;
            for (uint32_t k = 0; k < plan.unitsPerAccess; ++k)
                storeUnit(unit + std::size_t(k) * plan.bytesPerUnit, words.data()[k], plan.bytesPerUnit);
            if (result != eslapi::TUVO_STATUS_OK)
                break;
            ++*actualCount;
        }
        return result;
    }
    for (uint32_t i = 0; i < unitCount; ++i) {
        const uint64_t at = address + uint64_t(i) * plan.unitsPerAccess;
        if (at >= blockEnd)
            break;
        // This handler fills the caller's bytes itself, so no words are converted and the byte
        // order is its own matter. It gets the offset within the block and the block's start
        // separately.
        const uint32_t r = block.readBuffer.call(0, block.userValue, static_cast<uint32_t>(at - block.startAddress),
                                                 block.startAddress, data + std::size_t(i) * unitSizeInBytes,
                                                 unitSizeInBytes, doSideEffects != 0);
        // Returned as the status without translation, unlike the result of readUnits. The count
        // keeps the accesses that succeeded before.
        if (r != 0)
            return r;
        ++*actualCount;
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::MemWriteImpl(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                            uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                            uint8_t doSideEffects)
{
    bool nothingToDo = false;
    const eslapi::TUVOReturn_t arguments =
        checkAccessArguments(data, actualCount, doSideEffects, unitCount, unitSizeInBytes, nothingToDo);
    if (arguments != eslapi::TUVO_STATUS_OK || nothingToDo)
        return arguments;
    // The child does the whole write, so the refresh at the end of this method is not raised for a
    // merged space.
    if (const Link* link = mergedSpace(startAddress.memorySpace)) {
        eslapi::TUVOCompleteAddress_t there = startAddress;
        there.memorySpace = link->childIndex;
        return link->childInterface->TUVOMemWrite(there, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    }
    const uint64_t address = startAddress.address;
    AccessPlan plan;
    const eslapi::TUVOReturn_t checked =
        planAccess(memorySpaces, startAddress.memorySpace, unitSizeInBytes,
                   findMemoryBlock(startAddress.memorySpace, address), plan);
    if (checked != eslapi::TUVO_STATUS_OK)
        return checked;
    const TUVOMemoryBlock& block = *plan.block;
    // The mirror of the read check: a read-only block refuses here, before its handlers are
    // considered.
    if (block.access != TUVOMemoryBlock::WRITE_ONLY && block.access != TUVOMemoryBlock::READ_WRITE)
        return eslapi::TUVO_STATUS_ACCESS_REFUSED;
    if (!block.writeUnits.isBound() && !block.writeBuffer.isBound())
        return eslapi::TUVO_STATUS_GENERAL_ERROR;

    const uint64_t blockEnd = block.startAddress + block.size;
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_OK;
    if (block.writeUnits.isBound()) {
        const TUVOMemoryAccess access = {plan.unitsPerAccess, plan.bytesPerUnit, block.userValue};
        UnitWords words(plan.unitsPerAccess);
        for (uint32_t i = 0; i < unitCount; ++i) {
            const uint64_t at = address + uint64_t(i) * plan.unitsPerAccess;
            if (at >= blockEnd)
                break;
            const uint8_t* unit = data + std::size_t(i) * unitSizeInBytes;
            // Turns the caller's bytes into one word per unit before the handler is called. All
            // words are set anew each time, so they need no clearing as in the read.
            for (uint32_t k = 0; k < plan.unitsPerAccess; ++k)
                words.data()[k] = loadUnit(unit + std::size_t(k) * plan.bytesPerUnit, plan.bytesPerUnit);
            result = AccessFuncResultToTuvoStatus(
                block.writeUnits.call(0, plan.space->id, plan.blockIndex, at - block.startAddress,
                                      plan.unitsPerAccess, words.data(), doSideEffects != 0, &access));
            // Stops at the first failure. Earlier accesses stay written and are counted; the
            // failed one is not.
            if (result != eslapi::TUVO_STATUS_OK)
                break;
            ++*actualCount;
        }
    } else {
        for (uint32_t i = 0; i < unitCount; ++i) {
            const uint64_t at = address + uint64_t(i) * plan.unitsPerAccess;
            if (at >= blockEnd)
                break;
            const uint32_t r = block.writeBuffer.call(
                0, block.userValue, static_cast<uint32_t>(at - block.startAddress), block.startAddress,
                data + std::size_t(i) * unitSizeInBytes, unitSizeInBytes, doSideEffects != 0);
            if (r != 0) {
                // Kept and not returned at once, so both kinds of handler share the checks below.
                result = r;
                break;
            }
            ++*actualCount;
        }
    }
    if (result != eslapi::TUVO_STATUS_OK)
        return result;
    // The write ran past the end of the block. With 8 accesses asked for and room for 5, those 5
    // are written and counted, yet the result is an error and no refresh is sent.
    if (*actualCount != unitCount)
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    // Sent once, after the complete write, so that other debuggers can show the new contents. It
    // goes straight to the listeners, without the mode test and the guard of tuvoRefresh.
    callbackObj.refresh(1);
    return eslapi::TUVO_STATUS_OK;
}

} // namespace ke
