#pragma once
// The register file of the LAN91C111 controller and the logic behind it:
// four banks of 16 byte offsets (byte index = bank x 16 + offset), one row
// per byte in the register map of smsc_core.cpp, the interrupt line and the
// once-per-process reports of features the model does not implement. Owns
// the packet memory (MMU) and the PHY.

#include <cstdint>
#include <memory>

class MMU;
class PHY;
class SMSC;

namespace ke {
class ComponentBase;
struct RegisterRow;
} // namespace ke

class SMSCcore {
public:
    static constexpr uint32_t fileSize = 64;

    // Byte indices the MMU and the component use.
    static constexpr uint32_t tcrLowIndex = 0;
    static constexpr uint32_t iaIndex = 20;
    static constexpr uint32_t controlHighIndex = 29;
    static constexpr uint32_t mmuCommandIndex = 32;
    static constexpr uint32_t pnrIndex = 34;
    static constexpr uint32_t allocatedIndex = 35;
    static constexpr uint32_t pointerLowIndex = 38;
    static constexpr uint32_t pointerHighIndex = 39;
    static constexpr uint32_t interruptIndex = 44;
    static constexpr uint32_t interruptMaskIndex = 45;
    static constexpr uint32_t bankIndex = 14;

    // INTERRUPT status bits.
    static constexpr uint8_t frameReceived = 0x01;
    static constexpr uint8_t transmitDone = 0x02;
    static constexpr uint8_t transmitFifoEmpty = 0x04;
    static constexpr uint8_t allocationDone = 0x08;

    SMSCcore(SMSC& owner, uint32_t cacheSize);
    ~SMSCcore();

    // A target access at a window offset, width 1, 2 or 4: false when not handled.
    bool readRegister(uint32_t offset, uint32_t width, uint32_t& value);
    bool writeRegister(uint32_t offset, uint32_t width, uint32_t value);
    uint8_t readByte(uint32_t index);
    void writeByte(uint32_t index, uint8_t value);
    // By byte index for the debug view; DATA reads the last data byte.
    bool readAbsolute(uint32_t index, uint32_t width, uint32_t& value);
    bool writeAbsolute(uint32_t index, uint32_t width, uint32_t value);

    void updateInterrupt();
    void resetRegisters();
    void finishReset();
    void resetPhyAndMemory();
    bool canReceive(uint32_t length) const;
    void receive(uint32_t length, uint16_t status, const uint8_t* bytes);
    void multicastTable(uint8_t table[8]) const;
    // TCR loopback OR the PHY's, to the host side.
    void recomputeLoopback();

    uint8_t storedByte(uint32_t index) const { return static_cast<uint8_t>(file_[index]); }
    void storeByte(uint32_t index, uint8_t value) { file_[index] = value; }
    void setStatus(uint8_t bits) { file_[interruptIndex] |= bits; }
    void clearStatus(uint8_t bits) { file_[interruptIndex] &= ~uint32_t(bits); }
    uint8_t bankSelect() const { return storedByte(bankIndex); }
    bool interruptLine() const { return line_; }

    MMU& mmu() { return *mmu_; }
    const MMU& mmu() const { return *mmu_; }
    PHY& phy() { return *phy_; }
    SMSC& owner() { return owner_; }

    // The register file, one byte per word so the register map can hold it.
    uint32_t file_[fileSize];

    // ---- the register map's handlers ----
    uint32_t readBank(const ke::RegisterRow& row);
    void writeBank(const ke::RegisterRow& row, uint32_t value);
    uint32_t readMemorySize(const ke::RegisterRow& row);
    uint32_t readFreeMemory(const ke::RegisterRow& row);
    uint32_t readMmuCommand(const ke::RegisterRow& row);
    uint32_t readTransmitDoneFront(const ke::RegisterRow& row);
    uint32_t readReceiveFront(const ke::RegisterRow& row);
    uint32_t readPointerHigh(const ke::RegisterRow& row);
    uint32_t readData(const ke::RegisterRow& row);
    uint32_t readInterrupt(const ke::RegisterRow& row);
    uint32_t readManagement(const ke::RegisterRow& row);
    void writeTcrLow(const ke::RegisterRow& row, uint32_t value);
    void writeTcrHigh(const ke::RegisterRow& row, uint32_t value);
    void writeRcrLow(const ke::RegisterRow& row, uint32_t value);
    void writeRcrHigh(const ke::RegisterRow& row, uint32_t value);
    void writeConfigHigh(const ke::RegisterRow& row, uint32_t value);
    void writeControlLow(const ke::RegisterRow& row, uint32_t value);
    void writeControlHigh(const ke::RegisterRow& row, uint32_t value);
    void writeMmuCommand(const ke::RegisterRow& row, uint32_t value);
    void writePointerHigh(const ke::RegisterRow& row, uint32_t value);
    void writeData(const ke::RegisterRow& row, uint32_t value);
    void writeInterrupt(const ke::RegisterRow& row, uint32_t value);
    void writeMulticast(const ke::RegisterRow& row, uint32_t value);
    void writeManagement(const ke::RegisterRow& row, uint32_t value);
    void writeManagementHigh(const ke::RegisterRow& row, uint32_t value);

private:
    // The once-per-process reports for the bits set in `value` at `index`.
    void reportUnsupported(uint32_t index, uint32_t value);
    void storeRow(const ke::RegisterRow& row, uint32_t value) { file_[rowIndex(row)] = value & 0xFF; }
    static uint32_t rowIndex(const ke::RegisterRow& row);
    bool readBytes(uint32_t index, uint32_t width, uint32_t& value, bool sideEffects);
    void writeBytes(uint32_t index, uint32_t width, uint32_t value);
    ke::ComponentBase& component();

    SMSC& owner_;
    std::unique_ptr<MMU> mmu_;
    std::unique_ptr<PHY> phy_;
    bool line_ = false;
    bool absoluteRead_ = false;
};
