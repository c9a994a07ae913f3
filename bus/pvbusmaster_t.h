#pragma once
// A ready-made master end of the PV bus for code that is no bus component:
// it builds its own bus master component (and optionally a logger behind
// it), wires it to itself and issues reads and writes through a
// random-context generator obtained from that component.

#include "bus/access_descriptor.h"
#include "bus/bus.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "bus/transaction_master_control.h"
#include "bus/tx_result.h"

#include <cstdint>
#include <string>

namespace ke {
class Component;
class ComponentBase;
class ComponentTrace;
class SimulationContext;
} // namespace ke

namespace DVM {
class Message;
}

namespace pv {

class RandomContextTransactionGenerator;

class pvbusmaster_t : public Bus {
public:
    // Receives the snoops that arrive at the port, the port's id first.
    class snoop_handler_t {
    public:
        virtual ~snoop_handler_t() = default;
        virtual void cohSnoopRequest(int id, COH::SnoopRequest* request) = 0;
        virtual void debugCOHSnoopRequest(int id, COH::SnoopRequest* request) = 0;
    };
    // Receives the DVM messages that come up to the port.
    class dvm_handler_t {
    public:
        virtual ~dvm_handler_t() = default;
        virtual bool handleDVMMessage(int id, DVM::Message* message) = 0;
    };
    class dvm_node_t;

    pvbusmaster_t();
    ~pvbusmaster_t() override;

    void init(int id, const std::string& name, ke::Component* owner, snoop_handler_t* snoop);
    void init(int id, const std::string& name, ke::Component* owner, snoop_handler_t* snoop, dvm_handler_t* dvm);
    void init(int id, const std::string& name, ke::Component* owner, ke::SimulationContext* context,
              snoop_handler_t* snoop, dvm_handler_t* dvm, bool withLogger, ke::ComponentTrace* trace);

    virtual void setGeneratorParameter(uint32_t value);
    // Without a generator (nothing answered its creation) both answer ABORT.
    virtual Tx_Result read(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                           AccessDescriptor& descriptor);
    virtual Tx_Result write(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                            AccessDescriptor descriptor);

    void discoverDVMNodes();
    bool sendDVMMessage(DVM::Message* message);

    TransactionMasterControl control;

    // Set-up results, for the owner's wiring.
    ke::ComponentBase* busMasterComponent() const { return busMasterSeen_; }
    ke::ComponentBase* loggerComponent() const { return loggerSeen_; }
    Bus* loggerFeed() const { return loggerFeed_; }
    RandomContextTransactionGenerator* generator() const { return generator_; }
    int id() const { return id_; }

private:
    void setUpDVM(dvm_handler_t* dvm);
    void attachDVMTrace(ke::ComponentTrace* trace);
    void destroyDVMNode();
    void setUp(int id, const std::string& name, ke::Component* owner, ke::SimulationContext* context,
               snoop_handler_t* snoop, bool withLogger, ke::ComponentTrace* trace);

    RandomContextTransactionGenerator* generator_ = nullptr;
    int id_ = 0;
    snoop_handler_t* snoop_ = nullptr;
    dvm_handler_t* dvm_ = nullptr;
    dvm_node_t* dvmNode_ = nullptr;
    ke::ComponentBase* busMaster_ = nullptr; // owned only without an owning component
    ke::ComponentBase* logger_ = nullptr;    // the same
    Bus* loggerFeed_ = nullptr;
    ke::ComponentBase* busMasterSeen_ = nullptr;
    ke::ComponentBase* loggerSeen_ = nullptr;
};

} // namespace pv
