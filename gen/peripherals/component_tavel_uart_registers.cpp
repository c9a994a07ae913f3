// The UART's register map and the handlers that give each register its
// behaviour.
#include "gen/peripherals/component_tavel_uart.h"

#include "framework/register_map.h"

namespace IoT_Velmora_NMS {

typedef Component__Tavel_Uart C;
using ke::RegisterMapAccess;

// The register map, in the order the debug view lists it; elements [1] to
// [3] of the two identification arrays link to the element before them.
const ke::RegisterRow Component__Tavel_Uart::registerRows[] = {
    {C::UARTDR, "UARTDR", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&C::readDR>,
     ke::registerWriter<&C::writeDR>, true, 0, ke::RegisterReset::Kept, "Data read or written",
     ke::heldValue<&C::lastDR_>()},
    {C::UARTRSR, "UARTRSR", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&C::readRSR>,
     ke::registerWriter<&C::writeECR>, true, 0, ke::RegisterReset::Kept, "Receive status(RO)/Error clear(WO)"},
    {C::UARTFR, "UARTFR", 32, RegisterMapAccess::ReadOnly, C::FR_RESET, nullptr, ke::registerReader<&C::readFR>,
     nullptr, true, 0, ke::RegisterReset::Kept, "Flag(RO)"},
    {C::UARTIBRD, "UARTIBRD", 32, RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readIBRD>>, ke::registerWriter<&C::fullSetWrite<&C::writeIBRD>>, true, 0,
     ke::RegisterReset::Kept, "Integer baud rate divisor"},
    {C::UARTFBRD, "UARTFBRD", 32, RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readFBRD>>, ke::registerWriter<&C::fullSetWrite<&C::writeFBRD>>, true, 0,
     ke::RegisterReset::Kept, "Fractional baud rate divisor"},
    {C::UARTLCR_H, "UARTLCR_H", 32, RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readLCR_H>>, ke::registerWriter<&C::fullSetWrite<&C::writeLCR_H>>, true,
     0, ke::RegisterReset::Kept, "Line control, high byte"},
    {C::UARTCR, "UARTCR", 32, RegisterMapAccess::ReadWrite, 0x0300, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readCR>>, ke::registerWriter<&C::fullSetWrite<&C::writeCR>>, true, 0,
     ke::RegisterReset::Kept, "Control"},
    {C::UARTIFLS, "UARTIFLS", 32, RegisterMapAccess::ReadWrite, 0x12, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readIFLS>>, ke::registerWriter<&C::fullSetWrite<&C::writeIFLS>>, true, 0,
     ke::RegisterReset::Kept, "Interrupt FIFO level select"},
    {C::UARTIMSC, "UARTIMSC", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&C::readIMSC>,
     ke::registerWriter<&C::writeIMSC>, true, 0, ke::RegisterReset::Kept, "Interrupt mask set/clear"},
    {C::UARTRIS, "UARTRIS", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&C::readRIS>, nullptr,
     true, 0, ke::RegisterReset::Kept, "Raw interrupt status(RO)"},
    {C::UARTMIS, "UARTMIS", 32, RegisterMapAccess::ReadOnly, 0, nullptr,
     ke::registerReader<&C::fullSetRead<&C::readMIS>>, nullptr, true, 0, ke::RegisterReset::Kept,
     "Masked interrupt status(RO)"},
    {C::UARTICR, "UARTICR", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr, ke::registerWriter<&C::writeICR>,
     true, 0, ke::RegisterReset::Kept, "Interrupt clear(WO)"},
    {0xFE0, "UARTPeriphID[0]", 8, RegisterMapAccess::ReadOnly, 0x11, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Peripheral Identification Registers"},
    ke::linkedElement(0, {0xFE4, "UARTPeriphID[1]", 8, RegisterMapAccess::ReadOnly, 0x10, nullptr, nullptr, nullptr,
                          true, 1, ke::RegisterReset::Kept, "Peripheral Identification Registers"}),
    ke::linkedElement(1, {0xFE8, "UARTPeriphID[2]", 8, RegisterMapAccess::ReadOnly, 0x24, nullptr,
                          ke::registerReader<&C::readPeriphID2>, nullptr, true, 2, ke::RegisterReset::Kept,
                          "Peripheral Identification Registers"}),
    ke::linkedElement(2, {0xFEC, "UARTPeriphID[3]", 8, RegisterMapAccess::ReadOnly, 0x00, nullptr, nullptr, nullptr,
                          true, 3, ke::RegisterReset::Kept, "Peripheral Identification Registers"}),
    {0xFF0, "UARTCellID[0]", 8, RegisterMapAccess::ReadOnly, 0x0D, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Varnex Identification Registers"},
    ke::linkedElement(0, {0xFF4, "UARTCellID[1]", 8, RegisterMapAccess::ReadOnly, 0xF0, nullptr, nullptr, nullptr,
                          true, 1, ke::RegisterReset::Kept, "Varnex Identification Registers"}),
    ke::linkedElement(1, {0xFF8, "UARTCellID[2]", 8, RegisterMapAccess::ReadOnly, 0x05, nullptr, nullptr, nullptr,
                          true, 2, ke::RegisterReset::Kept, "Varnex Identification Registers"}),
    ke::linkedElement(2, {0xFFC, "UARTCellID[3]", 8, RegisterMapAccess::ReadOnly, 0xB1, nullptr, nullptr, nullptr,
                          true, 3, ke::RegisterReset::Kept, "Varnex Identification Registers"}),
};

const ke::RegisterMap Component__Tavel_Uart::registerMap(registerRows);

// ---- registers ----

uint32_t Component__Tavel_Uart::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    registerMap.read(*this, offset, value);
    return value;
}

void Component__Tavel_Uart::registerWrite(uint32_t offset, uint32_t value)
{
    registerMap.write(*this, offset, value);
}

uint32_t Component__Tavel_Uart::readDR(const ke::RegisterRow&)
{
    uint32_t result = 0;
    if (!rxFifo_->empty()) {
        result = rxFifo_->pop() & 0xFFFFu;
        rsr_ = static_cast<uint16_t>(result);
        fr_ &= ~FR_RXFF;
        if (rxFifo_->empty()) {
            ris_ &= ~INT_RT;
            fr_ |= FR_RXFE;
            updateInterrupt();
        }
        if (!fifoEnabled_ || rxFifo_->count() < rxIntLevel_) {
            ris_ &= ~INT_RX;
            updateInterrupt();
            if (cr_ & CR_RTSEN)
                setRts(true);
        }
    }
    lastDR_ = result;
    if (untimedFifos_)
        timerTick();
    return result;
}

void Component__Tavel_Uart::writeDR(const ke::RegisterRow&, uint32_t value)
{
    lastDR_ = value;
    bool overflow = false;
    if (txFifo_->hasRoom()) {
        txFifo_->push(value);
        fr_ &= ~FR_TXFE;
        fr_ |= FR_BUSY;
        if (!fifoEnabled_ || txFifo_->count() > txIntLevel_) {
            ris_ &= ~INT_TX;
            updateInterrupt();
        }
        if (txFifo_->full())
            fr_ |= FR_TXFF;
    } else {
        overflow = true;
    }
    lineCharacter(value, overflow);
    if (untimedFifos_)
        timerTick();
}

uint32_t Component__Tavel_Uart::readRSR(const ke::RegisterRow&)
{
    return static_cast<uint32_t>(((rsr_ >> 8) & 0xF7u) | (overrun_ >> 8));
}

void Component__Tavel_Uart::writeECR(const ke::RegisterRow&, uint32_t)
{
    rsr_ = 0;
    overrun_ = 0;
}

uint32_t Component__Tavel_Uart::readFR(const ke::RegisterRow&) { return fr_; }

uint32_t Component__Tavel_Uart::readIBRD(const ke::RegisterRow&) { return ibrd_; }

void Component__Tavel_Uart::writeIBRD(const ke::RegisterRow&, uint32_t value)
{
    ibrd_ = static_cast<uint16_t>(value);
    updateBaudRate();
}

uint32_t Component__Tavel_Uart::readFBRD(const ke::RegisterRow&) { return fbrd_; }

void Component__Tavel_Uart::writeFBRD(const ke::RegisterRow&, uint32_t value)
{
    fbrd_ = static_cast<uint8_t>(value);
    updateBaudRate();
}

uint32_t Component__Tavel_Uart::readLCR_H(const ke::RegisterRow&) { return lcrH_; }

void Component__Tavel_Uart::writeLCR_H(const ke::RegisterRow&, uint32_t value)
{
    lcrH_ = static_cast<uint8_t>(value);
    wordLength_ = static_cast<uint8_t>(((lcrH_ >> LCR_WLEN_SHIFT) & 3u) + 5);
    stopBits_ = (lcrH_ & LCR_STP2) ? 2 : 1;
    updateBaudRate();
    setFifoEnable((lcrH_ & LCR_FEN) != 0);
}

uint32_t Component__Tavel_Uart::readCR(const ke::RegisterRow&)
{
    return static_cast<uint32_t>((cr_ & ~CR_RTS) | (rts_ ? CR_RTS : 0u));
}

void Component__Tavel_Uart::writeCR(const ke::RegisterRow&, uint32_t value)
{
    cr_ = static_cast<uint16_t>(flowCtrlMaskEn_ ? (value & 0x3FFFu) : value);
    rxEnabled_ = (cr_ & CR_RXE) != 0;
    txEnabled_ = (cr_ & CR_TXE) != 0;
    const bool enable = (cr_ & CR_UARTEN) != 0;
    if (enabled_ && !enable)
        timerCancel();
    else if (!enabled_ && enable)
        timerSet(characterBits());
    enabled_ = enable;
    setRts((cr_ & CR_RTSEN) == 0);
}

uint32_t Component__Tavel_Uart::readIFLS(const ke::RegisterRow&) { return ifls_; }

void Component__Tavel_Uart::writeIFLS(const ke::RegisterRow&, uint32_t value)
{
    ifls_ = static_cast<uint16_t>(value);
    txIntLevel_ = triggerTable_[ifls_ & 7u];
    rxIntLevel_ = triggerTable_[(ifls_ >> 3) & 7u];
}

uint32_t Component__Tavel_Uart::readIMSC(const ke::RegisterRow&) { return imsc_; }

void Component__Tavel_Uart::writeIMSC(const ke::RegisterRow&, uint32_t value)
{
    imsc_ = value;
    updateInterrupt();
}

uint32_t Component__Tavel_Uart::readRIS(const ke::RegisterRow&) { return ris_; }

uint32_t Component__Tavel_Uart::readMIS(const ke::RegisterRow&) { return ris_ & imsc_; }

void Component__Tavel_Uart::writeICR(const ke::RegisterRow&, uint32_t value)
{
    ris_ &= ~value;
    updateInterrupt();
}

uint32_t Component__Tavel_Uart::readPeriphID2(const ke::RegisterRow&) { return peldaMode_ ? 0u : periphID2_; }

} // namespace IoT_Velmora_NMS
