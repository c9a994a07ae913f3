#pragma once
// The controller's internal PHY behind the bit-serial management interface
// of MGMT low: bit 2 the clock, bit 0 the data in, bit 1 the data out. Only
// PHY address 0 answers.

#include <cstdint>

class SMSCcore;

class PHY {
public:
    explicit PHY(SMSCcore& core);

    // One write of MGMT low.
    void management(uint8_t value);
    // MGMT low as read: the last byte written with bit 1 the data output.
    uint8_t managementRead() const { return static_cast<uint8_t>((lastByte_ & ~0x02u) | dataOutput_); }
    bool loopback() const { return (registers_[0] & 0x4000) != 0; }
    void reset();
    uint16_t reg(uint32_t index) const { return registers_[index & 31]; }

private:
    void endFrame();

    SMSCcore& core_;
    int32_t state_ = 0;
    int32_t bitCounter_ = 32;
    bool readFlag_ = false;
    bool writeFlag_ = false;
    uint8_t registerAddress_ = 0;
    uint16_t readValue_ = 0;
    uint16_t shift_ = 0;
    uint8_t dataOutput_ = 0;
    uint8_t lastByte_ = 0;
    uint16_t registers_[32];
};
