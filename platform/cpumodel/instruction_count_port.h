#pragma once
// The instruction-count protocol of the library's processors: the processor
// (master side) answers getValue with the number of instructions it has
// executed.

#include <cstdint>

#include "framework/master_connector.h"
#include "framework/port.h"

namespace qorct {

class InstructionCountPort : public ke::Port {
public:
    InstructionCountPort();
    ~InstructionCountPort() override;

    ke::MasterConnector<uint64_t (*)()> getValue;
};

} // namespace qorct
