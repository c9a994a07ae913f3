// The card's data-transfer engine: block reads offered through Rx, writes
// into the mapped image through Tx (each block's room on the file system
// reserved first), each block after its block time on the timer child, or
// at once with "p_fast_access".
#include "gen/board/component_mmc.h"

#include "gen/board/mmc_card_tables.h"
#include "host/mapped_file.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace IoT_Velmora_NMS {

using namespace mmc;

namespace {

// Eight ticks of the card's clock per byte.
uint32_t blockTime(uint32_t blockLength) { return blockLength * 8; }

std::string hostAddress(const void* pointer)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
    return text;
}

} // namespace

bool Component__MMC::checkAddress(uint64_t address)
{
    if (!imagePresent_) {
        status_ |= ADDRESS_OUT_OF_RANGE;
        messagef(Warning, "%s: No image - returning OUT_OF_RANGE.\n", name().c_str());
        return false;
    }
    if ((address & (blockLength_ - 1)) != 0) {
        status_ |= ADDRESS_MISALIGN;
        messagef(Warning, "%s: requested device address %016llx is not aligned to a %u-byte boundary\n",
                 name().c_str(), static_cast<unsigned long long>(address), blockLength_);
        return false;
    }
    if (address + blockLength_ <= cardSize_ && address + blockLength_ > address)
        return true;
    status_ |= ADDRESS_OUT_OF_RANGE;
    messagef(Warning,
             "%s: 0x%x (%u)-byte block read starting at 0x%016llx will end beyond the end of the card at 0x%llx\n",
             name().c_str(), blockLength_, blockLength_, static_cast<unsigned long long>(address),
             static_cast<unsigned long long>(cardSize_));
    return false;
}

void Component__MMC::resetTransfer()
{
    if (diagnostics(3))
        messagef(Info, "%s: reset_transfer called\n", name().c_str());
    blocksRemaining_ = 0;
    dataPointer_ = nullptr;
    address_ = 0;
    if (state_ != IDLE)
        setState(TRANSFER);
    transferMode_ = IDLE_MODE;
    stopTimer();
}

void Component__MMC::startTimer(uint32_t ticks)
{
    if (diagnostics(4))
        messagef(Info, "%s: start_timer\n", name().c_str());
    if (fastAccess_) {
        // The timer's own callback connector reaches the card's handler.
        if (timerCallbackOfTimer_ != nullptr)
            timerCallbackOfTimer_->signal();
        else
            onTimerSignal();
        return;
    }
    ports_.timer_control.set(ticks);
}

void Component__MMC::stopTimer()
{
    if (diagnostics(4))
        messagef(Info, "%s: stop_timer\n", name().c_str());
    if (ports_.timer_control.cancel.isUnbound())
        return;
    if (transferMode_ == WRITE && ports_.timer_control.isSet())
        flushBlock();
    ports_.timer_control.cancel();
}

void Component__MMC::flushBlock()
{
    if (diagnostics(3))
        messagef(Info, "Flushing block at %s multiple_blocks=%u now (actually doing nothing except dump)\n",
                 hostAddress(dataPointer_).c_str(), blocksRemaining_);
    if (diagnostics(4) && dataPointer_ != nullptr)
        dumpBlock(address_, blockLength_, dataPointer_);
}

uint32_t Component__MMC::onTimerSignal()
{
    if (transferMode_ == READ)
        advanceReadState();
    else if (transferMode_ == WRITE)
        advanceWriteToCardState();
    else
        messagef(Warning, "%s: In timer handler, unexpected state %u\n", name().c_str(), transferMode_);
    return 0;
}

void Component__MMC::endTransferWithoutBlock()
{
    status_ |= ADDRESS_OUT_OF_RANGE;
    dataPointer_ = nullptr;
    setState(TRANSFER);
    transferMode_ = IDLE_MODE;
}

// ---- reading ----

