#pragma once
// The NOR flash's command interpreter: two 16-bit devices side by side on a
// 32-bit path. The command codes, their names and what a read answers in
// each mode are one table; only the effects are code. The array lives in a
// memory slave reached through NorFlashHost, so array reads never come here
// unless a block has been switched to the device path.

#include "bus/slave/access_mode.h"

#include <cstdint>
#include <string>
#include <vector>

class FlashLoader;

namespace IoT_Velmora_NMS {

// What the interpreter needs of the component around it: the memory slave's
// control calls, the routing decision group and the message facility.
class NorFlashHost {
public:
    enum Severity { Fatal, Warning, Info };

    virtual ~NorFlashHost() = default;
    virtual void setFillPattern(uint32_t word0, uint32_t word1) = 0;
    virtual void setAccess(uint64_t base, uint64_t top, pv::accessType type, pv::accessMode mode) = 0;
    virtual const uint8_t* getReadStorage(uint64_t address, uint64_t* end) = 0;
    virtual uint8_t* getWriteStorage(uint64_t address, uint64_t* end) = 0;
    // Every routing decision taken so far goes stale.
    virtual void revokeDecisions() = 0;
    // `text` follows the flash's name (it starts with ": ") and has no newline.
    virtual void message(Severity severity, const std::string& text) = 0;
};

struct NorFlashSettings {
    uint64_t size = 0x40000;
    uint32_t diagnostics = 0;
    bool trapwrite = false;
    bool model_blocklock = false;
    bool unphysical_writes = true;
    bool enable_read_status_logic = false;
};

class NorFlashEngine {
public:
    // What a read answers while a code is the edit state's low byte.
    enum class ReadMode { DeadDead, Status, Identifier, Query, Array };
    // What writing a code as a command does besides setting the edit state.
    enum class Effect { None, EraseSetup, ClearStatus, BufferedSetup };
    // How a code changes the read-status flag (with the read-status logic).
    enum class StatusRouting { Clear, Set };

    struct Command {
        uint8_t code;
        const char* name;
        Effect effect;
        ReadMode readMode;
        StatusRouting routing;
    };
    static const Command commands[11];
    static const Command* findCommand(uint8_t code);

    static constexpr uint32_t blockShift = 18;
    static constexpr uint64_t blockSize = uint64_t(1) << blockShift;
    static constexpr uint32_t fillWord0 = 0xe7ff0010;
    static constexpr uint32_t fillWord1 = 0xe800e800;
    static constexpr uint32_t deadValue = 0xdeaddead;

    NorFlashEngine(NorFlashHost& host, const NorFlashSettings& settings);

    // Runs at init and every reset; the array is kept.
    void init();
    // The reset behaviour: its message, then init again.
    void reset();
    // Device side. Widths in bytes; false is a bus abort.
    bool read(uint64_t address, uint32_t width, uint64_t& value);
    bool write(uint64_t address, uint32_t width, uint64_t value);
    // Straight into the array, without commands.
    bool debugWrite(uint64_t address, uint32_t width, uint64_t value);

    // The whole array from the loader's open image, or to it, chunk by
    // chunk; the bytes moved (0 before the first init).
    uint32_t loadFlashFile(FlashLoader* loader);
    uint32_t saveFlashFile(FlashLoader* loader);

    // Sends the reads of `block` to the device, giving the block switched
    // before back to memory (a command write does this).
    void selectMappedBlock(uint32_t block);

    // The mapper's question: 1 sends the access to the slave that forwards
    // everything to the device, 0 to the memory slave.
    uint32_t remapPort(bool isRead) const;

    // The name used in messages for an edit-state word.
    static std::string editStateName(uint32_t editState);

    uint32_t editState() const { return editState_; }
    uint32_t status() const { return status_; }
    uint64_t deviceSize() const { return deviceSize_; }
    uint32_t lockState(uint32_t block) const { return block < locks_.size() ? locks_[block] : 0; }
    const uint8_t* queryTable() const { return query_; }
    const NorFlashSettings& settings() const { return settings_; }

private:
    enum class Msg : int;
    void say(Msg id, ...);
    uint32_t modeRead(uint64_t address, uint32_t width);
    void commandWrite(uint64_t address, uint32_t width, uint32_t value);
    void genericCommand(uint64_t address, uint32_t block, uint32_t value);
    void lockSecondCycle(uint64_t address, uint32_t block, uint8_t byte);
    void program(uint64_t address, uint32_t width, uint32_t value);
    void erase(uint32_t block);
    void setEditState(uint32_t value);
    bool inCurrentBlock(uint32_t block) const { return block == currentBlock_; }

    NorFlashHost& host_;
    NorFlashSettings settings_;
    uint8_t query_[64] = {};
    uint32_t blockCount_ = 0;
    uint32_t currentBlock_ = 0xffffffff;
    uint32_t editState_ = 0x00ff00ff;
    uint32_t bufferPhase_ = 0;
    uint32_t bufferStart_ = 0;
    uint32_t bufferRemaining_ = 0;
    bool blockSwitched_ = false;
    bool readStatus_ = false;
    uint64_t deviceSize_ = 0;
    uint32_t status_ = 0x80;
    std::vector<uint32_t> locks_;
};

} // namespace IoT_Velmora_NMS
