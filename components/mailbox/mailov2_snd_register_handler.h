#pragma once
// The sender frame of a message handling unit: up to 124 channels of
// doorbell bits the sending processor sets and the receiving side clears,
// the access handshake that must succeed before the message registers
// (`ch_st`, `ch_set`) answer, a per-channel acknowledge interrupt, the
// combined interrupt and the identification block.
//
// Kept as the unit has always behaved: a reset (`reset_in` Set) leaves an
// asserted `ch_irq_out` line asserted, and drives no output. The unit
// connects every interrupt output, so the frame treats them as connected.

#include <cstdint>

#include "components/mailbox/mailo_register_handler.h"
#include "components/mailbox/mailov2_register_fields.h"
#include "framework/signal.h"
#include "framework/value_port.h"

namespace ke {
class Params;
}

namespace Mailov2NS {

class mailov2_snd_register_handler : public MailoBase::register_handler {
public:
    mailov2_snd_register_handler();
    ~mailov2_snd_register_handler() override;

    // Reads NUM_CH (at most 124), minor_revision and product_id, builds the
    // rows and binds the inputs.
    void configure(const ke::Params& params);

    uint32_t channelCount() const { return numChannels_; }

    // ---- ports ----
    ke::Signal reset_in;
    ke::Signal access_ready_in;
    ke::Signal access_request_out;
    ke::Signal int_access_nr2r_out;
    ke::Signal int_access_r2nr_out;
    ke::ValuePort ch_set_out[maxChannels];
    ke::ValuePort ch_clr_in[maxChannels];
    ke::Signal ch_irq_out[maxChannels];
    ke::Signal combined_irq_out;

    // ---- the registers, as the rows store them ----
    uint32_t ch_st[maxChannels] = {};
    uint32_t ch_set[maxChannels] = {};
    uint32_t ch_int_st[maxChannels] = {};
    uint32_t ch_int_clr[maxChannels] = {};
    uint32_t ch_int_en[maxChannels] = {};
    uint32_t chcomb_int_st[4] = {};
    uint32_t mailo_cfg = 0;
    uint32_t resp_cfg = 0;
    uint32_t access_request = 0;
    uint32_t access_ready = 0;
    uint32_t int_access_stat = 0;
    uint32_t int_access_clr = 0;
    uint32_t int_access_en = 0x4;
    uint32_t iidr = 0;
    uint32_t aidr = 0;
    uint32_t periph_id_0 = 0;
    uint32_t periph_id_1 = 0;

    // ---- write handlers of the callback rows ----
    void writeChannelSet(const ke::RegisterRow& row, uint32_t value);
    void writeChannelIntClear(const ke::RegisterRow& row, uint32_t value);
    void writeAccessRequest(const ke::RegisterRow& row, uint32_t value);
    void writeAccessIntClear(const ke::RegisterRow& row, uint32_t value);
    void writeResponseConfig(const ke::RegisterRow& row, uint32_t value);

    // ---- inputs ----
    void on_reset(ke::Signal::State state);
    void on_access_ready(ke::Signal::State state);
    void on_channel_clear(uint32_t channel, uint32_t value);

protected:
    void buildRegisterMap() override;

private:
    struct ChannelInput {
        mailov2_snd_register_handler* frame;
        uint32_t channel;
        void onValue(uint32_t value) { frame->on_channel_clear(channel, value); }
    };

    void setChannelStates(uint32_t channel, MailoBase::AccessState state, bool withInterrupts);
    void update_access_modes();
    void update_combined_irq();

    uint32_t numChannels_ = 0;
    uint32_t minorRevision_ = 0;
    uint32_t productId_ = 0;
    bool pending_ch_irq_[maxChannels] = {};
    bool pending_nr2r_ = false;
    bool pending_r2nr_ = false;
    bool combined_asserted_ = false;
    ChannelInput clearInputs_[maxChannels];
};

} // namespace Mailov2NS
