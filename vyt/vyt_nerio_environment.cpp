#include "vyt/vyt_nerio_environment.h"

namespace vyt {

vyt_nerio_environment::vyt_nerio_environment() = default;

vyt_nerio_environment::~vyt_nerio_environment() = default;

ke::CANerioInterface* vyt_nerio_environment::nerio_interface()
{
    return nullptr;
}

} // namespace vyt
