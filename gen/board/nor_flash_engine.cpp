/*
 * Emulates a NOR flash command set over storage reached through a host object. Writes pass through
 * commandWrite, where the low byte of editState_, the current command, decides whether a value is
 * a lock byte, program data, a buffered-write count or a new command. Reads pass through modeRead,
 * where the same byte selects array data, status, or identifier and query entries. Blocks are
 * mapped as memory for reads until a command switches one to device access; the next array read
 * handled here switches it back. init sets the size, locks and mapping that the rest relies on.
 */
#include "gen/board/nor_flash_engine.h"

#include "components/board/flash_loader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace IoT_Velmora_NMS {

using RM = NorFlashEngine::ReadMode;
using FX = NorFlashEngine::Effect;
using SR = NorFlashEngine::StatusRouting;

// Looked up by the low byte of a command or edit state. A row tells both what the command does on
// arrival and how later reads answer while it is the edit state; the last column becomes
// readStatus_ in setEditState.
const NorFlashEngine::Command NorFlashEngine::commands[11] = {
    {0x10, "NOR_FLASH_PROGRAM_COMMAND", FX::None, RM::DeadDead, SR::Clear},
    {0x20, "NOR_FLASH_BLOCK_ERASE", FX::EraseSetup, RM::DeadDead, SR::Clear},
    {0x40, "NOR_FLASH_BYTE_WORD_PROGRAM", FX::None, RM::DeadDead, SR::Clear},
    {0x50, "NOR_FLASH_CLEAR_STATUS", FX::ClearStatus, RM::DeadDead, SR::Clear},
    {0x60, "NOR_FLASH_BLOCK_LOCK", FX::None, RM::DeadDead, SR::Clear},
    {0x70, "NOR_FLASH_READ_STATUS", FX::None, RM::Status, SR::Set},
    {0x90, "NOR_FLASH_ID_MODE", FX::None, RM::Identifier, SR::Set},
    {0x98, "NOR_FLASH_CFI_QUERY_COMMAND", FX::None, RM::Query, SR::Set},
    {0xD0, "NOR_FLASH_PROGRAM_VERIFY", FX::None, RM::Status, SR::Set},
    {0xE8, "NOR_FLASH_BLOCK_WRITE_MODE", FX::BufferedSetup, RM::Status, SR::Clear},
    {0xFF, "NOR_FLASH_READ_ARRAY", FX::None, RM::Array, SR::Clear},
};

namespace {

// Identifier codes (0x00-0x0f) and the query structure (0x10-0x3f); init
// overwrites the size-dependent entries.
const uint8_t builtInQuery[64] = {
    0x89, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x51, 0x52, 0x59, 0x01, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x27, 0x36, 0x00, 0x00, 0x07,
    0x07, 0x0a, 0x00, 0x04, 0x04, 0x04, 0x00, 0x18, 0x02, 0x00, 0x05, 0x00, 0x01, 0x7f, 0x00, 0x00,
    0x02, 0x50, 0x52, 0x49, 0x31, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x50, 0x00,
};

// Indexed by the lock numbers that lockSecondCycle stores: 0 unlocked, 1 locked, 2 locked down.
const char* const lockStateNames[] = {"unlocked", "locked", "locked down"};

const char* lockStateName(uint32_t state) { return state < 3 ? lockStateNames[state] : "invalid"; }

// Counts halvings until the value is 1 or less, so 10 gives 3 and 8 also gives 3; 0 gives 0, as 1
// does.
uint32_t floorLog2(uint64_t value)
{
    uint32_t n = 0;
    while (value > 1) {
        value >>= 1;
        ++n;
    }
    return n;
}

// Assembles the value byte by byte, so neither the byte order of the running machine nor the
// alignment of p matters: bytes 0x34, 0x12 give 0x1234. The width must not exceed 8, or the shift
// would reach 64 bits.
uint64_t loadLittle(const uint8_t* p, uint32_t width)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= uint64_t(p[i]) << (8 * i);
    return value;
}

