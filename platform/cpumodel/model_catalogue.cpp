#include "platform/cpumodel/model_catalogue.h"

namespace qorct {

namespace {

struct CatalogueEntry {
    const char* name;
    const ModelDescription& (*model)();
};

const CatalogueEntry catalogue[] = {
    {"Qor_Pravis-H1x4", &qorPravisH1x4Model},
    {"Zic_H4", &zicH4Model},
    {"Qor_Pravis-S0", &qorPravisS0Model},
    {"Qor_Pravis-E3", &qorPravisE3Model},
};

} // namespace

const ModelDescription* findModel(const std::string& name)
{
    for (const CatalogueEntry& entry : catalogue)
        if (name == entry.name)
            return &entry.model();
    return nullptr;
}

} // namespace qorct
