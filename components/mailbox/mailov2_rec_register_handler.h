#pragma once
// The receiver frame of a message handling unit: per channel the bits the
// sender set, their mask and clear registers, a per-channel interrupt, the
// combined interrupt, the answer to the sender's access request and the
// identification block.
//
// Kept as the unit has always behaved: a reset (`reset_in` Set) clears the
// channels but leaves an asserted `ch_irq_out` line asserted. A clear
// removes the cleared bits from `ch_st_msk` only.

#include <cstdint>

#include "components/mailbox/mailo_register_handler.h"
#include "components/mailbox/mailov2_register_fields.h"
#include "framework/signal.h"
#include "framework/value_port.h"

namespace ke {
class Params;
}

namespace Mailov2NS {

class mailov2_rec_register_handler : public MailoBase::register_handler {
public:
    mailov2_rec_register_handler();
    ~mailov2_rec_register_handler() override;

    void configure(const ke::Params& params);

    uint32_t channelCount() const { return numChannels_; }

    // ---- ports ----
    ke::Signal reset_in;
    ke::Signal access_request_in;
    ke::Signal access_ready_out;
    ke::ValuePort ch_set_in[maxChannels];
    ke::ValuePort ch_clr_out[maxChannels];
    ke::Signal ch_irq_out[maxChannels];
    ke::Signal combined_irq_out;

    // ---- the registers, as the rows store them ----
    uint32_t ch_st[maxChannels] = {};
    uint32_t ch_st_msk[maxChannels] = {};
    uint32_t ch_clr[maxChannels] = {};
    uint32_t ch_msk_st[maxChannels] = {};
    uint32_t ch_msk_set[maxChannels] = {};
    uint32_t ch_msk_clr[maxChannels] = {};
    uint32_t chcomb_int_st[4] = {};
    uint32_t mailo_cfg = 0;
    uint32_t int_stat = 0;
    uint32_t int_clr = 0;
    uint32_t int_en = 0x4;
    uint32_t iidr = 0;
    uint32_t aidr = 0;
    uint32_t periph_id_0 = 0;
    uint32_t periph_id_1 = 0;

    // ---- write handlers of the callback rows ----
    void writeChannelClear(const ke::RegisterRow& row, uint32_t value);
    void writeMaskSet(const ke::RegisterRow& row, uint32_t value);
    void writeMaskClear(const ke::RegisterRow& row, uint32_t value);

    // ---- inputs ----
    void on_reset(ke::Signal::State state);
    void on_access_request(ke::Signal::State state);
    void on_channel_set(uint32_t channel, uint32_t value);

protected:
    void buildRegisterMap() override;

private:
    struct ChannelInput {
        mailov2_rec_register_handler* frame;
        uint32_t channel;
        void onValue(uint32_t value) { frame->on_channel_set(channel, value); }
    };

    void update_combined_irq();

    uint32_t numChannels_ = 0;
    uint32_t minorRevision_ = 0;
    uint32_t productId_ = 0;
    bool pending_ch_irq_[maxChannels] = {};
    bool combined_asserted_ = false;
    bool ready_asserted_ = false;
    bool asleep_ = true;
    ChannelInput setInputs_[maxChannels];
};

} // namespace Mailov2NS
