#include "gen/board/component_intel_strata_flash_j3.h"

#include "bus/mapper/remap_decision_group.h"
#include "bus/mapper/remap_request.h"
#include "framework/generated_component_factory.h"
#include "framework/node.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/debug_memory.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"
#include "host/build_version.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

typedef Component__IntelStrataFlashJ3 F;

namespace {

constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;
constexpr uint64_t smallestSize = 0x40000;
constexpr uint64_t largestSize = 0x100000000;

const char* const description = "Intel Strata Flash J3 Ponto+ model.";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows = generatedProperties(
        {"IntelStrataFlashJ3", "Peripheral", description, ke::documentationFileText, "unreleased", nullptr});
    return rows;
}

const eslapi::TUVOTargetInfo_t& target()
{
    static const eslapi::TUVOTargetInfo_t info(0, "IntelStrataFlashJ3", "", "unreleased", description,
                                               "Peripheral", 6, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

ke::ComponentFactory* busSlaveFactory() { return describedBusSlaveFactory(); }
ke::ComponentFactory* busMapperFactory() { return describedBusMapperFactory(); }

// Both slaves span the flash: their limit is bound to its size and hidden.
const ke::FilterRow ParameterFilter_mbs_of_PVBusSlave_to_IntelStrataFlashJ3[] = {
    {"size", 0x5000000E, eslapi::TUVO_PARAM_INT, "Addressable range of device (0 means 2^64)", fullMin, fullMax, 0, "0",
     false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};
const ke::FilterRow* const ParameterFilter_rmbs_of_PVBusSlave_to_IntelStrataFlashJ3 =
    ParameterFilter_mbs_of_PVBusSlave_to_IntelStrataFlashJ3;

template <const ke::FilterRow* const* Rows>
ParameterFilter* makeSharedFilter()
{
    return new ke::TableParameterFilter(*Rows);
}

const ke::ChildValue slaveValues[] = {
    ke::boundTo("size", "size", ke::ChildValueForm::U64),
    ke::endOfValues(),
};

const KelvorComponent::Connection wiring[] = {
    {"pvbus", "map.pvbus_s", 1},
    {"map.pvbus_m[0]", "mbs.pvbus_s", 1},
    {"map.pvbus_m[1]", "rmbs.pvbus_s", 1},
    {"control", "mbs.control", 1},
    {"map.control", "mapper_control", 1},
    {"mbs.device", "mem_port", 1},
    {"rmbs.device", "mem_port", 1},
    {nullptr, nullptr, 0},
};

} // namespace

// The interpreter's view of the component: the memory slave, the decision
// group and the messages, each prefixed with the flash's name.
class Component__IntelStrataFlashJ3::Host : public NorFlashHost {
public:
    explicit Host(Component__IntelStrataFlashJ3& flash) : flash_(flash) {}

    void setFillPattern(uint32_t word0, uint32_t word1) override
    {
        if (!flash_.control_.setFillPattern.isUnbound())
            flash_.control_.setFillPattern(word0, word1);
    }
    void setAccess(uint64_t base, uint64_t top, pv::accessType type, pv::accessMode mode) override
    {
        if (!flash_.control_.setAccess.isUnbound())
            flash_.control_.setAccess(base, top, type, mode);
    }
    const uint8_t* getReadStorage(uint64_t address, uint64_t* end) override
    {
        return flash_.control_.getReadStorage.isUnbound() ? nullptr : flash_.control_.getReadStorage(address, end);
    }
    uint8_t* getWriteStorage(uint64_t address, uint64_t* end) override
    {
        return flash_.control_.getWriteStorage.isUnbound() ? nullptr : flash_.control_.getWriteStorage(address, end);
    }
    void revokeDecisions() override { flash_.decisions_->currentDecision(); }
    void message(Severity severity, const std::string& text) override
    {
        const int level = severity == Fatal ? KelvorComponent::FatalError
                          : severity == Warning ? KelvorComponent::Warning
                                                : KelvorComponent::Info;
        flash_.KelvorComponent::message(ke::getRelativeHierarchicalName(flash_) + text + "\n", level);
    }

private:
    Component__IntelStrataFlashJ3& flash_;
};

const ke::ChildEntry F::children[] = {
    {"mbs", &busSlaveFactory, &ke::makeTableFilter<ParameterFilter_mbs_of_PVBusSlave_to_IntelStrataFlashJ3>,
     slaveValues},
    {"rmbs", &busSlaveFactory, &makeSharedFilter<&ParameterFilter_rmbs_of_PVBusSlave_to_IntelStrataFlashJ3>,
     slaveValues},
    {"map", &busMapperFactory},
    {},
};

const ke::DebugParameterRow F::parameterRows[] = {
    {0x1000000E, "size", ke::parameterMember<&F::size_>(), "Memory Size", smallestSize, "0x40000", smallestSize,
     largestSize, false, false},
    {0x10000000, "diagnostics", ke::parameterMember<&F::diagnostics_>(), "Diagnostic level", 0, "0", 0, 4, false,
     false},
    {0x10000014, "trapwrite", ke::parameterMember<&F::trapwrite_>(), "Generate abort on write", 0, "false", fullMin,
     fullMax, false, false},
    {0x10000015, "model_blocklock", ke::parameterMember<&F::model_blocklock_>(),
     "Model per-block locking and set all the blocks to locked state on reset", 0, "false", fullMin, fullMax, false,
     false},
    {0x10000016, "unphysical_writes", ke::parameterMember<&F::unphysical_writes_>(),
     "Writes to flash are overwrite not AND", 1, "true", fullMin, fullMax, false, false},
    {0x1000000D, "enable_read_status_logic", ke::parameterMember<&F::enable_read_status_logic_>(),
     "Enables logic to handle the status register reads as per the '3 Volt Intel StrataFlash Memory' specification",
     0, "false", fullMin, fullMax, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable F::debugTable = {"IntelStrataFlashJ3", nullptr, parameterRows, nullptr};

F::Component__IntelStrataFlashJ3(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      size_(static_cast<uint64_t>(params.getIntInRange("size", smallestSize, smallestSize, largestSize))),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4))),
      trapwrite_(params.getBoolDefault("trapwrite", false)),
      model_blocklock_(params.getBoolDefault("model_blocklock", false)),
      unphysical_writes_(params.getBoolDefault("unphysical_writes", true)),
      enable_read_status_logic_(params.getBoolDefault("enable_read_status_logic", false)),
      host_(new Host(*this)),
      decisions_(new pv::RemapDecisionGroup())
{
    setDebugAdaptorSettings(Component__IntelStrataFlashJ3_TUVO);
    takeParameterDescriptions(&IntelStrataFlashJ3_GetFactory);
    createChildren(children);
    ports_.mem_port.read.bind<&F::deviceRead>(this);
    ports_.mem_port.write.bind<&F::deviceWrite>(this);
    ports_.mem_port.debugRead.bind<&F::deviceDebugRead>(this);
    ports_.mem_port.debugWrite.bind<&F::deviceDebugWrite>(this);
    ports_.flashloader.loadFlashFile.bind<&F::loadFlashFile>(this);
    ports_.flashloader.saveFlashFile.bind<&F::saveFlashFile>(this);
    ports_.mapper_control.remap.bind<&F::remap>(this);
    publishPorts(externalPorts(ports_).data());
    const PortEntry internal[] = {slavePort("mapper_control", ports_.mapper_control), masterPort("control", control_),
                                  PortEntry()};
    setInternalPorts(internal);
    wirePorts(wiring);
    setInternalPorts(nullptr);
    applyParameterValues();

    NorFlashSettings settings;
    settings.size = size_;
    settings.diagnostics = diagnostics_;
    settings.trapwrite = trapwrite_;
    settings.model_blocklock = model_blocklock_;
    settings.unphysical_writes = unphysical_writes_;
    settings.enable_read_status_logic = enable_read_status_logic_;
    engine_.reset(new NorFlashEngine(*host_, settings));
}

F::~Component__IntelStrataFlashJ3() = default;

void F::onInit()
{
    initChildren();
    engine_->init();
}

void F::onReset(int level)
{
    resetChildren(level);
    engine_->reset();
}

void F::selectMappedBlock(uint32_t block) { engine_->selectMappedBlock(block); }

void F::setMemoryAccess(uint64_t start, uint64_t end)
{
    host_->setAccess(start, end, pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
}

void F::setDeviceAccess(uint64_t start, uint64_t end)
{
    host_->setAccess(start, end, pv::ACCESSTYPE_READ, pv::ACCESSMODE_DEVICE);
}

pv::Tx_Result F::deviceRead(pv::ReadTransaction tx)
{
    const uint32_t bytes = accessBytes(tx);
    uint64_t value = 0;
    if (!engine_->read(tx.address, bytes, value))
        return pv::Tx_Result(2);
    if (bytes > 8)
        return pv::Tx_Result(1);
    return returnReadData(tx, value);
}

pv::Tx_Result F::deviceWrite(pv::WriteTransaction tx)
{
    return pv::Tx_Result(engine_->write(tx.address, accessBytes(tx), writtenDoubleWord(tx)) ? 1 : 2);
}

pv::Tx_Result F::deviceDebugRead(pv::ReadTransaction tx) { return deviceRead(tx); }

pv::Tx_Result F::deviceDebugWrite(pv::WriteTransaction tx)
{
    return pv::Tx_Result(engine_->debugWrite(tx.address, accessBytes(tx), writtenDoubleWord(tx)) ? 1 : 2);
}

uint32_t F::loadFlashFile(FlashLoader* loader) { return engine_->loadFlashFile(loader); }

uint32_t F::saveFlashFile(FlashLoader* loader) { return engine_->saveFlashFile(loader); }

uint32_t F::remap(pv::RemapRequest& request)
{
    request.attachDecisionGroup(*decisions_);
    return engine_->remapPort(request.isRead);
}

uint32_t F::debugMemoryRead(uint32_t, uint32_t, uint64_t address, uint32_t cellCount, uint64_t* cells, bool,
                            const uint32_t* access)
{
    return copyDebugMemory(control_, size_, address, cellCount, cells, access, false);
}

uint32_t F::debugMemoryWrite(uint32_t, uint32_t, uint64_t address, uint32_t cellCount, const uint64_t* cells, bool,
                             const uint32_t* access)
{
    return copyDebugMemory(control_, size_, address, cellCount, const_cast<uint64_t*>(cells), access, true);
}

int32_t F::viewRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, uint64_t* cells,
                    bool sideEffects, const ke::TUVOMemoryAccess* access)
{
    const uint32_t units[2] = {access ? access->unitsPerAccess : cellCount, access ? access->bytesPerUnit : 1};
    return static_cast<int32_t>(debugMemoryRead(space, block, address, cellCount, cells, sideEffects, units));
}

int32_t F::viewWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, const uint64_t* cells,
                     bool sideEffects, const ke::TUVOMemoryAccess* access)
{
    const uint32_t units[2] = {access ? access->unitsPerAccess : cellCount, access ? access->bytesPerUnit : 1};
    return static_cast<int32_t>(debugMemoryWrite(space, block, address, cellCount, cells, sideEffects, units));
}

// Space 1, the fixed 4 GiB view whatever the flash's size: the handlers
// wrap the address at the size, so the flash shows again past its end.
const ke::DebugMemoryView F::memoryView = {1, nullptr, &ke::memoryReadHandler<&F::viewRead>,
                                           &ke::memoryWriteHandler<&F::viewWrite>};

ke::ComponentFactory* IntelStrataFlashJ3_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<F>(target(), F::debugTable, F::children);
}

} // namespace IoT_Velmora_NMS
