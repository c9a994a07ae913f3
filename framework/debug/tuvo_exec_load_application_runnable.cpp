#include "framework/debug/tuvo_exec_load_application_runnable.h"

#include "framework/debug/tuvo_base.h"

namespace ke {

void TUVOExecLoadApplicationRunnable::run()
{
    result = owner->ExecLoadApplicationImpl(fileName, loadData, verbose, parameters);
}

} // namespace ke
