#pragma once
// A direct-access query through a bus master's channel tables, and the
// filling of a direct-access descriptor from the record that came back:
// the rule the legacy and the random-context generators share.

#include "bus/address_range.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class ChannelBusMaster;
class TransactionAttributes;
class UserPayloadBase;
struct DirectAccessDescriptor;
struct RequestHead;

// A zero-beat record asking for a host range, sent through the master's
// read or write table; the head goes down and comes back. Answers whether
// the access was granted.
bool requestDirectAccess(ChannelBusMaster* master, bool isRead, const TransactionAttributes& attributes,
                         RequestHead& head, uint64_t address, DirectAccessDescriptor& descriptor,
                         UserPayloadBase* payload);

// The record's host range intersected with its host region's range: the
// region's when the host range is empty, the host range when the region's
// is empty, their overlap otherwise ((1, 0) when none).
ke::range_t<uint64_t> effectiveHostRange(const AccessBuffer& record);

// The descriptor from the answered record and status; answers whether the
// access was granted.
bool fillDirectAccessDescriptor(bool isRead, Tx_Result status, const AccessBuffer& record,
                                DirectAccessDescriptor& descriptor);

} // namespace pv
