/*
 * Saving and restoring share one path: the mode goes unread, and the counter's serializeState
 * walks the stream "root" in a single field order.
 */
#include "components/clocks/memory_mapped_counter_module_cp.h"

MemoryMappedCounterModule::MemoryMappedCounterModuleCP::MemoryMappedCounterModuleCP(MemoryMappedCounterModule* counter,
                                                                                   eslapi::CAInterface* owner)
    : cp::BaseCheckpoint(owner), counter_(counter)
{
}

void MemoryMappedCounterModule::MemoryMappedCounterModuleCP::checkpoint(cp::StreamProvider*, int)
{
    counter_->serializeState(openStream("root"));
}
