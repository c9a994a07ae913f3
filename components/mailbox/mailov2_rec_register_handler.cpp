/*
 * Models the receiving side of the channels as a register table plus handlers. Bits arriving at
 * ch_set_in collect in ch_st; unmasked ones raise the channel's interrupt line and its pending
 * flag, from which the combined interrupt is worked out. A bus write to ch_clr takes bits away,
 * drops the line and passes the bits out through ch_clr_out. configure has to run before the frame
 * is used, since it sets the channel count, registers the rows and binds the inputs.
 */
#include "components/mailbox/mailov2_rec_register_handler.h"

#include <array>
#include <utility>

#include "components/mailbox/mailov2_frame_rows.h"
#include "framework/params.h"

namespace Mailov2NS {

namespace {

typedef mailov2_rec_register_handler F;
using MailoBase::AccessState;

// 6 * 124 + 19 = 763 rows. The count has to follow the list in makeRows: too small does not
// compile, too large leaves empty rows at the end.
constexpr std::size_t rowCount = 6 * maxChannels + 4 + 4 + 11;

template <std::size_t... N>
constexpr std::array<ke::RegisterRow, rowCount> makeRows(std::index_sequence<N...>)
{
    // Each channel line expands to 124 neighbouring rows. These six blocks have to stay in front
    // of the single rows, because buildRegisterMap tells them apart by position.
    return {{
        rows::channelMasked<&F::ch_st, N>(0x000, "ch_st", rows::RO, 0xFFFFFFFF)...,
        rows::channelMasked<&F::ch_st_msk, N>(0x004, "ch_st_msk", rows::RO, 0xFFFFFFFF)...,
        rows::channelField<&F::ch_clr, N>(0x008, "ch_clr", rows::WO, ke::registerWriter<&F::writeChannelClear>)...,
        rows::channelField<&F::ch_msk_set, N>(0x014, "ch_msk_set", rows::WO, ke::registerWriter<&F::writeMaskSet>)...,
        rows::channelField<&F::ch_msk_clr, N>(0x018, "ch_msk_clr", rows::WO,
                                              ke::registerWriter<&F::writeMaskClear>)...,
        rows::channelMasked<&F::ch_msk_st, N>(0x010, "ch_msk_st", rows::RO, 0xFFFFFFFF)...,
        rows::combinedStatus<&F::chcomb_int_st, 0>(),
        rows::combinedStatus<&F::chcomb_int_st, 1>(),
        rows::combinedStatus<&F::chcomb_int_st, 2>(),
        rows::combinedStatus<&F::chcomb_int_st, 3>(),
        rows::masked(0xF80, "mailo_cfg", rows::RO, 0, 0xFF, ke::memberAddress<&F::mailo_cfg>),
        rows::field(0xF90, "int_stat", rows::RO, 0, 0x4, ke::memberAddress<&F::int_stat>),
        rows::field(0xF98, "int_en", rows::RW, 0x4, 0x4, ke::memberAddress<&F::int_en>),
        rows::masked(0xF94, "int_clr", rows::RO, 0, 0x0, ke::memberAddress<&F::int_clr>),
        MAILOV2_IDENTIFICATION_ROWS(F),
    }};
}

const std::array<ke::RegisterRow, rowCount> receiverRows = makeRows(std::make_index_sequence<maxChannels>());
const ke::RegisterMap receiverMap(receiverRows.data(), receiverRows.size());

constexpr std::size_t perChannelRows = 6 * maxChannels;

} // namespace

mailov2_rec_register_handler::mailov2_rec_register_handler() : MailoBase::register_handler("receiver", receiverMap)
{
    // Each input remembers this frame's address, so the frame must not be copied or moved once
    // constructed.
    for (uint32_t n = 0; n < maxChannels; ++n)
        setInputs_[n] = ChannelInput{this, n};
}

mailov2_rec_register_handler::~mailov2_rec_register_handler() = default;

void mailov2_rec_register_handler::configure(const ke::Params& params)
{
    numChannels_ = unsignedParameter(params, "NUM_CH");
    // The clamp keeps later indexing inside the arrays: NUM_CH 200 becomes 124. It has to precede
    // buildRegisterMap, which leaves out rows by this count.
    if (numChannels_ > maxChannels)
        numChannels_ = maxChannels; // the unit has warned
    for (uint32_t n = 0; n < numChannels_; ++n)
        pending_ch_irq_[n] = false;
    minorRevision_ = unsignedParameter(params, "minor_revision");
    productId_ = unsignedParameter(params, "product_id");
    buildRegisterMap();
    ke::RegisterMap::store(*this, *find(0xF80), numChannels_); // mailo_cfg keeps the low 8 bits
    // Product 0 with minor revision 1 gives iidr 0x1172E, aidr 0x11 and the peripheral bytes 0xE4
    // and 0xE0; product 0x123 gives the bytes 0x23 and 0xE1.
    iidr = iidrValue(productId_, minorRevision_);
    aidr = aidrValue(minorRevision_);
    periph_id_0 = periphId0Value(productId_);
    periph_id_1 = periphId1Value(productId_);
    // Revision 0 offers no combined status words and no int_en, int_clr or int_stat, so their rows
    // are reserved.
    if (minorRevision_ == 0) {
        for (uint32_t offset : {0xFA0u, 0xFA4u, 0xFA8u, 0xFACu, 0xF98u, 0xF94u, 0xF90u})
            setState(*find(offset), AccessState::Reserved);
    }
    reset_in.setValue.bind<&F::on_reset>(this);
    access_request_in.setValue.bind<&F::on_access_request>(this);
    for (uint32_t n = 0; n < maxChannels; ++n)
        ch_set_in[n].setValue.bind<&ChannelInput::onValue>(&setInputs_[n]);
}

void mailov2_rec_register_handler::buildRegisterMap()
{
    for (const ke::RegisterRow& row : registerMap()) {
        // A combined status row's index is a word number. Compared with the channel count, word 3
        // would vanish from a frame with two channels, so position is tested first.
        const bool perChannel = indexOf(row) < perChannelRows;
        if (!perChannel || row.index < numChannels_)
            addRegister(row);
    }
}

void mailov2_rec_register_handler::on_channel_set(uint32_t n, uint32_t value)
{
    if (n >= numChannels_)
        return;
    ch_st[n] |= value;
    // A mask bit of 1 holds its bit back: value 0x5 against mask 0x1 leaves 0x4 and raises the
    // line; against mask 0x5 nothing is left and the line is not touched.
    ch_st_msk[n] = value & ~ch_msk_st[n];
    if (ch_st_msk[n] != 0) {
        ch_irq_out[n].setValue(ke::Signal::Set);
        pending_ch_irq_[n] = true;
    }
    // Channel 40 is bit 8 of word 1.
    if (minorRevision_ != 0)
        chcomb_int_st[n / 32] |= 1u << (n % 32);
    update_combined_irq();
}

void mailov2_rec_register_handler::writeChannelClear(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    // A write that does not come from the bus only changes the stored ch_clr value.
    if (!isBusOrigin(row) || row.index >= numChannels_)
        return;
    const uint32_t n = row.index;
    ch_st[n] &= ~value;
    ch_st_msk[n] &= ~value;
    ch_irq_out[n].setValue(ke::Signal::Clear);
    pending_ch_irq_[n] = false;
    update_combined_irq();
    ch_clr_out[n].setValue(value);
    if (minorRevision_ != 0)
        chcomb_int_st[n / 32] &= ~(1u << (n % 32));
}

void mailov2_rec_register_handler::writeMaskSet(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    // The mask itself lives in ch_msk_st: setting 0x3 here and then clearing 0x1 through
    // writeMaskClear leaves 0x2.
    if (isBusOrigin(row) && row.index < numChannels_)
        ch_msk_st[row.index] |= value;
}

void mailov2_rec_register_handler::writeMaskClear(const ke::RegisterRow& row, uint32_t value)
{
    ke::RegisterMap::store(*this, row, value);
    if (isBusOrigin(row) && row.index < numChannels_)
        ch_msk_st[row.index] &= ~value;
}

void mailov2_rec_register_handler::update_combined_irq()
{
    bool pending = false;
    for (uint32_t n = 0; n < numChannels_ && !pending; ++n)
        pending = pending_ch_irq_[n];
    // Revision 0 has no enable bit in use, so the line follows the pending flags and is driven on
    // each call.
    if (minorRevision_ == 0) {
        combined_irq_out.setValue(pending ? ke::Signal::Set : ke::Signal::Clear);
        return;
    }
    if (CHCOMB_EN.get(int_en) == 0)
        return;
    int_stat = CHCOMB.set(int_stat, pending);
    // Later revisions drive the line only on a change; combined_asserted_ remembers the level last
    // sent.
    if (pending && !combined_asserted_) {
        combined_irq_out.setValue(ke::Signal::Set);
        combined_asserted_ = true;
    } else if (!pending && combined_asserted_) {
        combined_irq_out.setValue(ke::Signal::Clear);
        combined_asserted_ = false;
    }
}

void mailov2_rec_register_handler::on_access_request(ke::Signal::State state)
{
    const bool requested = state == ke::Signal::Set;
    asleep_ = !requested;
    ready_asserted_ = requested;
    access_ready_out.setValue(requested ? ke::Signal::Set : ke::Signal::Clear);
}

void mailov2_rec_register_handler::on_reset(ke::Signal::State state)
{
    if (state != ke::Signal::Set)
        return;
    for (uint32_t n = 0; n < numChannels_; ++n) {
        ch_st[n] = 0;
        ch_st_msk[n] = 0;
        ch_msk_st[n] = 0;
        pending_ch_irq_[n] = false;
    }
    // Has to follow the loop, as the combined line is recomputed from the pending flags.
    update_combined_irq();
    if (ready_asserted_ && !asleep_)
        access_ready_out.setValue(ke::Signal::Clear);
    ready_asserted_ = false;
}

} // namespace Mailov2NS
