#pragma once
// One inert model of the library stated as data: what its factory lists
// (target information, parameter descriptions, children) and the ports the
// model publishes. One engine (InertModel) turns any description into a
// component.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/generated_component_factory.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/tuvo_types.h"

namespace qorct {

// What a port is and which of its behaviours the model answers.
enum class ModelPortKind {
    ClockInput,         // ke::ClockSignal: keeps the source set on it
    CounterInput,       // ke::CounterInterface: accepts the counter's notifications
    InstructionCounter, // InstructionCountPort: answers 0
    SignalInput,        // ke::Signal: keeps the last level
    SignalOutput,       // ke::Signal: never driven by an inert model
    BusMaster,          // pv::pvbusmaster_t: walked by bus discovery
    BusSlave,           // pv::pvbusslave_t: reads answer zero, writes are ignored
};

// One port, or an array name[0] .. name[n-1]. The size of an array is
// `count`, or the value of the parameter `countParameter` when that is set.
struct ModelPort {
    const char* name;
    ModelPortKind kind;
    uint32_t count; // 0: a single port
    const char* countParameter;
};

class ModelDescription {
public:
    // `ports` ends at an entry with a null name; `children` (may be null)
    // at an entry with a null name. Both must outlive the description.
    ModelDescription(const char* typeName, const char* description, const char* classification,
                     bool executesSoftware, std::vector<eslapi::TUVOParameterInfo_t> parameters,
                     const ModelPort* ports, const ke::GeneratedChildFactory* children);

    ModelDescription(const ModelDescription&) = delete;
    ModelDescription& operator=(const ModelDescription&) = delete;

    const eslapi::TUVOTargetInfo_t& target() const { return target_; }
    const std::vector<eslapi::TUVOParameterInfo_t>& parameters() const { return parameters_; }
    // The description of `name`, or null.
    const eslapi::TUVOParameterInfo_t* findParameter(const std::string& name) const;
    const ModelPort* ports() const { return ports_; }
    const ke::GeneratedChildFactory* children() const { return children_; }
    const KelvorComponent::PropertyEntry* properties() const { return properties_.data(); }

private:
    eslapi::TUVOTargetInfo_t target_;
    std::vector<eslapi::TUVOParameterInfo_t> parameters_;
    const ModelPort* ports_;
    const ke::GeneratedChildFactory* children_;
    std::string executesSoftware_;
    std::vector<KelvorComponent::PropertyEntry> properties_;
};

// Parameter descriptions as the generated descriptions write them: booleans
// carry the whole signed 64-bit range and the texts "true" / "false".
eslapi::TUVOParameterInfo_t boolParameter(uint32_t id, const char* name, bool defaultValue, bool runTime,
                                          const char* description);
eslapi::TUVOParameterInfo_t intParameter(uint32_t id, const char* name, int64_t minimum, int64_t maximum,
                                         int64_t defaultValue, const char* defaultText, const char* description);

// The factory of a model as the framework sees it (entries for the model
// and its children; instantiate makes an InertModel).
ke::ComponentFactory* makeModelComponentFactory(const ModelDescription& model);

} // namespace qorct
