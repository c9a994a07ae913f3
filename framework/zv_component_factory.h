#pragma once
// Factory base of the hand-written components: reference counted, 1 after
// construction; the release that drops the count to 0 destroys it.

#include <cstdint>

#include "framework/basic_component_factory.h"

namespace ke {

class ZVComponentFactory : public BasicComponentFactory {
public:
    void release() override;

protected:
    ZVComponentFactory() = default;
    ZVComponentFactory(const ZVComponentFactory&) = delete;
    ZVComponentFactory& operator=(const ZVComponentFactory&) = delete;

private:
    // Not atomic: factories are used on one thread.
    int32_t referenceCount_ = 1;
};

} // namespace ke
