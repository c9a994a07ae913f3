#pragma once
// The two directions of bus channels; every channel type exists once per
// direction with identical rules.

namespace pv {

struct AccessRead {
    static constexpr bool isRead = true;
};

struct AccessWrite {
    static constexpr bool isRead = false;
};

} // namespace pv
