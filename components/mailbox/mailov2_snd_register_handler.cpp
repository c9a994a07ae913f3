/*
 * Models the sending side of the channels together with the access handshake that guards them. A
 * write to access_request drives access_request_out; the answer comes back through
 * on_access_ready, and update_access_modes then opens or blocks the channel rows. A ch_set write
 * collects in ch_st and goes out on ch_set_out, and bits cleared by the other side return through
 * on_channel_clear, which can raise the channel's interrupt. The pending flags of channels and
 * handshake feed update_combined_irq. configure must run first, since it sets the count, registers
 * the rows and binds the inputs.
 */
#include "components/mailbox/mailov2_snd_register_handler.h"

#include <array>
#include <utility>

#include "components/mailbox/mailov2_frame_rows.h"
#include "framework/params.h"

namespace Mailov2NS {

namespace {

typedef mailov2_snd_register_handler F;
using MailoBase::AccessState;

// 5 * 124 + 22 = 642 rows, which must match the list in makeRows.
constexpr std::size_t rowCount = 5 * maxChannels + 4 + 7 + 11;

template <std::size_t... N>
constexpr std::array<ke::RegisterRow, rowCount> makeRows(std::index_sequence<N...>)
{
    // The order of the five channel blocks is relied on: setChannelStates finds rows by position,
    // so channel 3's ch_int_st is row 2 * 124 + 3 = 251. Moving a block means changing the
    // position constants below.
    return {{
        rows::channelMasked<&F::ch_st, N>(0x000, "ch_st", rows::RO, 0xFFFFFFFF)...,
        rows::channelField<&F::ch_set, N>(0x00C, "ch_set", rows::WO, ke::registerWriter<&F::writeChannelSet>)...,
        rows::channelMasked<&F::ch_int_st, N>(0x010, "ch_int_st", rows::RO, 0x1)...,
        rows::channelField<&F::ch_int_clr, N>(0x014, "ch_int_clr", rows::WO,
                                              ke::registerWriter<&F::writeChannelIntClear>)...,
        rows::channelMasked<&F::ch_int_en, N>(0x018, "ch_int_en", rows::RW, 0x1)...,
        rows::combinedStatus<&F::chcomb_int_st, 0>(),
        rows::combinedStatus<&F::chcomb_int_st, 1>(),
        rows::combinedStatus<&F::chcomb_int_st, 2>(),
        rows::combinedStatus<&F::chcomb_int_st, 3>(),
        rows::field(0xF84, "resp_cfg", rows::RW, 0, 0x1, ke::memberAddress<&F::resp_cfg>,
                    ke::registerWriter<&F::writeResponseConfig>),
        rows::field(0xF88, "access_request", rows::RW, 0, 0x1, ke::memberAddress<&F::access_request>,
                    ke::registerWriter<&F::writeAccessRequest>),
        rows::field(0xF8C, "access_ready", rows::RO, 0, 0x1, ke::memberAddress<&F::access_ready>),
        rows::field(0xF98, "int_access_en", rows::RW, 0x4, 0x7, ke::memberAddress<&F::int_access_en>),
        rows::field(0xF90, "int_access_stat", rows::RO, 0, 0x7, ke::memberAddress<&F::int_access_stat>),
        rows::field(0xF94, "int_access_clr", rows::WO, 0, 0x3, ke::memberAddress<&F::int_access_clr>,
                    ke::registerWriter<&F::writeAccessIntClear>),
        rows::masked(0xF80, "mailo_cfg", rows::RO, 0, 0xFF, ke::memberAddress<&F::mailo_cfg>),
        MAILOV2_IDENTIFICATION_ROWS(F),
    }};
}

const std::array<ke::RegisterRow, rowCount> senderRows = makeRows(std::make_index_sequence<maxChannels>());
const ke::RegisterMap senderMap(senderRows.data(), senderRows.size());

// Table positions of the per-channel arrays.
constexpr std::size_t chStRows = 0, chSetRows = maxChannels, chIntStRows = 2 * maxChannels,
                      chIntClrRows = 3 * maxChannels, chIntEnRows = 4 * maxChannels, chcombRows = 5 * maxChannels;

} // namespace

mailov2_snd_register_handler::mailov2_snd_register_handler() : MailoBase::register_handler("sender", senderMap)
{
    for (uint32_t n = 0; n < maxChannels; ++n)
        clearInputs_[n] = ChannelInput{this, n};
}

mailov2_snd_register_handler::~mailov2_snd_register_handler() = default;

void mailov2_snd_register_handler::configure(const ke::Params& params)
{
    numChannels_ = unsignedParameter(params, "NUM_CH");
    minorRevision_ = unsignedParameter(params, "minor_revision");
    productId_ = unsignedParameter(params, "product_id");
    // Clamped before the count is used, as the loops below and the handlers index arrays of 124
    // entries with it.
    if (numChannels_ > maxChannels)
        numChannels_ = maxChannels; // the unit has warned
    buildRegisterMap();
    ke::RegisterMap::store(*this, *find(0xF80), numChannels_); // mailo_cfg keeps the low 8 bits
    iidr = iidrValue(productId_, minorRevision_);
    aidr = aidrValue(minorRevision_);
    periph_id_0 = periphId0Value(productId_);
    periph_id_1 = periphId1Value(productId_);
    // The message registers start blocked, as no handshake has taken place. Revision 0 also
    // reserves the channel interrupt registers, and update_access_modes does not open them later.
    for (uint32_t n = 0; n < numChannels_; ++n)
        setChannelStates(n, AccessState::Reserved, minorRevision_ == 0);
    if (minorRevision_ == 0)
        for (std::size_t k = 0; k < 4; ++k)
            setState(rowAt(chcombRows + k), AccessState::Reserved);
    reset_in.setValue.bind<&F::on_reset>(this);
    access_ready_in.setValue.bind<&F::on_access_ready>(this);
    // Inputs past the count are bound too; on_channel_clear ignores them.
    for (uint32_t n = 0; n < maxChannels; ++n)
        ch_clr_in[n].setValue.bind<&ChannelInput::onValue>(&clearInputs_[n]);
}

void mailov2_snd_register_handler::buildRegisterMap()
{
    for (const ke::RegisterRow& row : registerMap()) {
        // Position, not index, marks a channel row: the combined status rows number words and
        // would otherwise be lost on frames with few channels.
        const bool perChannel = indexOf(row) < chcombRows;
        if (!perChannel || row.index < numChannels_)
            addRegister(row);
    }
}

void mailov2_snd_register_handler::setChannelStates(uint32_t n, AccessState state, bool withInterrupts)
{
    // n must be below numChannels_, because buildRegisterMap did not add the rows of further
    // channels.
    setState(rowAt(chStRows + n), state);
    setState(rowAt(chSetRows + n), state);
    if (withInterrupts) {
        setState(rowAt(chIntStRows + n), state);
        setState(rowAt(chIntClrRows + n), state);
        setState(rowAt(chIntEnRows + n), state);
    }
}

void mailov2_snd_register_handler::writeChannelSet(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    // The handshake is not tested here; update_access_modes expresses it through the access state
    // of the row.
    if (!isBusOrigin(row) || row.index >= numChannels_)
        return;
    ch_st[row.index] |= value;
    // Only the newly written bits go out: with ch_st at 0x1, a write of 0x4 leaves 0x5 there and
    // sends 0x4.
    ch_set_out[row.index].setValue(value);
}

void mailov2_snd_register_handler::writeChannelIntClear(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    if (!isBusOrigin(row) || row.index >= numChannels_)
        return;
    // Bit 0 clear changes nothing: status, pending flag and line stay in agreement.
    if (INT_CLR.get(value) == 0)
        return;
    const uint32_t n = row.index;
    ch_int_st[n] = 0;
    chcomb_int_st[n / 32] &= ~(1u << (n % 32));
    pending_ch_irq_[n] = false;
    ch_irq_out[n].setValue(ke::Signal::Clear);
    update_combined_irq();
}

void mailov2_snd_register_handler::writeAccessRequest(const ke::RegisterRow& row, uint32_t value)
{
    // Stored before the line is driven, since on_access_ready leads to a test of REQUEST and has
    // to find it set even if the answer arrives while setValue is still running.
    ke::RegisterMap::store(*this, row, value);
    if (REQUEST.get(value) == 1) {
        access_request_out.setValue(ke::Signal::Set);
        return;
    }
    // Withdrawing the request does not block the channel rows by itself; that follows when
    // access_ready_in goes to Clear.
    access_request_out.setValue(ke::Signal::Clear);
    int_access_nr2r_out.setValue(ke::Signal::Clear);
    if (minorRevision_ != 0) {
        pending_nr2r_ = false;
        update_combined_irq();
    }
}

void mailov2_snd_register_handler::writeAccessIntClear(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    // Both bits clear both interrupts.
    if (NR2R_CLR.get(value) == 1) {
        int_access_stat = NR2R.set(int_access_stat, false);
        pending_nr2r_ = false;
        int_access_nr2r_out.setValue(ke::Signal::Clear);
    }
    if (R2NR_CLR.get(value) == 1) {
        int_access_stat = R2NR.set(int_access_stat, false);
        pending_r2nr_ = false;
        int_access_r2nr_out.setValue(ke::Signal::Clear);
    }
    // The combined status bit has no clear bit of its own: it falls here once no flag is pending.
    if (minorRevision_ != 0)
        update_combined_irq();
}

void mailov2_snd_register_handler::writeResponseConfig(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    // ABORT_EN chooses how blocked rows answer, so a change has to be applied to the rows at once.
    update_access_modes();
}

void mailov2_snd_register_handler::on_access_ready(ke::Signal::State state)
{
    if (state == ke::Signal::Set) {
        access_ready = READY.set(access_ready, true);
        // An event that happens while its enable bit is 0 is not recorded, so enabling it later
        // does not bring it back.
        if (NR2R_EN.get(int_access_en) == 1) {
            int_access_stat = NR2R.set(int_access_stat, true);
            pending_nr2r_ = true;
            int_access_nr2r_out.setValue(ke::Signal::Set);
        }
    } else if (state == ke::Signal::Clear) {
        access_ready = READY.set(access_ready, false);
        // Losing ready also drops the request bit, so access has to be requested again before the
        // channels can open.
        access_request = REQUEST.set(access_request, false);
        if (R2NR_EN.get(int_access_en) == 1) {
            int_access_stat = R2NR.set(int_access_stat, true);
            pending_r2nr_ = true;
            int_access_r2nr_out.setValue(ke::Signal::Set);
        }
    }
    if (minorRevision_ != 0)
        update_combined_irq();
    // Comes last, as it reads the ready and request bits changed above.
    update_access_modes();
}

void mailov2_snd_register_handler::on_channel_clear(uint32_t n, uint32_t value)
{
    if (n >= numChannels_)
        return;
    ch_st[n] &= ~value;
    // The bits leave ch_st either way; only the interrupt depends on ch_int_en. With ch_st at 0x5,
    // a clear of 0x4 leaves 0x1 and still raises an enabled interrupt.
    if (minorRevision_ == 0 || ch_int_en[n] == 0)
        return;
    ch_irq_out[n].setValue(ke::Signal::Set);
    ch_int_st[n] = 1;
    chcomb_int_st[n / 32] |= 1u << (n % 32);
    pending_ch_irq_[n] = true;
    update_combined_irq();
}

void mailov2_snd_register_handler::update_access_modes()
{
    // Both halves of the handshake are needed. When blocking, withInterrupts is false, so that
    // later revisions keep their channel interrupt registers usable without access.
    const bool open = READY.get(access_ready) == 1 && REQUEST.get(access_request) == 1;
    const AccessState blocked = ABORT_EN.get(resp_cfg) == 1 ? AccessState::Aborted : AccessState::Reserved;
    for (uint32_t n = 0; n < numChannels_; ++n) {
        if (open)
            setChannelStates(n, AccessState::Normal, minorRevision_ != 0);
        else
            setChannelStates(n, blocked, false);
    }
}

void mailov2_snd_register_handler::update_combined_irq()
{
    bool pending = pending_nr2r_ || pending_r2nr_;
    for (uint32_t n = 0; n < numChannels_ && !pending; ++n)
        pending = pending_ch_irq_[n];
    if (CHCOMB_EN.get(int_access_en) == 0)
        return;
    int_access_stat = CHCOMB.set(int_access_stat, pending);
    // combined_asserted_ holds the level last driven, so a second event does not send Set again.
    if (pending && !combined_asserted_) {
        combined_irq_out.setValue(ke::Signal::Set);
        combined_asserted_ = true;
    } else if (!pending && combined_asserted_) {
        combined_irq_out.setValue(ke::Signal::Clear);
        combined_asserted_ = false;
    }
}

void mailov2_snd_register_handler::on_reset(ke::Signal::State state)
{
    if (state != ke::Signal::Set)
        return;
    access_request = REQUEST.set(access_request, false);
    for (uint32_t n = 0; n < numChannels_; ++n) {
        ch_st[n] = 0;
        pending_ch_irq_[n] = false;
    }
    // combined_asserted_ is kept, as the line is not driven here; the next update_combined_irq
    // that finds the combined interrupt enabled and nothing pending lowers it.
    pending_nr2r_ = false;
    pending_r2nr_ = false;
}

} // namespace Mailov2NS
