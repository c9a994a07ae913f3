/*
 * Describes and fires the two metadata trace sources. Reads and writes share one static fire,
 * which first settles the source's bypass state, then decides whether anyone wants the event.
 */
#include "bus/meta_data.h"

namespace pv {

namespace {

using trace_source_details::enum_table;

} // namespace

bool MetaData::fire(Source& source, uint64_t address, const uint8_t* tags, uint64_t offset, uint64_t size,
                    uint32_t tagCount)
{
    // A state above BypassPrinting is still to be resolved, so this must come before the test
    // below, which reads the state again.
    if (source.getBypassState() > ke::EventSourceBase::BypassPrinting)
        source.resolveBypass();
    // An inactive source still fires when its state is BypassPrinting.
    if (!source.isActive() && source.getBypassState() != ke::EventSourceBase::BypassPrinting)
        return false;
    source.fire(address, offset, size, ke::size_and_pointer<256>(tagCount, tags));
    return true;
}

void MetaData::read_metadata_trace_t::declareFields()
{
    declareDefaults("READ_METADATA", "Read metadata from end-point storage");
    // The names stand in the order of the arguments that fire passes: address, offset, size, tags.
    // Changing one order means changing the other.
    declareSignatureFields({"ADDRESS", "READ_OFFSET_IN_ADDRESS", "ACCESS_SIZE_IN_BYTES", "METADATA"},
                           {enum_table("Address to read"), enum_table("Offset in master's storage"),
                            enum_table("Size in Bytes"), enum_table("Metadata content")});
}

void MetaData::write_metadata_trace_t::declareFields()
{
    declareDefaults("WRITE_METADATA", "Write metadata to end-point storage");
    declareSignatureFields({"ADDRESS", "WRITE_OFFSET_IN_ADDRESS", "ACCESS_SIZE_IN_BYTES", "METADATA"},
                           {enum_table("Address to write"), enum_table("Offset in master's storage"),
                            enum_table("Size in Bytes"), enum_table("Metadata content")});
}

} // namespace pv