void storeLittle(uint8_t* p, uint32_t width, uint64_t value)
{
    for (uint32_t i = 0; i < width; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

// Width 2 gives 0xffff. Width 8 has its own case because shifting a 64-bit value by 64 is
// undefined.
uint64_t widthMask(uint32_t width) { return width >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * width)) - 1; }

} // namespace

// The value of an enumerator is its index in messageRows, so a new message goes at the same
// position in both, and the arguments given to say must match that row's format in number and
// type.
enum class NorFlashEngine::Msg : int {
    SizeNotBlocks,
    Trapped,
    UnalignedRead,
    UnalignedWrite,
    UnknownReadMode,
    UnknownState,
    LockedWrite,
    UnknownLockState,
    LockedDown,
    Reset,
    Overrun,
    WideRead,
    WideWrite,
    BlockWriteDone,
    Init,
    Erase,
    GenericWrite,
    SingleWrite,
    ClearBits,
    LockCycle,
    LockChange,
    ReadTrace,
    DataTrace,
    WriteTrace,
};

namespace {

struct MessageRow {
    uint32_t level; // least `diagnostics` level that writes it
    NorFlashHost::Severity severity;
    const char* format;
};

// In the order of NorFlashEngine::Msg.
const MessageRow messageRows[] = {
    {0, NorFlashHost::Fatal, ": size of flash device (0x%llx bytes) must be a whole number of 0x%llx-byte blocks"},
    {0, NorFlashHost::Warning, ": write to flash-memory-used-as-ROM trapped"},
    {1, NorFlashHost::Warning, ": unaligned read - aborting"},
    {1, NorFlashHost::Warning, ": unaligned write - aborting"},
    {1, NorFlashHost::Warning, ": in unknown read mode %u(0x%x): returning 0xdeaddead"},
    {1, NorFlashHost::Warning, ": write has set state machine to an unknown state %x"},
    {1, NorFlashHost::Warning, ": attempt to write to locked block at %llx"},
    {1, NorFlashHost::Warning, ": attempt to set unknown state 0x%x"},
    {1, NorFlashHost::Warning, ": attempt to change state of locked-down block at 0x%llx"},
    {1, NorFlashHost::Info, ": reset"},
    {1, NorFlashHost::Info, ": block write overrun; setting edit_state to NOR_FLASH_PROGRAM_VERIFY"},
    {2, NorFlashHost::Warning, ": ignoring read of >64 bits"},
    {2, NorFlashHost::Warning, ": ignoring write of >64 bits"},
    {2, NorFlashHost::Info, ": block write done; setting edit_state to NOR_FLASH_PROGRAM_VERIFY"},
    {3, NorFlashHost::Info, ": init"},
    {3, NorFlashHost::Info, ": ERASE"},
    {3, NorFlashHost::Info, ": generic write: setting edit_state to 0x%x (%s)"},
    {3, NorFlashHost::Info, ": single width-%u write of %x to %llxdone; setting edit_state to NOR_FLASH_PROGRAM_VERIFY"},
    {3, NorFlashHost::Info, ": flash write tries to set bits which are already clear: 'overwriting' 0x%llx with 0x%x"},
    {3, NorFlashHost::Info, ": second cycle of lock command; instruction is %s (0x%x)"},
    {3, NorFlashHost::Info, ": changing state of block at 0x%llx to %s"},
    {4, NorFlashHost::Info, ": READ: address 0x%llx with edit_state=%s (0x%x)"},
    {4, NorFlashHost::Info, ": data = 0x%x"},
    {4, NorFlashHost::Info, ": WRITE: (0x%x) to address = 0x%llx with edit_state= %s (0x%x)"},
};

} // namespace

NorFlashEngine::NorFlashEngine(NorFlashHost& host, const NorFlashSettings& settings)
    : host_(host), settings_(settings)
{
    std::memcpy(query_, builtInQuery, sizeof query_);
}

const NorFlashEngine::Command* NorFlashEngine::findCommand(uint8_t code)
{
    for (const Command& command : commands)
        if (command.code == code)
            return &command;
    return nullptr;
}

