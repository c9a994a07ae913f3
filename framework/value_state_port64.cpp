#include "framework/value_state_port64.h"

namespace ke {

ValueStatePort64::ValueStatePort64() { addBehaviour("getValue", getValue); }

ValueStatePort64::~ValueStatePort64() = default;

} // namespace ke
