/*
 * Builds the components behind a master port, wires them to it and forwards reads and writes to a
 * generator obtained over the control connection. The init overloads differ only in what they pass
 * on and all end in setUp. Those that take a DVM handler create the DVM node first, because the
 * last step of setUp attaches the trace to it. Until init has run there is no generator, and read
 * and write answer with status 2.
 */
#include "bus/pvbusmaster_t.h"

#include "bus/logger/pv_bus_logger_factory.h"
#include "bus/master/bus_master_factory.h"
#include "bus/random_context_transaction_generator.h"
#include "framework/component.h"
#include "framework/component_factory.h"
#include "framework/params.h"

namespace pv {

namespace {

ke::ComponentBase* instantiate(ke::ComponentFactory* factory, const std::string& name, ke::SimulationContext* context)
{
    ke::Params params;
    ke::ComponentBase* made = factory->instantiate(name, context, params);
    factory->release();
    return made;
}

} // namespace

pvbusmaster_t::pvbusmaster_t() = default;

pvbusmaster_t::~pvbusmaster_t()
{
    // The generator goes before the bus master: its destructor calls forget on the factory that
    // made it, which belongs to that component. With an owning component busMaster_ and logger_
    // stayed null, so deleting them does nothing.
    delete generator_;
    destroyDVMNode();
    delete busMaster_;
    delete logger_;
    delete loggerFeed_;
    if (snoop_ != nullptr) {
        cohSnoopRequest.unbindWithIndex<&snoop_handler_t::cohSnoopRequest>(id_, snoop_);
        debugCOHSnoopRequest.unbindWithIndex<&snoop_handler_t::debugCOHSnoopRequest>(id_, snoop_);
    }
}

void pvbusmaster_t::init(int id, const std::string& name, ke::Component* owner, snoop_handler_t* snoop)
{
    setUp(id, name, owner, nullptr, snoop, false, nullptr);
}

void pvbusmaster_t::init(int id, const std::string& name, ke::Component* owner, snoop_handler_t* snoop,
                         dvm_handler_t* dvm)
{
    setUpDVM(dvm);
    setUp(id, name, owner, nullptr, snoop, false, nullptr);
}

void pvbusmaster_t::init(int id, const std::string& name, ke::Component* owner, ke::SimulationContext* context,
                         snoop_handler_t* snoop, dvm_handler_t* dvm, bool withLogger, ke::ComponentTrace* trace)
{
    setUpDVM(dvm);
    setUp(id, name, owner, context, snoop, withLogger, trace);
}

void pvbusmaster_t::setUp(int id, const std::string& name, ke::Component* owner, ke::SimulationContext* context,
                          snoop_handler_t* snoop, bool withLogger, ke::ComponentTrace* trace)
{
    snoop_ = snoop;
    id_ = id;
    // For example, name "cpu" and id 2 give "cpu[2].pvbusmaster", which an owner then turns into
    // the name of a child.
    const std::string text = name + "[" + std::to_string(id) + "].pvbusmaster";
    const std::string instance = owner != nullptr ? owner->makeChildName(text) : text;
    busMasterSeen_ = instantiate(BusMasterFactory::create(), instance, context);
    if (withLogger)
        loggerSeen_ = instantiate(PVBusLoggerFactory::create(), instance, context);
    if (owner != nullptr) {
        owner->addOwnedObject(busMasterSeen_);
        if (loggerSeen_ != nullptr)
            owner->addOwnedObject(loggerSeen_);
    } else {
        // Only this branch makes the port responsible for deleting the components; the Seen
        // pointers are set either way and never used for deletion.
        busMaster_ = busMasterSeen_;
        logger_ = loggerSeen_;
    }
    control.connect(*busMasterSeen_->findPort("control"));
    if (loggerSeen_ == nullptr) {
        busMasterSeen_->findPort("pvbus_m")->connect(*this);
    } else {
        // With a logger, the bus master and loggerFeed_ both lead into the logger's slave side,
        // and the logger's master side leads to this port. Traffic put on loggerFeed_ is therefore
        // logged as well.
        ke::Port* loggerSlave = loggerSeen_->findPort("pvbus_s");
        loggerFeed_ = new Bus();
        loggerFeed_->connect(*loggerSlave);
        busMasterSeen_->findPort("pvbus_m")->connect(*loggerSlave);
        loggerSeen_->findPort("pvbus_m")->connect(*this);
    }
    if (snoop != nullptr) {
        cohSnoopRequest.bindWithIndex<&snoop_handler_t::cohSnoopRequest>(id, snoop);
        debugCOHSnoopRequest.bindWithIndex<&snoop_handler_t::debugCOHSnoopRequest>(id, snoop);
    }
    // This call travels through control, so it has to come after control was connected to the bus
    // master above.
    generator_ = control.createRandomContextTransactionGenerator();
    setGeneratorParameter(1000);
    attachDVMTrace(trace);
}

void pvbusmaster_t::setGeneratorParameter(uint32_t value)
{
    if (generator_ != nullptr)
        generator_->setGeneratorParameter(value);
}

Tx_Result pvbusmaster_t::read(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                              AccessDescriptor& descriptor)
{
    if (generator_ == nullptr)
        return Tx_Result(2);
    return generator_->read(attributes, head, address, descriptor);
}

Tx_Result pvbusmaster_t::write(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                               AccessDescriptor descriptor)
{
    if (generator_ == nullptr)
        return Tx_Result(2);
    // The descriptor came by value, so what the generator writes into it ends with this call,
    // unlike in read, where the caller sees it.
    return generator_->write(attributes, head, address, descriptor);
}

} // namespace pv
