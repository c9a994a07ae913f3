#pragma once
// The register map's debug step for hand-written components: a table's
// rows declared to a debug interface in one group (id = offset, 32 bits,
// mode 1 read-only, 2 write-only, 0 any other), in ascending offset order,
// the first row at an offset only. No "ETFR" register: that belongs to the
// generated components' adaptor.

#include "framework/debug/tuvo_interface.h"
#include "framework/register_map.h"

namespace zv {

// True for the rows the component has (all when null).
typedef bool (*RegisterRowFilter)(const void* context, const ke::RegisterRow& row);

void declareRegisterRows(TUVOInterface& debug, const char* group, const ke::RegisterMap& map,
                         TUVOInterface::ReadDelegate read, TUVOInterface::WriteDelegate write,
                         RegisterRowFilter has = nullptr, const void* context = nullptr);

} // namespace zv
