/*
 * Chooses, for a channel being mapped, whether the monitor has to see its accesses and through
 * which handler. handleRemap passes the channel's attributes to decideRemap, which filters on them
 * and then takes a handler from the snooper of the access's origin. A refused channel keeps its
 * attributes and gets no handler.
 */
#include "bus/mapper/remap_request.h"
#include "bus/monitor/exclusive_monitor_snooper.h"

namespace pv {

namespace {

constexpr uint32_t kindFarAtomic = 2;
constexpr uint32_t bitDebug = 1u << 18;

// Write-back memory: an allocate pair together with the bufferable bit, in
// the inner or the outer attributes.
bool isWriteBack(uint32_t word)
{
    // Example: 0x5 has an allocate bit and bit 0, so it counts; 0x4 alone is cacheable but not
    // write-back.
    return ((word & 0xC) != 0 && (word & 0x1) != 0) || ((word & 0xC0) != 0 && (word & 0x10) != 0);
}

bool isCacheable(uint32_t word) { return (word & 0xCC) != 0; }

} // namespace

bool ExclusiveMonitor::Impl::decideRemap(TransactionAttributes& attributes, bool isRead, RemapDecision& decision)
{
    decision = RemapDecision();
    const uint32_t word = attributes.attributeWord;
    if (config_.monitor_access_level == 1 && isWriteBack(word))
        return false;
    if (config_.monitor_access_level == 2 && isCacheable(word))
        return false;
    const bool atomic = attributes.kind() == kindFarAtomic;
    if ((word & bitDebug) != 0 && !atomic)
        return false;
    // With a domain of 1, a field value of 2 goes unmonitored; at 3 the two-bit field can't exceed
    // the limit.
    if (((word >> 8) & 3) > config_.shareability_domain)
        return false;
    Snooper* snooper = getSnooper(MonitorAttributes::of(attributes));
    if (!attributes.exclusive() && !atomic) {
        // Plain reads are monitored too, but with an empty decision.
        if (!isRead)
            decision.write = &snooper->nonExclusive;
        return true;
    }
    attributes.setExclusive(false);
    if (isRead)
        decision.read = snooper->exclusive.readPart();
    else if (!atomic)
        decision.write = snooper->exclusive.writePart();
    return true;
}

void ExclusiveMonitor::Impl::handleRemap(RemapRequest& request)
{
    if (request.channelAttributes == nullptr)
        return;
    RemapDecision decision;
    if (!decideRemap(*request.channelAttributes, request.isRead, decision))
        return;
    // Monitored: the channel is narrowed to the access's page.
    request.requireChannelRemap();
    if (decision.read != nullptr)
        request.setExtraHandler(decision.read);
    else if (decision.write != nullptr)
        request.setExtraHandler(decision.write);
}

} // namespace pv
