/*
 * Keeps the table of exclusive claims. An exclusive load goes through allocateMonitor to
 * setMonitor, which records the claim and asks the snoopers to revoke the range it covers;
 * exclusive stores, plain stores, atomics, resets and evictions end claims through clearMonitor,
 * which tells the owner and traces the change. Scans run only up to used_count_, so a held claim
 * must never lie at or above it: setMonitor raises the count and clearMonitor lowers it past open
 * monitors.
 */
#include "bus/monitor/exclusive_monitor_impl.h"

#include "bus/access_buffer.h"
#include "bus/monitor/exclusive_monitor_checkpoint_interface.h"
#include "bus/monitor/exclusive_monitor_snooper.h"
#include "bus/transaction_attributes.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source.h"

#include <cstring>

namespace pv {

namespace {

// Clears the low 12 bits, so 0x12345678 gives the 4 KB page 0x12345000.
constexpr uint64_t pageMask = ~uint64_t(0xFFF);

// 2^code bytes, 0 for an unknown width.
uint16_t widthBytes(int32_t code) { return code < 0 || code > 15 ? 0 : static_cast<uint16_t>(1u << code); }

} // namespace

ExclusiveMonitor::Impl::MonitorAttributes ExclusiveMonitor::Impl::MonitorAttributes::of(
    const TransactionAttributes& attributes)
{
    MonitorAttributes origin;
    origin.master_id = static_cast<uint32_t>(attributes.identifier);
    // The two security bits are packed into one value, non-secure in bit 0 and the high bit in bit
    // 1, so that a single comparison covers both. With both set the value is 3.
    origin.security = static_cast<uint8_t>((attributes.bit(TransactionAttributes::bitNonSecure) ? 1 : 0) |
                                           (attributes.bit(TransactionAttributes::bitSecurityHigh) ? 2 : 0));
    return origin;
}

ExclusiveMonitor::Impl::Impl(ExternalInterface* external, const Config& config)
    : config_(config), monitors_(config.number_of_monitors), external_(external)
{
    // Maps each trigger to whether it ends a claim. Only three depend on the settings;
    // clearMonitor looks the trigger up here before it does anything.
    clear_on_[ExclusiveStoreSuccess] = config.clear_on_stex_success;
    clear_on_[ExclusiveStoreFail] = config.clear_on_stex_address_mismatch;
    clear_on_[ExclusiveStoreSuccessOther] = true;
    clear_on_[StoreSame] = config.clear_on_store_from_same_master;
    clear_on_[StoreOther] = true;
    clear_on_[Reset] = true;
    // Must stay on: allocateMonitor hands the victim to a new master right after this clearing,
    // and the old master's loss has to be reported first.
    clear_on_[Evicted] = true;
    // On for any master, because farAtomic itself applies the same-master setting before it calls
    // clearMonitor.
    clear_on_[FarAtomic] = true;
    for (Monitor& monitor : monitors_)
        monitor.owner = this;
}

// Defined where the snooper and checkpoint types are complete, since the members that own them
// delete them here.
ExclusiveMonitor::Impl::~Impl() = default;

// ---- the debug view

uint64_t ExclusiveMonitor::Impl::getAddress(uint32_t index) const
{
    // Clearing a claim leaves its fields in place, so an open monitor still shows its last
    // address; isExclusive tells whether the claim holds.
    return index < monitors_.size() ? monitors_[index].address : 0;
}

bool ExclusiveMonitor::Impl::isNonSecure(uint32_t index) const
{
    return index < monitors_.size() && (monitors_[index].security & 1) != 0;
}

bool ExclusiveMonitor::Impl::isNSE(uint32_t index) const
{
    return index < monitors_.size() && (monitors_[index].security & 2) != 0;
}

bool ExclusiveMonitor::Impl::isExclusive(uint32_t index) const
{
    return index < monitors_.size() && !monitors_[index].is_open;
}

uint32_t ExclusiveMonitor::Impl::getMasterId(uint32_t index) const
{
    return index < monitors_.size() ? monitors_[index].master_id : 0;
}

// ---- the table

ExclusiveMonitor::Impl::Snooper* ExclusiveMonitor::Impl::getSnooper(const MonitorAttributes& origin)
{
    // The lookup makes an empty slot for a new key. Each origin thus gets one snooper, created on
    // first use and owned by the map, and the caller receives a plain pointer.
    std::unique_ptr<Snooper>& slot = snoopers_[origin.key()];
    if (!slot)
        slot.reset(new Snooper(this, origin));
    return slot.get();
}

// Picks a monitor in a fixed order: the one the master already holds, the lowest open one, and
// last an evicted one. Taking the master's own first keeps it to a single claim, which a new
// exclusive load replaces.
ExclusiveMonitor::Impl::Monitor* ExclusiveMonitor::Impl::allocateMonitor(uint32_t masterId)
{
    if (monitors_.empty())
        return nullptr;
    Monitor* firstOpen = nullptr;
    for (uint32_t i = 0; i < used_count_; ++i) {
        Monitor& monitor = monitors_[i];
        if (!monitor.is_open && monitor.master_id == masterId)
            return &monitor;
        // The scan goes on after an open monitor is found, because the master's own claim may sit
        // at a higher index.
        if (monitor.is_open && firstOpen == nullptr)
            firstOpen = &monitor;
    }
    if (firstOpen != nullptr)
        return firstOpen;
    // Reached when the monitors below used_count_ are held by other masters; the table then grows
    // into its unused part.
    for (uint32_t i = used_count_; i < monitors_.size(); ++i) {
        if (monitors_[i].is_open)
            return &monitors_[i];
    }
    // A restored index may lie past a smaller table.
    next_evict_id_ %= size();
    // The victims go round the table: with 8 monitors and index 7, monitor 7 is evicted and the
    // next index becomes 0.
    Monitor* victim = &monitors_[next_evict_id_];
    next_evict_id_ = (next_evict_id_ + 1) % size();
    clearMonitor(victim, Evicted);
    return victim;
}

// Writes the claim without looking at what the monitor held. A master that replaces its own claim
// therefore causes no monitorCleared call; an eviction has already made one.
void ExclusiveMonitor::Impl::setMonitor(Monitor* monitor, uint32_t masterId, uint8_t security, uint64_t granule,
                                        int32_t widthCode, uint64_t revokeStart, uint64_t channelKey)
{
    monitor->security = security;
    monitor->master_id = masterId;
    // plainStore compares this page before it looks at the granule.
    monitor->page = granule & pageMask;
    monitor->is_open = false;
    monitor->address = granule;
    monitor->width_code = widthCode;
    traceMonitorState(masterId, false, granule, (security & 1) != 0, widthCode, ExclusiveLoad);
    // Brings the monitor into the range that the scans cover; without this a claim in a new slot
    // would never be matched.
    const uint32_t index = indexOf(monitor);
    if (index >= used_count_)
        used_count_ = index + 1;

    Snooper::Range range; // empty
    // A shift by 64 or more is undefined, so such a granule leaves the range empty, as does an end
    // that wraps past the top address. With log2 6 and start 0x1040 the range ends at 0x107F.
    if (config_.log2_granule_size < 64) {
        const uint64_t last = revokeStart + ((uint64_t(1) << config_.log2_granule_size) - 1);
        if (last >= revokeStart)
            range = Snooper::Range(revokeStart, last);
    }
    for (auto& entry : snoopers_) {
        Snooper& snooper = *entry.second;
        const MonitorAttributes& origin = snooper.origin();
        // With security matching on, traffic of another security state cannot hit this claim, so
        // its channels need no revoking.
        if (config_.match_secure_state && origin.security != security)
            continue;
        // The master's own plain stores do not end its claim under this setting, so its channels
        // are left alone too.
        if (origin.master_id == masterId && !config_.clear_on_store_from_same_master)
            continue;
        // Only snoopers that hold channels under this key are asked to revoke, and only for the
        // claim's range.
        if (ExclusiveMonitorChannelList* list = snooper.findChannels(channelKey))
            snooper.revokeAll(*list, range);
    }
}

// Ends a claim, provided the trigger is enabled. A disabled trigger leaves the monitor exclusive,
// with no call to the owner and no trace event.
void ExclusiveMonitor::Impl::clearMonitor(Monitor* monitor, uint32_t trigger)
{
    if (!clearsOn(trigger))
        return;
    // The owner is told while the monitor is still marked exclusive, and gets the claim's address
    // and security as they were set.
    if (external_ != nullptr)
        external_->monitorCleared(monitor->master_id, monitor->address, config_.log2_granule_size,
                                  (monitor->security & 1) != 0, (monitor->security & 2) != 0);
    monitor->is_open = true;
    traceMonitorState(monitor->master_id, true, monitor->address, (monitor->security & 1) != 0, monitor->width_code,
                      trigger);
    const uint32_t index = indexOf(monitor);
    // Only clearing the topmost monitor can lower the count, which then skips open ones beneath
    // it. With five in use and monitors 2 and 3 open, clearing monitor 4 brings the count down to
    // 2.
    if (used_count_ != 0 && index == used_count_ - 1) {
        used_count_ = index;
        while (used_count_ > 0 && monitors_[used_count_ - 1].is_open)
            --used_count_;
    }
}

void ExclusiveMonitor::Impl::exclusiveLoad(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode,
                                           uint64_t revokeStart, uint64_t channelKey)
{
    // An empty table yields no monitor; the load then leaves no claim and a later exclusive store
    // fails.
    if (Monitor* monitor = allocateMonitor(masterId))
        setMonitor(monitor, masterId, security, address & config_.granule_mask, widthCode, revokeStart, channelKey);
}

// Compares whole granules, so the caller must mask the address first. The mask decides what
// matches while the log2 size decides what is revoked and reported, so the two settings must
// describe the same granule.
bool ExclusiveMonitor::Impl::matches(const Monitor& monitor, uint8_t security, uint64_t granule,
                                     int32_t widthCode) const
{
    return monitor.address == granule && (!config_.match_secure_state || monitor.security == security) &&
           (!config_.match_access_width || monitor.width_code == widthCode);
}

// Succeeds only if the master holds a claim that matches. The answer does not depend on the clear
// settings: with clearing on success off, the claim stays and a second store can succeed as well.
bool ExclusiveMonitor::Impl::exclusiveStore(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode)
{
    if (used_count_ == 0)
        return false;
    const uint64_t granule = address & config_.granule_mask;
    bool success = false;
    // The bound is read anew on each pass because clearMonitor may lower it; the monitors cut off
    // that way are open and need no visit.
    for (uint32_t i = 0; i < used_count_; ++i) {
        Monitor& monitor = monitors_[i];
        if (monitor.is_open || monitor.master_id != masterId)
            continue;
        if (matches(monitor, security, granule, widthCode)) {
            success = true;
            clearMonitor(&monitor, ExclusiveStoreSuccess);
        } else {
            // A store that misses the master's claim, by granule, security or width, can cost it
            // the claim, as the address mismatch setting decides.
            clearMonitor(&monitor, ExclusiveStoreFail);
        }
    }
    // Other masters lose their claims on the granule only when the store succeeds; a failed one
    // leaves them untouched.
    if (success) {
        for (uint32_t i = 0; i < used_count_; ++i) {
            Monitor& monitor = monitors_[i];
            if (!monitor.is_open && monitor.master_id != masterId && matches(monitor, security, granule, widthCode))
                clearMonitor(&monitor, ExclusiveStoreSuccessOther);
        }
    }
    return success;
}

// Clears the claims a plain store hits and answers whether the page is watched, meaning that a
// claim of a matching security state was on it when the scan passed. With 64-byte granules, a
// claim at 0x1040 and a store to 0x1800 give true although the claim stays.
bool ExclusiveMonitor::Impl::plainStore(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode)
{
    const uint64_t granule = address & config_.granule_mask;
    const uint64_t page = address & pageMask;
    // Plain stores respect the width only when both settings are on. Otherwise an 8-byte store
    // clears a claim made by a 4-byte load.
    const bool widthCounts = config_.match_access_width && config_.apply_access_width_criteria_to_non_excl_stores;
    bool watched = false;
    for (uint32_t i = 0; i < used_count_; ++i) {
        Monitor& monitor = monitors_[i];
        if (monitor.is_open || monitor.page != page)
            continue;
        if (config_.match_secure_state && monitor.security != security)
            continue;
        // Set before the granule test and kept when the claim is then cleared, so the answer can
        // be true with no claim left.
        watched = true;
        // The trigger separates the master's own store, which may be set not to clear, from
        // another master's, which clears.
        if (monitor.address == granule && (!widthCounts || monitor.width_code == widthCode))
            clearMonitor(&monitor, monitor.master_id == masterId ? StoreSame : StoreOther);
    }
    return watched;
}

// Clears matching claims of any master. Unlike plainStore it compares widths whenever width
// matching is on, since it goes through matches.
void ExclusiveMonitor::Impl::farAtomic(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode)
{
    const uint64_t granule = address & config_.granule_mask;
    for (uint32_t i = 0; i < used_count_; ++i) {
        Monitor& monitor = monitors_[i];
        if (monitor.is_open || !matches(monitor, security, granule, widthCode))
            continue;
        if (monitor.master_id == masterId && !config_.clear_on_atomic_from_same_master)
            continue;
        clearMonitor(&monitor, FarAtomic);
    }
}

void ExclusiveMonitor::Impl::resetAll()
{
    // Each held claim is cleared one by one, so that the owner hears of it and the trace shows it.
    // The count shrinks to 0 once the top claim goes.
    for (uint32_t i = 0; i < used_count_; ++i) {
        if (!monitors_[i].is_open)
            clearMonitor(&monitors_[i], Reset);
    }
}

// ---- trace

void ExclusiveMonitor::Impl::registerTraceSources(ke::ComponentTrace* trace)
{
    // A second registration is ignored, as the first one's sources are still the ones being fired.
    if (trace == nullptr || globalMonitor_ != nullptr)
        return;
    globalMonitor_ = new GlobalMonitorSource("GLOBAL_MONITOR", "Global monitor activity");
    // The fields must be added in the order in which traceMonitorState passes its arguments.
    GlobalMonitorSource& g = *globalMonitor_;
    g.addField("MASTER_ID", "Indicates the master associated with this monitor", 0, 4, 0);
    const uint32_t state = g.addField("STATE", "State of the monitor (Open/Exclusive)", 3, 1, 0);
    g.addEnumElement(state, 0, "Open");
    g.addEnumElement(state, 1, "Exclusive");
    g.addField("PADDR", "Physical address of the region monitored", 0, 8, 0);
    const uint32_t ns = g.addField("NS", "Secure state of the region monitored", 3, 1, 0);
    g.addEnumElement(ns, 0, "Secure");
    g.addEnumElement(ns, 1, "NonSecure");
    g.addField("SIZE", "Size of the region monitored", 0, 2, 0);
    g.addField("WIDTH", "Width in bytes of the access which created the exclusive region", 0, 2, 0);
    const uint32_t trigger = g.addField("TRIGGER", "Reason the monitor changed state", 3, 1, 0);
    // The numbers must equal the trigger values given to clearMonitor and setMonitor, or the trace
    // would show the wrong reason.
    static const struct {
        uint32_t value;
        const char* name;
    } triggers[] = {{0, "ExclusiveStoreSuccess"}, {1, "ExclusiveStoreFail"}, {2, "ExclusiveStoreSuccessOther"},
                    {3, "StoreSame"},             {4, "StoreOther"},         {5, "Reset"},
                    {6, "Evicted"},               {9, "ExclusiveLoad"},      {7, "FarAtomic"}};
    for (const auto& entry : triggers)
        g.addEnumElement(trigger, entry.value, entry.name);
    trace->registerOwnedEventSource(globalMonitor_);

    monitorTransaction_ = new TransactionSource("MONITOR_TRANSACTION", "Transactions observed by the monitor");
    // Again the field order has to follow the arguments of the fire call, here the one in
    // traceTransaction.
    TransactionSource& t = *monitorTransaction_;
    const uint32_t type = t.addField("TYPE", "Type of transaction", 3, 1, 0);
    t.addEnumElement(type, 0, "LDREX");
    t.addEnumElement(type, 1, "STREX");
    t.addEnumElement(type, 2, "STORE");
    t.addField("MASTER_ID", "Identifies the master of this transaction", 0, 4, 0);
    const uint32_t tns = t.addField("NS", "Secure state of the transaction", 3, 1, 0);
    t.addEnumElement(tns, 0, "Secure");
    t.addEnumElement(tns, 1, "NonSecure");
    t.addField("PADDR", "Physical address of the transaction", 0, 8, 0);
    t.addField("WIDTH", "Width in bytes of the access", 0, 2, 0);
    t.addField("DATA", "The data transfered by the transaction", 0, 8, 0);
    const uint32_t response = t.addField("RESPONSE", "The transaction result", 3, 1, 0);
    t.addEnumElement(response, 0, "OK");
    t.addEnumElement(response, 1, "EXOKAY");
    t.addEnumElement(response, 2, "SLVERR");
    t.addEnumElement(response, 3, "DECERR");
    trace->registerOwnedEventSource(monitorTransaction_);
}

void ExclusiveMonitor::Impl::traceMonitorState(uint32_t masterId, bool open, uint64_t address, bool nonSecure,
                                               int32_t widthCode, uint32_t trigger)
{
    if (globalMonitor_ == nullptr)
        return;
    // A 64-bit shift cannot express 2^64, so a granule that large is given as 0.
    const uint64_t granuleBytes = config_.log2_granule_size >= 64 ? 0 : uint64_t(1) << config_.log2_granule_size;
    globalMonitor_->fire(masterId, open ? 0 : 1, address, nonSecure ? 1 : 0, static_cast<uint16_t>(granuleBytes),
                         widthBytes(widthCode), static_cast<uint8_t>(trigger));
}

void ExclusiveMonitor::Impl::traceTransaction(uint32_t type, const MonitorAttributes& origin, uint64_t address,
                                              const AccessBuffer& record, uint32_t status)
{
    if (monitorTransaction_ == nullptr)
        return;
    const uint16_t width = widthBytes(record.accessSize);
    uint64_t data = 0;
    // Only widths that fit the 64-bit field carry data; a 16-byte access, or one without a buffer,
    // is traced with data 0.
    if ((width == 1 || width == 2 || width == 4 || width == 8) && record.data != nullptr) {
        // Runs from the last byte down, so the first byte ends up lowest: the bytes 78 56 of a
        // 2-byte access give 0x5678.
        for (uint32_t i = width; i-- > 0;)
            data = data << 8 | record.data[i];
    }
    // Starts from DECERR so that a status not listed below is traced as that. Status 1 reads as OK
    // for a plain store and as EXOKAY for the exclusive types, and status 7 is OK for each type.
    uint8_t response = 3; // DECERR
    if (status == 1)
        response = type == STORE ? 0 : 1;
    else if (status == 7)
        response = 0;
    else if (status == 2)
        response = 2;
    monitorTransaction_->fire(static_cast<uint8_t>(type), origin.master_id, origin.security & 1, address, width, data,
                              response);
}

ExclusiveMonitorCheckpointInterface* ExclusiveMonitor::Impl::checkpointInterface(eslapi::CAInterface* debugObject)
{
    if (!checkpoint_)
        checkpoint_.reset(new ExclusiveMonitorCheckpointInterface(this, debugObject));
    return checkpoint_.get();
}

} // namespace pv
