#include "framework/debug/tuvo_mem_write_runnable.h"

#include "framework/debug/tuvo_base.h"

namespace ke {

void TUVOMemWriteRunnable::run()
{
    result = owner->MemWriteImpl(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

} // namespace ke
