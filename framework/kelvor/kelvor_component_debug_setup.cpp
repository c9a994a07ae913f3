// The debug set-up of a generated component: its debug tables, its Nerio
// instance with the exported properties, and its scheduler.
#include "framework/kelvor/kelvor_component.h"

#include "framework/debug/tuvo_base.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_component_instance.h"
#include "nerio/instance/nerio_instance.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

// The component properties a Nerio instance publishes, in this order.
struct PropertyExport {
    const char* property;
    const char* nerioName;
    bool unsignedNumber;
};

const PropertyExport propertyExports[] = {
    {"component_name", "componentName", false},
    {"component_type", "componentType", false},
    {"version", "version", false},
    {"description", "description", false},
    {"documentation_file", "documentationFile", false},
    {"loadfile_extension", "loadfileExtension", false},
    {"executes_software", "executesSoftware", true},
};

// An unsigned 64-bit number, its base from the prefix (0x hexadecimal,
// 0 octal), leading blanks allowed; the failures stoull would raise.
uint64_t toUnsigned64(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 0);
    if (end == begin)
        throw std::invalid_argument("invalid stoull argument");
    if (errno == ERANGE)
        throw std::out_of_range("stoull argument out of range");
    return value;
}

} // namespace

void KelvorComponent::setupDebugInterface(const ke::TUVORegisterDescription* registers, uint32_t registerCount,
                                          const ke::TUVORegisterHooks* registerHooks, uint32_t registerHookCount,
                                          const ke::TUVOParameterHooks* parameterHooks, uint32_t parameterHookCount)
{
    const eslapi::TUVOParameterInfo_t* descriptions =
        parameterDescriptions_.empty() ? nullptr : parameterDescriptions_.data();
    // The configure handler stores the adaptor first; without one there is
    // nothing to hand the tables to.
    if (debugAdaptor_ != nullptr)
        debugAdaptor_->registerTables(registers, registerCount, registerHooks, registerHookCount, parameterHooks,
                                      parameterHookCount, descriptions,
                                      static_cast<uint32_t>(parameterDescriptions_.size()));

    nerio::r0main::NerioConnectionInterface* connection = getNerioConnectionInterface(simulationContext_);
    // The previous instance goes before its successor registers the name.
    setNerioInstance(nullptr, nullptr);
    setNerioInstance(nerio::r0main::createComponentNerioInstance(connection, getHierarchicalName()),
                     &nerio::r0main::destroyNerioInstance);

    obtainSchedulerInterface();

    for (const PropertyExport& row : propertyExports) {
        const auto found = properties_.find(row.property);
        if (found == properties_.end())
            continue;
        nerio::r0main::NerioValue value;
        if (row.unsignedNumber)
            value.setU64(toUnsigned64(found->second));
        else
            value.setString(found->second);
        nerioInstance_->setProperty(row.nerioName, value);
    }
}

void KelvorComponent::forwardToDebugAdaptor(uint32_t value, uint32_t unused, uint64_t argument)
{
    if (debugAdaptor_ != nullptr)
        debugAdaptor_->notifyValueChange(value, unused, argument);
}
