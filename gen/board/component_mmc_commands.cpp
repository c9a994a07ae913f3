// The card's command decoder: one command number and argument against the
// card's state and registers, by the command table (gen/board/mmc_card_tables.h).
#include "gen/board/component_mmc.h"

#include "gen/board/mmc_card_tables.h"

namespace IoT_Velmora_NMS {

using namespace mmc;

namespace {

// The card's constant register data; valid for the whole run, so that the
// interface may take the bytes at any later time.
const uint8_t sdStatus[64] = {};
const uint8_t scr[8] = {0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t zeros[8] = {};

} // namespace

mmc_resp_t Component__MMC::decode(uint32_t number, uint32_t argument, uint32_t* response)
{
    stateAtCommand_ = state_;
    const CommandRow* row = findCommand(number);
    if (row == nullptr) {
        messagef(Warning, "%s: unhandled MMC command %u (0x%x)\n", name().c_str(), number, argument);
        status_ |= ILLEGAL_COMMAND;
        return MMC_RESP_ERROR;
    }
    auto warn = [&]() {
        if (row->message != nullptr && diagnostics(row->level))
            message(expandMessage(row->message, name(), number, argument), Warning);
    };
    switch (row->effect) {
    case Effect::Refuse:
        warn();
        status_ |= ILLEGAL_COMMAND;
        return MMC_RESP_ERROR;
    case Effect::GoIdle:
        resetTransfer();
        setState(IDLE);
        break;
    case Effect::SendOpCond:
        setState(READY);
        response[0] = ocr_ | OCR_POWER_UP_DONE;
        break;
    case Effect::SendCid:
        setState(number == 2 ? ID : STANDBY);
        for (int i = 0; i < 4; ++i)
            response[i] = cid_[i];
        break;
    case Effect::SendCsd:
        setState(STANDBY);
        for (int i = 0; i < 4; ++i)
            response[i] = csd_[i];
        break;
    case Effect::SetRelativeAddr:
        rca_ = static_cast<uint16_t>(argument >> 16);
        setState(STANDBY);
        cardStatus(response);
        response[0] = static_cast<uint32_t>(rca_) << 16;
        break;
    case Effect::SetDsr:
        dsr_ = static_cast<uint16_t>(argument >> 16);
        break;
    case Effect::Switch:
        response[0] = 0;
        break;
    case Effect::SelectCard:
        if ((argument >> 16) == rca_) {
            if (diagnostics(2))
                messagef(Info, "%s: Card SELECTED: returning status\n", name().c_str());
            setState(TRANSFER);
            cardStatus(response);
            return MMC_RESP_SHORT;
        }
        if (diagnostics(2))
            messagef(Info, "%s: Card deselected: no need to return status\n", name().c_str());
        setState(STANDBY);
        return MMC_RESP_NONE;
    case Effect::SendIfCond:
        if (cardType_ != SDHC) {
            warn();
            status_ |= ILLEGAL_COMMAND;
            return MMC_RESP_ERROR;
        }
        response[0] = argument;
        break;
    case Effect::StopTransmission:
        return stopTransmission(argument, response);
    case Effect::SendStatus:
        return sendStatus(argument, response);
    case Effect::GoInactive:
        setState(DISABLED);
        break;
    case Effect::SetBlockLen:
        if ((argument & 0xFFFF) != blockLength_) {
            messagef(Warning, "%s: attempt to change BLOCKLEN from 0x%04x to 0x%04x on SD-card which doesn't support it",
                     getName().c_str(), blockLength_, argument & 0xFFFF);
            status_ |= BLOCK_LEN_ERROR;
        }
        cardStatus(response);
        break;
    case Effect::ReadSingle:
        resetTransfer();
        blocksRemaining_ = 0;
        return startReadBlock(number, argument, response);
    case Effect::ReadMultiple:
        resetTransfer();
        blocksRemaining_ = blockCount_;
        if (diagnostics(3))
            messagef(Info, "MMC_READ_MULTIPLE_BLOCK started; reading %u blocks\n", blocksRemaining_ + 1);
        return startReadBlock(number, argument, response);
    case Effect::SetBlockCount:
        if (diagnostics(3))
            messagef(Info, "%s: SET_BLOCK_COUNT command with argument %8u\n", name().c_str(), argument);
        blockCount_ = (argument & 0xFFFF) == 0 ? 0 : (argument & 0xFFFF) - 1;
        cardStatus(response);
        break;
    case Effect::WriteSingle:
        resetTransfer();
        blocksRemaining_ = 0;
        return startWriteBlock(number, argument, response);
    case Effect::WriteMultiple:
        resetTransfer();
        blocksRemaining_ = blockCount_;
        if (diagnostics(3))
            messagef(Info, "%s: WRITE_MULTIPLE_BLOCK called with BLOCK_COUNT=%u\n", name().c_str(), blocksRemaining_);
        return startWriteBlock(number, argument, response);
    case Effect::Untouched:
        break;
    case Effect::StatusReport:
        cardStatus(response);
        break;
    case Effect::Erase:
        if (isWriteProtected()) {
            warn();
            status_ |= WP_ERASE_SKIP;
        }
        cardStatus(response);
        break;
    case Effect::SdSendOpCond:
        if (cardType_ == SDHC) {
            applicationCommand_ = false;
            response[0] = ocr_ | OCR_POWER_UP_DONE | OCR_CARD_CAPACITY_STATUS;
        } else {
            response[0] = OCR_POWER_UP_DONE;
        }
        break;
    case Effect::SendScr:
        if (applicationCommand_) {
            applicationCommand_ = false;
            sendBuffer(scr, sizeof scr);
        } else {
            // Offered at once, outside any transfer: its Rx_rdy finds no DATA.
            ports_.mmc.Rx(zeros, sizeof zeros);
        }
        response[0] = 0;
        break;
    case Effect::AppCmd:
        applicationCommand_ = true;
        response[0] = APP_CMD;
        break;
    }
    return row->answer;
}

mmc_resp_t Component__MMC::stopTransmission(uint32_t argument, uint32_t* response)
{
    const uint32_t hpi = argument & 1;
    if ((state_ == DATA || state_ == RECEIVE) && hpi == 0) {
        stopTimer();
        transferMode_ = IDLE_MODE;
        blocksRemaining_ = 0;
        cardStatus(response);
        setState(TRANSFER);
        return MMC_RESP_SHORT;
    }
    if (state_ == PROGRAM && hpi == 1) {
        messagef(Info, "%s: Oddity: stop-transmission called with HPI=1 in Program mode\n", name().c_str());
        return MMC_RESP_SHORT;
    }
    if (diagnostics(1))
        messagef(Info, "%s: MMC_STOP_TRANSMISSION called in forbidden state %s with HPI=%u treating as illegal\n",
                 name().c_str(), stateName(state_).c_str(), hpi);
    status_ |= ILLEGAL_COMMAND;
    return MMC_RESP_ERROR;
}

mmc_resp_t Component__MMC::sendStatus(uint32_t argument, uint32_t* response)
{
    if (applicationCommand_) {
        applicationCommand_ = false;
        sendBuffer(sdStatus, sizeof sdStatus);
        cardStatus(response);
        return MMC_RESP_SHORT;
    }
    if ((argument >> 16) != rca_) {
        messagef(Warning, "%s: SEND_STATUS(%04x)didn't match RCA(%04x\n", name().c_str(), argument >> 16, rca_);
        return MMC_RESP_NONE;
    }
    cardStatus(response);
    if (diagnostics(3))
        messagef(Info, "%s: sending status %08x\n", name().c_str(), response[0]);
    return MMC_RESP_SHORT;
}

} // namespace IoT_Velmora_NMS
