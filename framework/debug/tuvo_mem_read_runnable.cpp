#include "framework/debug/tuvo_mem_read_runnable.h"

#include "framework/debug/tuvo_base.h"

namespace ke {

void TUVOMemReadRunnable::run()
{
    result = owner->MemReadImpl(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

} // namespace ke
