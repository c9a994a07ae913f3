#pragma once
// The bus slave's option record, handed over by "configure".

#include <cstdint>

namespace pv {

struct slave_config_t {
    uint32_t options = 0xC5F83F;
    uint8_t flag = 0;
};

} // namespace pv
