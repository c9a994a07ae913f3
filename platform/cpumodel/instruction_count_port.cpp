#include "platform/cpumodel/instruction_count_port.h"

namespace qorct {

InstructionCountPort::InstructionCountPort()
{
    addBehaviour("getValue", getValue);
}

InstructionCountPort::~InstructionCountPort() = default;

} // namespace qorct
