#include "components/flash/flash_loader_tuvo.h"

#include "framework/debug/product_version.h"

namespace {

const char* const targetName = "FlashLoader";

} // namespace

FlashLoaderTUVO::FlashLoaderTUVO(FlashLoaderImpl* loader, ke::SimulationContext* context)
    : zv::TUVOInterface(targetName, context), loader_(loader)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, targetName);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
}
