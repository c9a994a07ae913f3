/*
 * Decodes serial management frames, one bit at each rising clock edge, and reads or writes the
 * register they address. state_ walks through the preamble, start bits, two operation flags, PHY
 * address, register address, two turnaround edges and 16 data bits. endFrame then waits for the
 * next preamble. A write that flips the loopback bit is passed on to the core.
 */
#include "components/network/smsc/phy.h"

#include "components/network/smsc/smsc_core.h"

namespace {

constexpr uint8_t clockBit = 0x04;
constexpr uint8_t dataInBit = 0x01;

struct ResetValue {
    uint32_t index;
    uint16_t value;
};
constexpr ResetValue resetValues[] = {{0, 0x3000},  {1, 0x782D},  {2, 0x0016},  {3, 0xF840},  {4, 0x01E1},
                                      {16, 0x0022}, {17, 0xFF00}, {18, 0x0080}, {19, 0xFFC0}, {20, 0x00A0}};

} // namespace

PHY::PHY(SMSCcore& core) : core_(core) { reset(); }

void PHY::reset()
{
    for (uint16_t& r : registers_)
        r = 0;
    for (const ResetValue& r : resetValues)
        registers_[r.index] = r.value;
    dataOutput_ = 0;
    state_ = 0;
    bitCounter_ = 32;
}

void PHY::endFrame()
{
    state_ = 0;
    bitCounter_ = 32;
}

void PHY::management(uint8_t value)
{
    // Only a clock going from 0 to 1 takes a bit: bytes 0x01 then 0x05 take a one, and a second
    // 0x05 takes nothing.
    const bool rising = (lastByte_ & clockBit) == 0 && (value & clockBit) != 0;
    lastByte_ = value;
    if (!rising)
        return;
    const uint32_t d = value & dataInBit;
    switch (state_) {
    case 0:
        // The preamble is 32 ones in a row; a zero starts the count again.
        if (d == 0) {
            bitCounter_ = 32;
        } else if (--bitCounter_ == 0) {
            state_ = 1;
        }
        break;
    case 1:
        if (d == 0)
            state_ = 2;
        break;
    case 2:
        if (d == 1)
            state_ = 3;
        break;
    case 3:
        readFlag_ = d != 0;
        state_ = 4;
        break;
    case 4:
        writeFlag_ = d != 0;
        shift_ = 0;
        bitCounter_ = 5;
        state_ = 5;
        break;
    case 5:
        shift_ = static_cast<uint16_t>((shift_ << 1) | d);
        if (--bitCounter_ == 0) {
            // A frame for another PHY address is dropped here, and its remaining bits are looked
            // at as preamble.
            if ((shift_ & 0x1F) != 0) {
                endFrame();
            } else {
                registerAddress_ = 0;
                bitCounter_ = 5;
                state_ = 6;
            }
        }
        break;
    case 6:
        registerAddress_ = static_cast<uint8_t>(((registerAddress_ << 1) | d) & 0x1F);
        if (--bitCounter_ == 0)
            state_ = 7;
        break;
    case 7:
        if (readFlag_)
            dataOutput_ = 0;
        state_ = 8;
        break;
    case 8:
        state_ = 9;
        bitCounter_ = 16;
        if (readFlag_) {
            readValue_ = registers_[registerAddress_];
            // The top bit is put out on this edge already, so state 9 continues with bit 14 and
            // drives 0 on its sixteenth edge.
            dataOutput_ = (readValue_ & 0x8000) != 0 ? 2 : 0;
        }
        break;
    case 9:
        --bitCounter_;
        if (readFlag_)
            dataOutput_ = bitCounter_ > 0 && ((readValue_ >> (bitCounter_ - 1)) & 1) != 0 ? 2 : 0;
        if (writeFlag_)
            shift_ = static_cast<uint16_t>((shift_ << 1) | d);
        if (bitCounter_ == 0) {
            if (writeFlag_) {
                if (registerAddress_ != 0) {
                    registers_[registerAddress_] = shift_;
                } else {
                    const bool wasLoopback = loopback();
                    // Bit 15 is not stored: writing 0xC000 leaves 0x4000.
                    registers_[0] = static_cast<uint16_t>(shift_ & 0x7FFF);
                    if (wasLoopback != loopback())
                        core_.recomputeLoopback();
                }
            }
            endFrame();
        }
        break;
    default:
        endFrame();
        break;
    }
}