mmc_resp_t Component__MMC::startReadBlock(uint32_t command, uint32_t argument, uint32_t* response)
{
    if (!checkTransition(TRANSFER, DATA, command)) {
        status_ |= ILLEGAL_COMMAND;
        return MMC_RESP_NONE;
    }
    address_ = sectorAddressing_ != 0 ? uint64_t(argument) * blockLength_ : argument;
    if (checkAddress(address_)) {
        if (diagnostics(3))
            messagef(Info, "%s: start_rblock with block_offset=%u (%llx)\n", name().c_str(), argument,
                     static_cast<unsigned long long>(address_));
        transferMode_ = READ;
        bufferMode_ = false;
        startTimer(blockTime(blockLength_));
        if (diagnostics(3))
            messagef(Info, "%s: callback set for %u ticks\n", name().c_str(), blockTime(blockLength_));
    } else {
        setState(TRANSFER);
    }
    cardStatus(response);
    return MMC_RESP_SHORT;
}

void Component__MMC::advanceReadState()
{
    if (bufferMode_) {
        if (diagnostics(4))
            dumpBlock(0, static_cast<uint32_t>(bufferLength_), buffer_);
        if (diagnostics(3))
            messagef(Info, "advance-read-state in mode READ_FROM_BUFFER\nSending %llu (0x%llx) bytes starting at "
                           "HOST:0x%s\n%s",
                     static_cast<unsigned long long>(bufferLength_), static_cast<unsigned long long>(bufferLength_),
                     hostAddress(buffer_).c_str(), diagnostics(4) ? "namely: " : "");
        ports_.mmc.Rx(buffer_, static_cast<uint32_t>(bufferLength_));
        return;
    }
    uint8_t* block = nullptr;
    image_->accessBlock(address_, blockLength_, &block);
    dataPointer_ = block;
    reportBackingStore();
    if (dataPointer_ == nullptr) {
        endTransferWithoutBlock();
        return;
    }
    if (diagnostics(3))
        messagef(Info, "advance-read-state: multiple_blocks=%u block_offset=0x%08llx, calling Rx() now\n",
                 blocksRemaining_, static_cast<unsigned long long>(address_));
    if (diagnostics(4))
        dumpBlock(address_, blockLength_, dataPointer_);
    ports_.mmc.Rx(dataPointer_, blockLength_);
}

void Component__MMC::Rx_rdy()
{
    if (diagnostics(3))
        messagef(Info, "%s: RX-rdy called\n", name().c_str());
    if (state_ != DATA)
        return;
    if (blocksRemaining_ != 0) {
        --blocksRemaining_;
        address_ += blockLength_;
        if (diagnostics(3))
            messagef(Info, "%smultiple_blocks=%u now; block offset is now 0x%llx\n",
                     diagnostics(4) ? (name() + ": starting timer to read next block; ").c_str() : "",
                     blocksRemaining_, static_cast<unsigned long long>(address_));
        if (checkAddress(address_)) {
            startTimer(blockTime(blockLength_));
        } else {
            if (diagnostics(1))
                messagef(Info, "%s: block_offset 0x%llx has hit end of buffer; forcing state back from DATA -> TRANSFER",
                         name().c_str(), static_cast<unsigned long long>(address_));
            setState(TRANSFER);
            transferMode_ = IDLE_MODE;
        }
        return;
    }
    if (diagnostics(3))
        messagef(Info, "%s: DATA -> TRANSFER at end of last block (addr=0x%llx)\n", name().c_str(),
                 static_cast<unsigned long long>(address_));
    setState(TRANSFER);
    transferMode_ = IDLE_MODE;
}

void Component__MMC::sendBuffer(const uint8_t* data, uint32_t length)
{
    bufferMode_ = true;
    buffer_ = data;
    bufferLength_ = length;
    transferMode_ = READ;
    setState(DATA);
    ports_.mmc.Rx(data, length);
}

// ---- writing ----

