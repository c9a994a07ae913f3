#include "platform/cpumodel/inert_model.h"

#include "bus/pvbusmaster_t.h"
#include "bus/pvbusslave_t.h"
#include "bus/slave/slave_config_t.h"
#include "components/clocks/counter_interface.h"
#include "framework/clock_signal.h"
#include "framework/node.h"
#include "framework/params.h"
#include "framework/signal.h"
#include "host/text_utils.h"
#include "platform/cpumodel/instruction_count_port.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

namespace {

// The size of the register frame behind a bus slave port.
constexpr uint64_t busSlaveSize = 0x1000000;

class ClockInput : public InertModel::PortHolder {
public:
    ClockInput() { signal.setClock.bind<&ClockInput::setClock>(this); }
    ke::Port& port() override { return signal; }

private:
    void setClock(ke::v1_scheduler::FrequencySource* clock) { source = clock; }

    ke::ClockSignal signal;
    ke::v1_scheduler::FrequencySource* source = nullptr;
};

class CounterInput : public InertModel::PortHolder {
public:
    CounterInput()
    {
        counter.signalUpdate.bind<&CounterInput::signalUpdate>(this);
        counter.setEnabled.bind<&CounterInput::setEnabled>(this);
        counter.eventUpdate.bind<&CounterInput::eventUpdate>(this);
    }
    ke::Port& port() override { return counter; }

private:
    // No timer of an inert core waits for the count.
    void signalUpdate() {}
    void setEnabled(bool on) { enabled = on; }
    void eventUpdate() {}

    ke::CounterInterface counter;
    bool enabled = false;
};

class InstructionCounter : public InertModel::PortHolder {
public:
    InstructionCounter() { counter.getValue.bind<&InstructionCounter::getValue>(this); }
    ke::Port& port() override { return counter; }

private:
    uint64_t getValue() { return 0; }

    InstructionCountPort counter;
};

class SignalInput : public InertModel::PortHolder {
public:
    SignalInput() { signal.setValue.bind<&SignalInput::setValue>(this); }
    ke::Port& port() override { return signal; }

    ke::Signal::State level = ke::Signal::Clear;
    uint64_t calls = 0;

private:
    void setValue(ke::Signal::State state)
    {
        level = state;
        ++calls;
    }

    ke::Signal signal;
};

class SignalOutput : public InertModel::PortHolder {
public:
    ke::Port& port() override { return signal; }

private:
    ke::Signal signal;
};

class BusMaster : public InertModel::PortHolder {
public:
    BusMaster(const std::string& name, uint32_t index) { bus.init(static_cast<int>(index), name, nullptr, nullptr); }
    ke::Port& port() override { return bus; }

private:
    pv::pvbusmaster_t bus;
};

class BusSlave : public InertModel::PortHolder, private pv::pvbusslave_t::device_if {
public:
    BusSlave(ke::SimulationContext* context, const std::string& name, uint32_t index)
    {
        pv::slave_config_t config;
        bus.configure(context, static_cast<int>(index), name, busSlaveSize, this, nullptr, false, &config, nullptr);
    }
    ke::Port& port() override { return bus; }

private:
    pv::Tx_Result read(int, pv::ReadTransaction transaction) override { return transaction.setReturnData64(0); }
    pv::Tx_Result write(int, pv::WriteTransaction) override { return pv::Tx_Result(1); }
    pv::Tx_Result debugRead(int id, pv::ReadTransaction transaction) override { return read(id, transaction); }
    pv::Tx_Result debugWrite(int id, pv::WriteTransaction transaction) override { return write(id, transaction); }
    unsigned remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) override { return 0; }

    pv::pvbusslave_t bus;
};

ke::Port* elementOfList(void* ports, uint32_t index)
{
    return (*static_cast<std::vector<ke::Port*>*>(ports))[index];
}

} // namespace

InertModel::InertModel(const char* name, ke::SimulationContext* context, const ke::Params& params,
                       const ModelDescription& model)
    : KelvorComponent(name, context, params, model.properties()), model_(model)
{
    getParameterDescriptions() = model.parameters();
    createChildren(model.children());
    makePorts();
}

