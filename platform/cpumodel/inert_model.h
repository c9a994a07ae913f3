#pragma once
// A model of the library that executes no instructions: a generated-style
// component made from a ModelDescription. It creates its children, publishes
// its ports and answers every behaviour a peer calls on them (clock and
// counter inputs accept their calls, signal inputs keep their level,
// instruction counters answer 0, the bus master takes part in bus
// discovery, a bus slave answers reads with zero and ignores writes, an
// application is refused with a warning).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kelvor/kelvor_component.h"
#include "framework/signal_level_record.h"

namespace ke {
class Params;
class Port;
class SimulationContext;
} // namespace ke

namespace qorct {

class ModelDescription;
struct ModelPort;

class InertModel : public KelvorComponent, public ke::SignalLevelRecord {
public:
    // One published port and what it answers with.
    class PortHolder {
    public:
        virtual ~PortHolder() = default;
        virtual ke::Port& port() = 0;
    };

    InertModel(const char* name, ke::SimulationContext* context, const ke::Params& params,
               const ModelDescription& model);
    ~InertModel() override;

    const ModelDescription& model() const { return model_; }
    // The number of elements the port (array) of that row was made with.
    uint32_t portCount(const ModelPort& row) const;

    // What reached a signal input (Clear and 0 for a name that is none).
    ke::Signal::State level(const std::string& name, uint32_t index = 0) const override;
    uint64_t calls(const std::string& name, uint32_t index = 0) const override;

protected:
    // A model that runs software (a core, or a cluster of cores) warns once
    // that the file is not loaded, naming itself and the file, and does not
    // pass it to its cores: an application must not read as loaded when no
    // instruction of it will run. Other models have nothing to load it into.
    void onLoadApplicationFile(const std::string& file) override;

private:
    struct PortRow {
        const ModelPort* row;
        std::vector<std::unique_ptr<PortHolder>> elements;
        std::vector<ke::Port*> ports;
    };

    void makePorts();
    // The holder of a signal input's element, or null.
    const PortHolder* findSignalInput(const std::string& name, uint32_t index) const;
    std::unique_ptr<PortHolder> makePort(const ModelPort& row, uint32_t index);

    const ModelDescription& model_;
    std::vector<PortRow> ports_;
};

} // namespace qorct