mmc_resp_t Component__MMC::startWriteBlock(uint32_t command, uint32_t argument, uint32_t* response)
{
    if (isWriteProtected()) {
        messagef(Warning, "%s: attempt to write to write-protected card\n", name().c_str());
        status_ |= WP_VIOLATION;
        return MMC_RESP_NONE;
    }
    if (!checkTransition(TRANSFER, RECEIVE, command)) {
        status_ |= ILLEGAL_COMMAND;
        return MMC_RESP_ERROR;
    }
    address_ = sectorAddressing_ != 0 ? uint64_t(argument) * blockLength_ : argument;
    if (diagnostics(3))
        messagef(Info, "%s: starting write at offset 0x%llx\n", name().c_str(),
                 static_cast<unsigned long long>(address_));
    if (checkAddress(address_)) {
        // A block the file system has no room for is a failed write: its
        // reason is printed and the transfer ends before the interface
        // stores a byte.
        uint8_t* block = nullptr;
        image_->accessBlock(address_, blockLength_, &block, MappedFile::BlockUse::Write);
        dataPointer_ = block;
        if (diagnostics(3))
            messagef(Info, "%s: calling accessBlock with block size %u at offset 0x%llx and got data_pointer 0x%s\n",
                     name().c_str(), blockLength_, static_cast<unsigned long long>(address_),
                     hostAddress(dataPointer_).c_str());
        reportBackingStore();
        if (dataPointer_ == nullptr) {
            endTransferWithoutBlock();
        } else {
            if (diagnostics(3))
                messagef(Info,
                         "about to call Tx with multiple_blocks=%u, block_offset=0x%llx and data_pointer = %s, "
                         "BLOCKLEN_REG=%u\n",
                         blocksRemaining_, static_cast<unsigned long long>(address_),
                         hostAddress(dataPointer_).c_str(), blockLength_);
            transferMode_ = WRITE;
            ports_.mmc.Tx(dataPointer_, blockLength_);
        }
    } else {
        setState(TRANSFER);
    }
    cardStatus(response);
    return MMC_RESP_SHORT;
}

void Component__MMC::Tx_done()
{
    if (state_ != RECEIVE)
        return;
    if (blocksRemaining_ != 0) {
        if (diagnostics(3))
            messagef(Info, "%s: starting timer to write back data block\n", name().c_str());
        startTimer(blockTime(blockLength_));
        return;
    }
    if (diagnostics(3))
        messagef(Info, "%s: RECEIVE -> TRANSFER at end of last block (addr=0x%016llx)\n", name().c_str(),
                 static_cast<unsigned long long>(address_));
    setState(TRANSFER);
    transferMode_ = IDLE_MODE;
}

void Component__MMC::advanceWriteToCardState()
{
    if (blocksRemaining_ == 0) {
        messagef(FatalError, "%s: advance_writeToCard called with multiple_blocks=0\n", name().c_str());
        return;
    }
    if (diagnostics(3))
        messagef(Info, "advance_writeToCard_state called; multiple_blocks=%u and block_offset=0x%llx\n",
                 blocksRemaining_, static_cast<unsigned long long>(address_));
    const uint64_t previous = address_;
    address_ += blockLength_;
    if (!checkAddress(address_)) {
        messagef(Warning, "advance_writeToCard_state: next block address 0x%llx not valid: forcing state back to "
                          "TRANSFER\n",
                 static_cast<unsigned long long>(address_));
        stopTimer();
        setState(TRANSFER);
        transferMode_ = IDLE_MODE;
        return;
    }
    --blocksRemaining_;
    if (diagnostics(4))
        dumpBlock(previous, blockLength_, dataPointer_);
    uint8_t* block = nullptr;
    image_->accessBlock(address_, blockLength_, &block, MappedFile::BlockUse::Write);
    dataPointer_ = block;
    reportBackingStore();
    if (dataPointer_ == nullptr) {
        stopTimer();
        endTransferWithoutBlock();
        return;
    }
    if (diagnostics(2))
        messagef(Info, "advance_writeToCard_state: next block at %s multiple_blocks=%u\n",
                 hostAddress(dataPointer_).c_str(), blocksRemaining_);
    ports_.mmc.Tx(dataPointer_, blockLength_);
}

void Component__MMC::dumpBlock(uint64_t offset, uint32_t length, const uint8_t* data)
{
    if (data == nullptr)
        return;
    char line[128];
    std::snprintf(line, sizeof line, "(dump at device offset %016llx)\n", static_cast<unsigned long long>(offset));
    std::string text = line;
    for (uint32_t row = 0; row < length / 16; ++row) {
        const uint8_t* bytes = data + row * 16;
        std::snprintf(line, sizeof line, "%016llx:", static_cast<unsigned long long>(offset + row * 16));
        text += line;
        for (int i = 0; i < 16; ++i) {
            std::snprintf(line, sizeof line, i == 8 ? "  %02x" : " %02x", bytes[i]);
            text += line;
        }
        text += " | ";
        for (int i = 0; i < 16; ++i)
            text += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        text += " |\n";
    }
    message(text, Info);
}

} // namespace IoT_Velmora_NMS
