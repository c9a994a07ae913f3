/*
 * Saves and restores the monitor table through one routine that serves both directions. Each
 * element is copied into locals, passed through the serializer, and on restore put back with
 * setMonitor, which rebuilds the page and the used count that are not stored.
 */
#include "bus/monitor/exclusive_monitor_checkpoint_interface.h"

#include "bus/monitor/exclusive_monitor_impl.h"
#include "framework/checkpoint/serialization_interface.h"

#include <string>

namespace pv {

ExclusiveMonitorCheckpointInterface::ExclusiveMonitorCheckpointInterface(ExclusiveMonitor::Impl* impl,
                                                                         eslapi::CAInterface* debugObject)
    : cp::BaseCheckpoint(debugObject), impl_(impl)
{
}

ExclusiveMonitorCheckpointInterface::~ExclusiveMonitorCheckpointInterface() = default;

void ExclusiveMonitorCheckpointInterface::checkpoint(cp::StreamProvider*, int)
{
    impl_->serialize("impl", openStream("root"));
}

namespace {

// Turns a stored byte count back into the power-of-two code. The value 0, saved for an unknown
// width, falls to the default and becomes -1 again.
int32_t widthCodeOfBytes(int32_t bytes)
{
    switch (bytes) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return -1;
    }
}

} // namespace

void ExclusiveMonitor::Impl::serialize(const char* name, cp::SerializationInterface* s)
{
    const bool saving = s->isSaving();
    s->start_object(name);
    s->field("next_evict_id", &next_evict_id_);
    // When saving, the array is opened with a length variable of 0 and the loop takes its count
    // from the table; when restoring, the variable gives the number of stored elements.
    uint64_t stored = 0;
    s->start_array("monitors", &stored);
    uint64_t count = size();
    if (!saving) {
        if (stored != size())
            s->message(("Warning: Monitor configured for " + std::to_string(size()) + " monitors, but " +
                        std::to_string(stored) + " found in checkpoint. Restoring first " +
                        std::to_string(std::min<uint64_t>(size(), stored)) + " monitors.")
                           .c_str());
        // With 8 monitors here and 16 stored, count is 8, while the loop still runs through 16
        // elements.
        count = std::min<uint64_t>(size(), stored);
        // The eviction indexes the table with it.
        if (size() != 0)
            next_evict_id_ %= size();
    }
    // Elements beyond the table are read and dropped: the serializer wants
    // every stored element consumed before the array ends.
    const uint64_t elements = saving ? count : stored;
    for (uint64_t i = 0; i < elements; ++i) {
        Monitor scratch;
        // Elements past the table land in the scratch monitor, so their fields are consumed
        // without touching a real one.
        Monitor& m = i < count ? monitors_[i] : scratch;
        bool isOpen = m.is_open;
        uint32_t masterId = m.master_id;
        bool nonSecure = (m.security & 1) != 0;
        bool nse = (m.security & 2) != 0;
        uint64_t address = m.address;
        // The width is stored in bytes: code 3 is saved as 8.
        int32_t accessWidth = m.width_code < 0 ? 0 : (1 << m.width_code);
        s->start_object(nullptr);
        s->field("is_open", &isOpen);
        s->field("master_id", &masterId);
        s->field("non_secure", &nonSecure);
        s->field("nse", &nse);
        s->field("address", &address);
        s->field("access_width", &accessWidth);
        s->end_object(nullptr);
        // Only exclusive elements are set. Going through setMonitor also traces the claim and
        // revokes ranges on channels found under key 0, starting from the stored address.
        if (!saving && !isOpen && i < count)
            setMonitor(&m, masterId, static_cast<uint8_t>((nonSecure ? 1 : 0) | (nse ? 2 : 0)), address,
                       widthCodeOfBytes(accessWidth), address, 0);
    }
    s->end_array("monitors");
    s->end_object(name);
}

} // namespace pv
