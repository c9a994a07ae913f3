/*
 * Builds a component's ports from a table and gives each a minimal behaviour. Every port is an
 * Element that owns the real port object; the constructor creates the elements, publishes their
 * ports and then joins pass-through slaves to their masters, in that order. Afterwards signal
 * inputs record what is driven on them, and bus slaves answer zeroes and add to one access
 * counter, which the query methods report.
 */
#include "bus/port_table_component.h"

#include <cstring>

#include "bus/access_buffer.h"
#include "bus/bus.h"
#include "bus/downstream_request.h"
#include "bus/slave/single_value_slave.h"
#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"

namespace pv {

namespace {

constexpr uint32_t kOkay = 1;

} // namespace

// The level and call count sit in the base class so that level() and calls() can read any element
// without knowing its kind. Elements other than signal inputs keep the starting values.
class PortTableComponent::Element {
public:
    virtual ~Element() = default;
    virtual ke::Port& port() = 0;
    ke::Signal::State level = ke::Signal::Clear;
    uint64_t calls = 0;
};

namespace {

class SignalElement : public PortTableComponent::Element {
public:
    explicit SignalElement(bool input)
    {
        // An output gets no handler, so its level and call count stay as they began.
        if (input)
            signal.setValue.bind<&SignalElement::setValue>(this);
    }
    ke::Port& port() override { return signal; }
    void setValue(ke::Signal::State state)
    {
        level = state;
        // Counts every call, including one that repeats the current level.
        ++calls;
    }
    ke::Signal signal;
};

class BusElement : public PortTableComponent::Element {
public:
    ke::Port& port() override { return bus; }
    Bus bus;
};

// Reads answer zeroes at the access's width; writes are taken. Channel
// requests (what a decoder's range passes on) are served by a slave that
// answers zeroes and takes writes the same way.
class ZeroSlaveElement : public BusElement {
public:
    // The counter belongs to the component and is held by reference, so all its bus slaves add to
    // the same total.
    explicit ZeroSlaveElement(uint64_t& accesses)
        : accesses_(accesses), zeros_(SingleValueSlave::create(SingleValueSlave::Config()))
    {
        bus.read.bind<&ZeroSlaveElement::read>(this);
        bus.write.bind<&ZeroSlaveElement::write>(this);
        // Debug accesses share the ordinary handlers and therefore count in busAccesses() too.
        bus.debugRead.bind<&ZeroSlaveElement::read>(this);
        bus.debugWrite.bind<&ZeroSlaveElement::write>(this);
        bus.doReadAccess.bind<&ZeroSlaveElement::doReadAccess>(this);
        bus.doWriteAccess.bind<&ZeroSlaveElement::doWriteAccess>(this);
    }
    Tx_Result doReadAccess(DownstreamRequest<AccessRead>* request)
    {
        ++accesses_;
        return zeros_->doReadAccess(request);
    }
    Tx_Result doWriteAccess(DownstreamRequest<AccessWrite>* request)
    {
        ++accesses_;
        return zeros_->doWriteAccess(request);
    }
    Tx_Result read(ReadTransaction tx)
    {
        ++accesses_;
        // A read without a record or data pointer still succeeds and is counted; there is just
        // nothing to fill.
        if (tx.record != nullptr && tx.record->data != nullptr)
            std::memset(tx.record->data, 0, tx.record->beatBytes());
        return Tx_Result(kOkay);
    }
    Tx_Result write(WriteTransaction)
    {
        ++accesses_;
        return Tx_Result(kOkay);
    }

private:
    uint64_t& accesses_;
    std::unique_ptr<SingleValueSlave> zeros_;
};

class PeerElement : public PortTableComponent::Element {
public:
    class NamedPort : public ke::Port {
    public:
        explicit NamedPort(const char* protocol) { setProtocolName(protocol); }
    };
    // A row may leave its protocol null; the port then gets an empty protocol name.
    explicit PeerElement(const char* protocol) : named(protocol != nullptr ? protocol : "") {}
    ke::Port& port() override { return named; }
    NamedPort named;
};

} // namespace

// Rows are kept by pointer, not copied, so the table and its strings must outlive the component. A
// null table gives a component without ports.
PortTableComponent::PortTableComponent(const std::string& name, ke::SimulationContext* context, const PortRow* table)
    : ke::Component(name, context)
{
    for (const PortRow* row = table; row != nullptr && row->name != nullptr; ++row) {
        Row made{row, {}};
        // A count of 0 still makes one element; the difference from a count of 1 shows only when
        // publishing.
        const uint32_t n = row->count == 0 ? 1 : row->count;
        for (uint32_t i = 0; i < n; ++i) {
            switch (row->kind) {
            case Kind::SignalInput:
                made.elements.emplace_back(new SignalElement(true));
                break;
            case Kind::SignalOutput:
                made.elements.emplace_back(new SignalElement(false));
                break;
            case Kind::BusSlave:
                made.elements.emplace_back(new ZeroSlaveElement(busAccesses_));
                break;
            case Kind::BusMaster:
            case Kind::BusThrough:
                made.elements.emplace_back(new BusElement());
                break;
            case Kind::PeerPort:
                made.elements.emplace_back(new PeerElement(row->protocol));
                break;
            }
        }
        // Elements live behind unique_ptr, so the ports keep their addresses when rows_ grows.
        rows_.push_back(std::move(made));
    }
    for (Row& row : rows_) {
        // Pass-through and peer ports are published on the slave side.
        const bool master = row.row->kind == Kind::SignalOutput || row.row->kind == Kind::BusMaster;
        for (size_t i = 0; i < row.elements.size(); ++i) {
            ke::Port* port = &row.elements[i]->port();
            // Count 0 publishes a plain port, whereas count 1 publishes an array with the single
            // index 0.
            if (row.row->count == 0)
                master ? publishMasterPort(row.row->name, port) : publishSlavePort(row.row->name, port);
            else if (master)
                publishMasterPortArrayElement(row.row->name, port, static_cast<uint32_t>(i));
            else
                publishSlavePortArrayElement(row.row->name, port, static_cast<uint32_t>(i));
        }
    }
    // Each pass-through element leads into its master of the same index.
    for (Row& row : rows_) {
        // Runs after all rows exist, so a pair may stand later in the table than the row naming
        // it. With three pass-through elements and two masters, indexes 0 and 1 are connected and
        // index 2 is left unconnected.
        if (row.row->kind != Kind::BusThrough || row.row->pair == nullptr)
            continue;
        for (size_t i = 0; i < row.elements.size(); ++i)
            if (Element* master = findMaster(row.row->pair, static_cast<uint32_t>(i)))
                row.elements[i]->port().connect(master->port());
    }
}

// Defined here because destroying the unique_ptr elements needs the complete Element type, which
// the header only declares.
PortTableComponent::~PortTableComponent() = default;

// An index beyond one row's size does not end the search; a later row of the same name can still
// match.
const PortTableComponent::Element* PortTableComponent::find(const std::string& name, uint32_t index) const
{
    for (const Row& row : rows_)
        if (name == row.row->name && index < row.elements.size())
            return row.elements[index].get();
    return nullptr;
}

// Only BusMaster rows qualify, so a row of another kind with the same name is passed over.
PortTableComponent::Element* PortTableComponent::findMaster(const char* name, uint32_t index)
{
    for (Row& row : rows_)
        if (row.row->kind == Kind::BusMaster && std::strcmp(name, row.row->name) == 0 && index < row.elements.size())
            return row.elements[index].get();
    return nullptr;
}

ke::Signal::State PortTableComponent::level(const std::string& name, uint32_t index) const
{
    const Element* e = find(name, index);
    return e != nullptr ? e->level : ke::Signal::Clear;
}

// Gives 0 for an unknown name, an index out of range or a port that is not a signal input.
uint64_t PortTableComponent::calls(const std::string& name, uint32_t index) const
{
    const Element* e = find(name, index);
    return e != nullptr ? e->calls : 0;
}

} // namespace pv
