/*
 * Each getter passes one fixed model name to makeShimFactory and lets its std::runtime_error
 * through, so a getter that returns has a usable shim.
 */
#include "components/cpu/model_factory_table.h"

#include "components/cpu/shim_factory.h"

ShimFactory* getShimFactory_Qor_PravisH1x4()
{
    return makeShimFactory("Qor_Pravis-H1x4");
}

ShimFactory* getShimFactory_Zic_H4()
{
    return makeShimFactory("Zic_H4");
}

ShimFactory* getShimFactory_Qor_PravisS0Plus()
{
    return makeShimFactory("Qor_Pravis-S0");
}

ShimFactory* getShimFactory_Qor_PravisE3()
{
    return makeShimFactory("Qor_Pravis-E3");
}
