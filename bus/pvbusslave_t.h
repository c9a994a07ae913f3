#pragma once
// A ready-made slave end of the PV bus: at set-up it builds a bus slave
// behind itself (optionally behind a router whose pages the device places
// on region ports) and hands that slave's device-side calls, with the
// port's id, to a small device interface.

#include "bus/bus.h"
#include "bus/device.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/remap_request.h"
#include "bus/read_transaction.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/transaction_attributes.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"

#include <cstdint>
#include <map>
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

struct slave_config_t;

class pvbusslave_t : public Bus {
public:
    class device_if {
    public:
        virtual ~device_if() = default;
        virtual Tx_Result read(int id, ReadTransaction transaction) = 0;
        virtual Tx_Result write(int id, WriteTransaction transaction) = 0;
        virtual Tx_Result debugRead(int id, ReadTransaction transaction) = 0;
        virtual Tx_Result debugWrite(int id, WriteTransaction transaction) = 0;
        // The router output for a page: 0 the bus slave, n + 1 region n.
        virtual unsigned remapPage(int id, const TransactionAttributes* attributes, uint64_t page, uint8_t read) = 0;
        virtual unsigned remap(int id, RemapRequest& request)
        {
            return remapPage(id, request.channelAttributes, request.address & ~static_cast<uint64_t>(0xFFF),
                             request.isRead ? 1 : 0);
        }
    };
    class dvm_if {
    public:
        virtual ~dvm_if() = default;
        virtual bool handleDVMMessage(int id, DVM::Message* message) = 0;
    };
    class dvm_node_t;

    pvbusslave_t();
    ~pvbusslave_t() override;

    void configure(ke::SimulationContext* context, int id, const std::string& name, uint64_t size, device_if* device,
                   ke::Component* owner, bool withRouter, const slave_config_t* config, ke::ComponentTrace* trace);
    void configureWithDVM(ke::SimulationContext* context, int id, const std::string& name, uint64_t size,
                          device_if* device, dvm_if* dvm, ke::Component* owner, const slave_config_t* config,
                          ke::ComponentTrace* trace);
    void setUp(ke::SimulationContext* context, int id, const std::string& name, uint64_t size, device_if* device,
               ke::Component* owner, const slave_config_t* config, unsigned regionCount, ke::ComponentTrace* trace);

    // Only on a port set up with a router.
    Bus* regionPort(unsigned region);
    bool sendDVMMessage(DVM::Message* message);
    void dump();

    Device device;
    BusSlaveControl control;
    PVBusMapperControl mapperControl;

    ke::ComponentBase* busSlaveComponent() const { return busSlaveSeen_; }
    ke::ComponentBase* router() const { return router_; }
    int id() const { return id_; }

private:
    ke::ComponentBase* router_ = nullptr;
    bool ownsRouter_ = false;
    ke::ComponentBase* busSlave_ = nullptr; // owned only without an owning component
    ke::ComponentBase* busSlaveSeen_ = nullptr;
    std::map<unsigned, Bus*> regions_;
    int id_ = 0;
    device_if* device_ = nullptr;
    dvm_if* dvm_ = nullptr;
    dvm_node_t* dvmNode_ = nullptr;
};

} // namespace pv
