#include "framework/generated_component_factory.h"

#include "framework/debug_table.h"
#include "framework/parameter_filter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace ke {

GeneratedComponentFactoryBase::GeneratedComponentFactoryBase(const eslapi::TUVOTargetInfo_t& target,
                                                             const eslapi::TUVOParameterInfo_t* parameters,
                                                             uint32_t parameterCount,
                                                             const GeneratedChildFactory* children)
    : target_(target), parameters_(parameters), parameterCount_(parameterCount), children_(children)
{
}

namespace {

// Each table is described once per process: the entries of every factory,
// and the copies its parents make of them, point at these records, which
// stay valid after the factory that made them is released.
const std::vector<eslapi::TUVOParameterInfo_t>& describedOnce(const DebugTable& table)
{
    static std::mutex lock;
    static std::map<const DebugTable*, std::vector<eslapi::TUVOParameterInfo_t>> described;
    std::lock_guard<std::mutex> guard(lock);
    auto it = described.find(&table);
    if (it == described.end())
        it = described.emplace(&table, describeParameters(table)).first;
    return it->second;
}

} // namespace

GeneratedComponentFactoryBase::GeneratedComponentFactoryBase(const eslapi::TUVOTargetInfo_t& target,
                                                             const DebugTable& table,
                                                             const GeneratedChildFactory* children)
    : target_(target), parameters_(nullptr), parameterCount_(0), children_(children)
{
    const std::vector<eslapi::TUVOParameterInfo_t>& descriptions = describedOnce(table);
    parameters_ = descriptions.data();
    parameterCount_ = static_cast<uint32_t>(descriptions.size() - 1);
}

namespace {

// The values a member of that kind holds; a listed range wider than that
// would be taken and then cut to the member's width.
void memberRange(ParameterKind kind, int64_t& minimum, int64_t& maximum)
{
    switch (kind) {
    case ParameterKind::U8: minimum = 0; maximum = UINT8_MAX; return;
    case ParameterKind::U16: minimum = 0; maximum = UINT16_MAX; return;
    case ParameterKind::U32: minimum = 0; maximum = UINT32_MAX; return;
    case ParameterKind::S32: minimum = INT32_MIN; maximum = INT32_MAX; return;
    // A description's range is signed: an unsigned 64-bit member ends at 2^63 - 1.
    case ParameterKind::U64: minimum = 0; maximum = INT64_MAX; return;
    default: minimum = fullRangeMinimum; maximum = fullRangeMaximum; return;
    }
}

} // namespace

std::vector<eslapi::TUVOParameterInfo_t> describeParameters(const DebugTable& table)
{
    std::vector<eslapi::TUVOParameterInfo_t> descriptions;
    for (const DebugParameterRow* row = table.parameters; row != nullptr && row->name != nullptr; ++row) {
        uint32_t dataType = eslapi::TUVO_PARAM_INT;
        int64_t minimum = row->minValue;
        int64_t maximum = row->maxValue;
        if (row->member.kind == ParameterKind::Bool || row->member.kind == ParameterKind::String) {
            dataType = row->member.kind == ParameterKind::Bool ? eslapi::TUVO_PARAM_BOOL : eslapi::TUVO_PARAM_STRING;
            minimum = fullRangeMinimum;
            maximum = fullRangeMaximum;
        } else if (maximum >= minimum && !row->keepsLowBits) {
            // The listed range is the one the member takes: the row's, within
            // what the member holds.
            int64_t lowest = 0, highest = 0;
            memberRange(row->member.kind, lowest, highest);
            minimum = std::min(std::max(minimum, lowest), highest);
            maximum = std::max(std::min(maximum, highest), lowest);
        }
        descriptions.emplace_back(row->id, row->name, dataType, row->description, row->runTime ? 1u : 0u, minimum,
                                  maximum, row->defaultValue, row->defaultText);
    }
    descriptions.emplace_back(0, "", eslapi::TUVO_PARAM_BOOL, "", 1, 0, static_cast<int64_t>(~uint64_t(0)), 0, "0");
    return descriptions;
}

uint32_t GeneratedComponentFactoryBase::getInstanceInfoCount()
{
    build();
    return ComponentFactoryBase::getInstanceInfoCount();
}

const InstanceInfo* GeneratedComponentFactoryBase::getInstanceInfo(const std::string& instancePath)
{
    build();
    return ComponentFactoryBase::getInstanceInfo(instancePath);
}

const InstanceInfo* GeneratedComponentFactoryBase::getInstanceInfo(uint32_t index)
{
    build();
    return ComponentFactoryBase::getInstanceInfo(index);
}

void GeneratedComponentFactoryBase::build()
{
    if (built_)
        return;
    built_ = true;

    InstanceInfo own;
    own.targetInfo = &target_;
    own.parameterCount = parameterCount_;
    own.parameters = parameterCount_ ? parameters_ : nullptr;
    addInstanceInfo(own, std::string());

    for (const GeneratedChildFactory* child = children_; child && child->name; ++child) {
        ComponentFactory* factory = child->getFactory();
        if (!factory)
            continue;
        std::unique_ptr<ParameterFilter> filter(child->makeFilter ? child->makeFilter() : nullptr);
        if (filter)
            addFilteredChildInstanceInfos(factory, child->name, true, filter.get());
        else
            addChildInstanceInfos(factory, child->name, true);
        factory->release();
    }
}

} // namespace ke