InertModel::~InertModel() = default;

void InertModel::onLoadApplicationFile(const std::string& file)
{
    const bool runsSoftware = model_.target().executesSoftware != 0 || model_.children() != nullptr;
    if (!runsSoftware)
        return;
    message(ke::getRelativeHierarchicalName(*this) + ": the model executes no instructions; application '" +
                zv::echoText(file) + "' not loaded",
            Warning);
}

uint32_t InertModel::portCount(const ModelPort& row) const
{
    if (row.countParameter == nullptr)
        return row.count;
    const eslapi::TUVOParameterInfo_t* size = model_.findParameter(row.countParameter);
    if (size == nullptr)
        return row.count;
    return static_cast<uint32_t>(
        getParameters().getIntInRange(row.countParameter, size->defaultValue, size->minValue, size->maxValue));
}

const InertModel::PortHolder* InertModel::findSignalInput(const std::string& name, uint32_t index) const
{
    for (const PortRow& made : ports_)
        if (made.row->kind == ModelPortKind::SignalInput && name == made.row->name)
            return index < made.elements.size() ? made.elements[index].get() : nullptr;
    return nullptr;
}

ke::Signal::State InertModel::level(const std::string& name, uint32_t index) const
{
    const PortHolder* input = findSignalInput(name, index);
    return input == nullptr ? ke::Signal::Clear : static_cast<const SignalInput*>(input)->level;
}

uint64_t InertModel::calls(const std::string& name, uint32_t index) const
{
    const PortHolder* input = findSignalInput(name, index);
    return input == nullptr ? 0 : static_cast<const SignalInput*>(input)->calls;
}

void InertModel::makePorts()
{
    for (const ModelPort* row = model_.ports(); row != nullptr && row->name != nullptr; ++row) {
        ports_.push_back(PortRow{row, {}, {}});
        PortRow& made = ports_.back();
        const uint32_t elements = row->count == 0 && row->countParameter == nullptr ? 1 : portCount(*row);
        for (uint32_t i = 0; i < elements; ++i) {
            made.elements.push_back(makePort(*row, i));
            made.ports.push_back(&made.elements.back()->port());
        }
    }
    std::vector<PortEntry> table;
    for (PortRow& made : ports_) {
        const bool array = made.row->count != 0 || made.row->countParameter != nullptr;
        const bool master = made.row->kind == ModelPortKind::BusMaster ||
                            made.row->kind == ModelPortKind::SignalOutput ||
                            made.row->kind == ModelPortKind::InstructionCounter;
        PortEntry entry;
        entry.name = made.row->name;
        entry.direction = master ? MasterPort : SlavePort;
        entry.count = array ? static_cast<uint32_t>(made.ports.size()) : 0;
        entry.ports = &made.ports;
        entry.element = &elementOfList;
        // An array sized 0 publishes nothing.
        if (!array || entry.count != 0)
            table.push_back(entry);
    }
    table.push_back(PortEntry());
    publishPorts(table.data());
}

std::unique_ptr<InertModel::PortHolder> InertModel::makePort(const ModelPort& row, uint32_t index)
{
    switch (row.kind) {
    case ModelPortKind::ClockInput:
        return std::unique_ptr<PortHolder>(new ClockInput());
    case ModelPortKind::CounterInput:
        return std::unique_ptr<PortHolder>(new CounterInput());
    case ModelPortKind::InstructionCounter:
        return std::unique_ptr<PortHolder>(new InstructionCounter());
    case ModelPortKind::SignalInput:
        return std::unique_ptr<PortHolder>(new SignalInput());
    case ModelPortKind::SignalOutput:
        return std::unique_ptr<PortHolder>(new SignalOutput());
    case ModelPortKind::BusMaster:
        return std::unique_ptr<PortHolder>(new BusMaster(makeChildName(row.name), index));
    case ModelPortKind::BusSlave:
        return std::unique_ptr<PortHolder>(new BusSlave(getSimulationContext(), makeChildName(row.name), index));
    }
    return nullptr;
}

} // namespace qorct