// Only the low byte is looked up, so 0x00d000d0 is named like 0xD0, NOR_FLASH_PROGRAM_VERIFY. The
// fallback text shows all 32 bits and needs 27 bytes with its terminator, within the 40 here.
std::string NorFlashEngine::editStateName(uint32_t editState)
{
    if (const Command* command = findCommand(uint8_t(editState)))
        return command->name;
    char text[40];
    std::snprintf(text, sizeof text, "Unknown command 0x%08x", editState);
    return text;
}

void NorFlashEngine::say(Msg id, ...)
{
    const MessageRow& row = messageRows[static_cast<int>(id)];
    // Tested before formatting, so a suppressed message costs no vsnprintf; rows of level 0 pass
    // at every setting. Longer texts are cut to 255 characters.
    if (settings_.diagnostics < row.level)
        return;
    char text[256];
    va_list args;
    va_start(args, id);
    std::vsnprintf(text, sizeof text, row.format, args);
    va_end(args);
    host_.message(row.severity, text);
}

void NorFlashEngine::init()
{
    say(Msg::Init);
    deviceSize_ = settings_.size;
    if (settings_.size % blockSize != 0)
        say(Msg::SizeNotBlocks, (unsigned long long)settings_.size, (unsigned long long)blockSize);
    blockCount_ = uint32_t(settings_.size >> blockShift);
    // With model_blocklock each block starts locked, so software must send 0x60 and then 0xD0 to a
    // block before it can program it.
    locks_.assign(blockCount_, settings_.model_blocklock ? 1u : 0u);
    // A number that no block of the device has, so no block counts as current before the first
    // command.
    currentBlock_ = 0xffffffff;
    editState_ = 0x00ff00ff;
    bufferPhase_ = 0;
    blockSwitched_ = false;
    readStatus_ = false;
    host_.setFillPattern(fillWord0, fillWord1);
    // Writes must reach the state machine and are therefore device accesses over the whole array;
    // reads can use the storage directly as long as no command is in progress.
    host_.setAccess(0, settings_.size, pv::ACCESSTYPE_WRITE, pv::ACCESSMODE_DEVICE);
    host_.setAccess(0, settings_.size, pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
    // Loaded afresh because identifier reads put a block's lock state into entry 2; the
    // size-dependent entries are then filled in again below.
    std::memcpy(query_, builtInQuery, sizeof query_);
    const uint32_t perDevice = uint32_t(blockSize / 2);
    // The block count less one, low byte first: 256 blocks store 0xff and 0x00.
    query_[0x2d] = uint8_t(blockCount_ - 1);
    query_[0x2e] = uint8_t((blockCount_ - 1) >> 8);
    // Half a block in units of 256 bytes, low byte first: 0x20000 would be stored as 0x00 and
    // 0x02.
    query_[0x2f] = uint8_t(perDevice >> 8);
    query_[0x30] = uint8_t(perDevice >> 16);
    // One device holds half the size; a size that is not a power of two is
    // rounded down so the entry never claims more than the array holds.
    query_[0x27] = uint8_t(floorLog2(settings_.size) - 1);
    status_ = 0x80;
}

// A reset is a complete init: locks return to their starting state and an unfinished buffered
// write is dropped.
void NorFlashEngine::reset()
{
    say(Msg::Reset);
    init();
}

// Fills the array piece by piece, since the host may offer storage in several stretches, each
// ending at the device address put in end. Returns the bytes loaded, 0 for a null loader; a short
// read counts as the end of the file.
uint32_t NorFlashEngine::loadFlashFile(FlashLoader* loader)
{
    uint64_t offset = 0;
    while (loader != nullptr && offset < deviceSize_) {
        uint64_t end = 0;
        uint8_t* p = host_.getWriteStorage(offset, &end);
        if (p == nullptr || end <= offset)
            break;
        // The last stretch may run past the device, so it is cut at deviceSize_; the test above
        // has made sure that end lies beyond offset, so the difference is not negative.
        const uint32_t wanted = uint32_t(std::min(end, deviceSize_) - offset);
        const uint32_t n = loader->readData(p, wanted);
        offset += n;
        if (n < wanted)
            break;
    }
    return uint32_t(offset);
}

// The counterpart of loadFlashFile over read storage; a short write by the loader stops the save,
// and the result is the count written so far.
uint32_t NorFlashEngine::saveFlashFile(FlashLoader* loader)
{
    uint64_t offset = 0;
    while (loader != nullptr && offset < deviceSize_) {
        uint64_t end = 0;
        const uint8_t* p = host_.getReadStorage(offset, &end);
        if (p == nullptr || end <= offset)
            break;
        const uint32_t wanted = uint32_t(std::min(end, deviceSize_) - offset);
        const uint32_t n = loader->writeData(p, wanted);
        offset += n;
        if (n < wanted)
            break;
    }
    return uint32_t(offset);
}

// Port 1 is chosen only for reads, with the status logic enabled, while the last recognised
// command has the routing Set.
uint32_t NorFlashEngine::remapPort(bool isRead) const
{
    return settings_.enable_read_status_logic && isRead && readStatus_ ? 1 : 0;
}

bool NorFlashEngine::read(uint64_t address, uint32_t width, uint64_t& value)
{
    value = 0;
    // Width 0 skips the remainder, which would divide by zero, and ends in the last branch, where
    // the read succeeds with the value 0.
    if (width != 0 && address % width != 0) {
        say(Msg::UnalignedRead);
        return false;
    }
    if (width == 1 || width == 2 || width == 4) {
        value = modeRead(address, width);
    } else if (width == 8) {
        // The low half is read first and each half passes through the mode logic by itself, so
        // status 0x80 read 8 bytes wide gives 0x0080008000800080.
        const uint64_t low = modeRead(address, 4);
        value = low | uint64_t(modeRead(address + 4, 4)) << 32;
    } else {
        say(Msg::WideRead);
    }
    return true;
}

uint32_t NorFlashEngine::modeRead(uint64_t address, uint32_t width)
{
    say(Msg::ReadTrace, (unsigned long long)address, editStateName(editState_).c_str(), editState_);
    const Command* command = findCommand(uint8_t(editState_));
    const ReadMode mode = command != nullptr ? command->readMode : ReadMode::DeadDead;
    uint32_t value = deadValue;
    switch (mode) {
    case ReadMode::Array: {
        uint64_t end = 0;
        const uint8_t* p = host_.getReadStorage(address, &end);
        value = p != nullptr ? uint32_t(loadLittle(p, width)) : 0;
        // The block was on device access only so that this read would arrive here. Back in array
        // mode, its later reads can go straight to memory.
        if (blockSwitched_) {
            host_.setAccess(uint64_t(currentBlock_) << blockShift, (uint64_t(currentBlock_) + 1) << blockShift,
                            pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
            blockSwitched_ = false;
        }
        return value;
    }
    case ReadMode::Status:
        // The status appears in both 16-bit halves, one for each device: 0x80 gives 0x00800080,
        // which the mask below cuts to 0x80 for a 1-byte read.
        value = status_ | status_ << 16;
        break;
    case ReadMode::Identifier:
    case ReadMode::Query: {
        // Entry 2 depends on the block being read, so it is refreshed at each identifier read.
        if (mode == ReadMode::Identifier)
            query_[2] = uint8_t(lockState(uint32_t(address >> blockShift)));
        // Entries lie 4 bytes apart from the start of a block: offset 0x9c selects entry 0x27.
        // Entries from 64 on read as 0.
        const uint16_t n = uint16_t(((blockSize - 1) >> 2) & (address >> 2));
        value = n < 64 ? uint32_t(query_[n]) | uint32_t(query_[n]) << 16 : 0;
        break;
    }
    case ReadMode::DeadDead:
        // The set-up codes have no read mode of their own either.
        say(Msg::UnknownReadMode, editState_, editState_);
        break;
    }
    value = uint32_t(value & widthMask(width));
    say(Msg::DataTrace, value);
    return value;
}

bool NorFlashEngine::write(uint64_t address, uint32_t width, uint64_t value)
{
    if (width != 0 && address % width != 0) {
        say(Msg::UnalignedWrite);
        return false;
    }
    if (settings_.trapwrite) {
        say(Msg::Trapped);
        return false;
    }
    if (width == 1 || width == 2 || width == 4) {
        commandWrite(address, width, uint32_t(value & widthMask(width)));
    } else if (width == 8) {
        // The low half goes first, and the second call sees whatever edit state the first one
        // left, as two separate 4-byte writes would.
        commandWrite(address, 4, uint32_t(value));
        commandWrite(address + 4, 4, uint32_t(value >> 32));
    } else {
        say(Msg::WideWrite);
    }
    return true;
}

void NorFlashEngine::commandWrite(uint64_t address, uint32_t width, uint32_t value)
{
    say(Msg::WriteTrace, value, (unsigned long long)address, editStateName(editState_).c_str(), editState_);
    const uint32_t block = uint32_t(address >> blockShift);
    const uint8_t state = uint8_t(editState_);
    // The write after 0x60 is always taken as the lock byte, whatever its address or value.
    if (state == 0x60) {
        lockSecondCycle(address, block, uint8_t(value));
        return;
    }
    // Data is expected only in the block that got the command; a write to another block falls
    // through and is taken as a new command.
    if ((state == 0x10 || state == 0x40) && inCurrentBlock(block)) {
        if (lockState(block) != 0) {
            status_ |= 0x02;
            say(Msg::LockedWrite, (unsigned long long)address);
        } else {
            program(address, width, value);
        }
        say(Msg::SingleWrite, width, value, (unsigned long long)address);
        setEditState(0x00d000d0);
        return;
    }
    if (state == 0xE8) {
        if (bufferPhase_ == 0 && inCurrentBlock(block)) {
            // The low byte holds the number of 4-byte words less one: 0x1f gives 31 * 4 + 4 = 128
            // bytes, the full window accepted below.
            bufferRemaining_ = (value & 0xff) * 4 + 4;
            bufferPhase_ = 1;
            return;
        }
        if (bufferPhase_ != 0) {
            // The first data write fixes the start of the window and then goes on as ordinary
            // data, so it is programmed and counted too.
            if (bufferPhase_ == 1) {
                bufferStart_ = uint32_t(address);
                bufferPhase_ = 2;
            }
            // The whole access must fit in 128 bytes from the start: with a start of 0x1000 the
            // last 4-byte write allowed is at 0x107c. Anything outside abandons the buffered
            // write.
            if (bufferStart_ <= address && address + width <= uint64_t(bufferStart_) + 128) {
                if (lockState(block) == 0)
                    program(address, width, value);
                else
                    say(Msg::LockedWrite, (unsigned long long)address);
                bufferRemaining_ -= width;
                if (bufferRemaining_ == 0) {
                    say(Msg::BlockWriteDone);
                    setEditState(0x00d000d0);
                }
            } else {
                say(Msg::Overrun);
                setEditState(0x00d000d0);
            }
            return;
        }
    }
    genericCommand(address, block, value);
}

void NorFlashEngine::genericCommand(uint64_t address, uint32_t block, uint32_t value)
{
    const uint8_t code = uint8_t(value);
    const Command* command = findCommand(code);
    if (command != nullptr) {
        switch (command->effect) {
        case Effect::EraseSetup:
            // The block is erased as soon as 0x20 arrives in its first 4 bytes; a 0xD0 that
            // follows only changes the edit state. The second half of an 8-byte write at the block
            // start falls at offset 4 and does not erase again.
            if ((address & (blockSize - 1)) < 4)
                erase(block);
            break;
        case Effect::ClearStatus:
            status_ = 0x80;
            break;
        case Effect::BufferedSetup:
            // Makes the next write the count; a phase left from an earlier buffered write would
            // have it taken as data.
            bufferPhase_ = 0;
            break;
        case Effect::None:
            break;
        }
    }
    say(Msg::GenericWrite, value, editStateName(value).c_str());
    if (command == nullptr)
        say(Msg::UnknownState, value);
    // Runs for unknown codes as well, which also become the edit state, so that reads of the block
    // come here and return deadValue.
    selectMappedBlock(block);
    setEditState(value);
}

// Keeps at most one block on device access for reads. After a command to block 3, one to block 5
// first returns block 3 to memory and then switches block 5; a further command to block 5 changes
// no mapping.
void NorFlashEngine::selectMappedBlock(uint32_t block)
{
    if (block != currentBlock_ && blockSwitched_)
        host_.setAccess(uint64_t(currentBlock_) << blockShift, (uint64_t(currentBlock_) + 1) << blockShift,
                        pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
    if (block != currentBlock_ || !blockSwitched_) {
        currentBlock_ = block;
        host_.setAccess(uint64_t(block) << blockShift, (uint64_t(block) + 1) << blockShift, pv::ACCESSTYPE_READ,
                        pv::ACCESSMODE_DEVICE);
        blockSwitched_ = true;
    }
}

void NorFlashEngine::lockSecondCycle(uint64_t address, uint32_t block, uint8_t byte)
{
    const char* instruction = byte == 0x01 ? "lock" : byte == 0x2F ? "lockdown" : byte == 0xD0 ? "unlock" : "unknown";
    say(Msg::LockCycle, instruction, unsigned(byte));
    const int newState = byte == 0x01 ? 1 : byte == 0x2F ? 2 : byte == 0xD0 ? 0 : -1;
    if (newState < 0) {
        say(Msg::UnknownLockState, unsigned(byte));
    } else if (lockState(block) == 2) {
        // A locked-down block keeps that state until init runs again; the error bit stays set
        // until a clear-status command or init.
        status_ |= 0x10;
        say(Msg::LockedDown, (unsigned long long)address);
    } else if (settings_.model_blocklock && block < locks_.size()) {
        locks_[block] = uint32_t(newState);
        say(Msg::LockChange, (unsigned long long)address, lockStateName(uint32_t(newState)));
    }
    // The edit state moves on whatever the outcome, so a rejected lock byte is not followed by a
    // second attempt, and reads now return the status.
    setEditState(0x70707070);
}

void NorFlashEngine::program(uint64_t address, uint32_t width, uint32_t value)
{
    uint64_t end = 0;
    uint8_t* p = host_.getWriteStorage(address, &end);
    if (p == nullptr || address + width > end)
        return;
    const uint64_t stored = loadLittle(p, width);
    if ((value & ~stored) != 0)
        say(Msg::ClearBits, (unsigned long long)stored, value);
    // Programming can only clear bits: 0x3c written over 0xf0 leaves 0x30, and the two bits that
    // cannot be set cause the message above. With unphysical_writes the value replaces the old
    // one.
    storeLittle(p, width, settings_.unphysical_writes ? value : (stored & value));
}

void NorFlashEngine::erase(uint32_t block)
{
    say(Msg::Erase);
    // The end is cut at the device size, and the loop moves on by stretches of host storage; it
    // stops early if the host has none to offer.
    const uint64_t top = std::min<uint64_t>((uint64_t(block) + 1) << blockShift, deviceSize_);
    uint64_t address = uint64_t(block) << blockShift;
    while (address < top) {
        uint64_t end = 0;
        uint8_t* p = host_.getWriteStorage(address, &end);
        if (p == nullptr || end <= address)
            return;
        const uint64_t stop = std::min(end, top);
        std::memset(p, 0xff, size_t(stop - address));
        address = stop;
    }
}

void NorFlashEngine::setEditState(uint32_t value)
{
    editState_ = value;
    if (!settings_.enable_read_status_logic)
        return;
    const Command* command = findCommand(uint8_t(value));
    if (command == nullptr)
        return;
    // An unknown code has returned above and leaves the routing as it was. The answer of remapPort
    // depends on this flag, so the host is told to drop its earlier decisions.
    readStatus_ = command->routing == StatusRouting::Set;
    host_.revokeDecisions();
}

// Stores straight into the array, past the state machine, the locks and the rule that programming
// only clears bits; the address need not be aligned. Returns false, with nothing written, for
// other widths or when the storage stretch ends before the last byte.
bool NorFlashEngine::debugWrite(uint64_t address, uint32_t width, uint64_t value)
{
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return false;
    uint64_t end = 0;
    uint8_t* p = host_.getWriteStorage(address, &end);
    if (p == nullptr || address + width > end)
        return false;
    storeLittle(p, width, value);
    return true;
}

} // namespace IoT_Velmora_NMS
