#include "framework/debug/generated_component_tuvo.h"

#include "framework/component_base.h"
#include "framework/debug/debug_adaptor_settings.h"

#include <cstring>
#include <string>

namespace ke {

namespace {

const char memoryName[] = "ram_contents";
const char memoryDescription[] = "RAM content (little-endian for access size > 1 byte)";
const char featuresCommand[] = "GetFeatures";
const char featuresText[] = "::MAXVIEWGEN:";
// The view of a memory that gives no size of its own spans 4 GiB.
const uint64_t fixedViewSize = 0x100000000ull;
const uint32_t noProgramCounter = 0xFFFFFFFF;

std::string instanceNameOf(const ComponentBase* component)
{
    return component != nullptr ? component->getName() : std::string();
}

const char* textOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

GeneratedComponentTUVO::GeneratedComponentTUVO(ComponentBase* component, ComponentBase* simulationEngine,
                                               const DebugAdaptorSettings& settings,
                                               uint32_t extendedFeaturesRegisterId)
    : TUVOBase(instanceNameOf(component), simulationEngine), component_(component)
{
    if (component_ != nullptr && settings.memoryView != nullptr)
        describeMemory(settings);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, textOrEmpty(settings.typeName));
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, textOrEmpty(settings.version));
    targetFeatures.pcRegisterNumber = noProgramCounter;
    // The extended-features flag and register id.
    targetFeatures.featureWordEPresent = 1;
    targetFeatures.featureWordE = extendedFeaturesRegisterId;
}

GeneratedComponentTUVO::~GeneratedComponentTUVO() = default;

void GeneratedComponentTUVO::describeMemory(const DebugAdaptorSettings& settings)
{
    const DebugMemoryView& view = *settings.memoryView;
    const uint64_t size =
        view.size != nullptr ? *static_cast<const uint64_t*>(view.size(*component_)) : fixedViewSize;
    // A size of 0 stands for the whole 64-bit range: its highest address
    // wraps to all ones.
    AddMemorySpace(memoryName, memoryDescription, view.spaceId, 8, size - 1, 0, 1, 0, 0, 0);
    const uint32_t accessSizes[32] = {1, 2, 4, 8, 16};
    TUVOMemoryBlock* block = AddMemoryBlock(view.spaceId, memoryName, memoryName, 0xFFFF, 0, size, 0,
                                            TUVOMemoryBlock::READ_WRITE, accessSizes, 0, 0, 0);
    if (block == nullptr)
        return;
    if (view.write != nullptr)
        block->writeUnits = view.write(*component_);
    if (view.read != nullptr)
        block->readUnits = view.read(*component_);
}

eslapi::TUVOReturn_t GeneratedComponentTUVO::TUVOXfaceBypass(uint32_t commandLength, const char* command,
                                                             uint32_t maxResponseLength, char* response)
{
    if (command == nullptr || commandLength == 0)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    const char* rest = nullptr;
    if (!matchBypassCommand(commandLength, command, featuresCommand, &rest))
        return TUVOBase::TUVOXfaceBypass(commandLength, command, maxResponseLength, response);
    if (maxResponseLength == 0 || response == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    // The rest of a longer buffer is zeroed; a shorter one gets the text cut
    // to one character less than its size.
    std::strncpy(response, featuresText, maxResponseLength);
    response[maxResponseLength - 1] = '\0';
    return eslapi::TUVO_STATUS_OK;
}

} // namespace ke
