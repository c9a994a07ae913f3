// The UART's checkpoint record: one serialization for saving and restoring.
#include "gen/peripherals/component_tavel_uart.h"

#include "framework/checkpoint/serialization_interface.h"

#include <vector>

namespace IoT_Velmora_NMS {

// ---- checkpoint ----

namespace {

// Moves one field through a local copy. When saving, the copy starts as the member's value and the
// member is never written. When restoring, it starts as T(), so a field the serializer leaves
// untouched sets the member to zero rather than keeping its present value.
template <class T>
void fieldAs(cp::SerializationInterface* s, const char* name, T& member, bool saving)
{
    T value = saving ? member : T();
    s->field(name, &value);
    if (!saving)
        member = value;
}

// Stores a flag as one byte, 0 or 1, so the record does not depend on how bool is represented; on
// restore, nonzero counts as true.
void boolAsU8(cp::SerializationInterface* s, const char* name, bool& member, bool saving)
{
    uint8_t value = saving ? (member ? 1 : 0) : 0;
    s->field(name, &value);
    if (!saving)
        member = value != 0;
}

} // namespace

void Component__Tavel_Uart::serialize(const char*, cp::SerializationInterface* s)
{
    const bool saving = s->isSaving();
    s->start_object("registers");
    fieldAs(s, "lcr_h", lcrH_, saving);
    fieldAs(s, "irq", ris_, saving);
    fieldAs(s, "irq_mask", imsc_, saving);
    fieldAs(s, "fr", fr_, saving);
    fieldAs(s, "ibrd", ibrd_, saving);
    fieldAs(s, "fbrd", fbrd_, saving);
    fieldAs(s, "ifls", ifls_, saving);
    fieldAs(s, "cr", cr_, saving);
    fieldAs(s, "rsr", rsr_, saving);
    s->end_object("registers");

    s->start_object("internal");
    fieldAs(s, "word_len", wordLength_, saving);
    fieldAs(s, "stop_bits", stopBits_, saving);
    fieldAs(s, "rx_intlevel", rxIntLevel_, saving);
    fieldAs(s, "tx_intlevel", txIntLevel_, saving);
    boolAsU8(s, "fifo_enabled", fifoEnabled_, saving);
    // This must come after fifo_enabled and before the rings are read, because their restore is
    // checked against this capacity. depth_ is not in the record and comes from the running
    // instance: with a depth of 16, the rings take 16 entries when the flag is set and 1 when it
    // is clear.
    if (!saving) {
        // The rings' room follows the restored flag, as setFifoEnable would
        // leave it; a later write of the same LCR_H FEN then changes nothing.
        const uint32_t capacity = fifoEnabled_ ? depth_ : 1;
        rxFifo_->setCapacity(capacity);
        txFifo_->setCapacity(capacity);
    }
    boolAsU8(s, "enabled", enabled_, saving);
    // Receive enable under "tx_enabled", transmit enable under "rx_enabled".
    boolAsU8(s, "tx_enabled", rxEnabled_, saving);
    boolAsU8(s, "rx_enabled", txEnabled_, saving);
    fieldAs(s, "overrun", overrun_, saving);
    fieldAs(s, "fifo_overrun", fifoOverrun_, saving);
    // Unlike the flags above, this bool goes through fieldAs and is handed to the serializer as a
    // bool, not as a byte.
    fieldAs(s, "rts", rts_, saving);
    const struct {
        const char* name;
        TavelUartFifo& fifo;
    } rings[] = {{"in", *rxFifo_}, {"out", *txFifo_}};
    for (const auto& ring : rings) {
        if (saving) {
            s->start_array(ring.name, nullptr);
            for (uint32_t value : ring.fifo.entries())
                s->field(nullptr, &value);
            s->end_array(ring.name);
            continue;
        }
        // Restoring empties the ring first; an array longer than the ring's
        // capacity is refused whole.
        uint64_t count = 0;
        s->start_array(ring.name, &count);
        std::vector<uint32_t> entries;
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t value = 0;
            s->field(nullptr, &value);
            // Keeps at most one entry beyond the capacity, enough for restore() to see the excess
            // without storing it all. With a capacity of 16 and an array of 40, 17 are kept, yet
            // all 40 are read so that the fields after the array stay in step.
            if (entries.size() <= ring.fifo.capacity())
                entries.push_back(value);
        }
        s->end_array(ring.name);
        // A refused array is reported with its full count, and restoring goes on with the next
        // field.
        if (!ring.fifo.restore(entries))
            messagef(Error, "%s: checkpoint array \"%s\" holds %llu entries, more than the FIFO capacity %u\n",
                     relativeName().c_str(), ring.name, static_cast<unsigned long long>(count),
                     ring.fifo.capacity());
    }
    fieldAs(s, "last_dr", lastDR_, saving);
    // The timer's state is included only if a third child exists and has bound the handler.
    if (getChildCount() > 2 && !getChildControl(2).serializeState.isUnbound())
        getChildControl(2).serializeState("timer", s);
    s->end_object("internal");

    s->start_object("trace");
    fieldAs(s, "ticks", ticks_, saving);
    std::string line = lineBuffer_.text();
    s->field("line_buffer", &line);
    if (!saving)
        lineBuffer_.assign(line);
    uint32_t tagIndex = files_.getTagIndex();
    s->field("tag_index", &tagIndex);
    if (!saving)
        files_.setTagIndex(tagIndex);
    s->end_object("trace");
}

} // namespace IoT_Velmora_NMS
