#include "framework/zv_component_factory.h"

namespace ke {

void ZVComponentFactory::release() {
    if (referenceCount_-- == 1) delete this;
}

} // namespace ke
