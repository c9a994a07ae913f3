#include "tlm_reference_chain.h"

#include <systemc>
#include <tlm>
#include <tlm_utils/simple_initiator_socket.h>
#include <tlm_utils/simple_target_socket.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace busbench {

namespace {

// Every router maps its window at `windowBase` and moves it to 0 below.
constexpr uint64_t windowBase = 0x10000000;
constexpr uint64_t windowSize = 0x100000;

struct Memory : sc_core::sc_module {
    tlm_utils::simple_target_socket<Memory> socket;
    std::vector<unsigned char> bytes;

    explicit Memory(sc_core::sc_module_name name) : sc_core::sc_module(name), socket("socket"), bytes(windowSize)
    {
        socket.register_b_transport(this, &Memory::b_transport);
        socket.register_get_direct_mem_ptr(this, &Memory::get_direct_mem_ptr);
    }

    void b_transport(tlm::tlm_generic_payload& trans, sc_core::sc_time&)
    {
        const uint64_t address = trans.get_address();
        const unsigned length = trans.get_data_length();
        if (address + length > bytes.size()) {
            trans.set_response_status(tlm::TLM_ADDRESS_ERROR_RESPONSE);
            return;
        }
        if (trans.is_read())
            std::memcpy(trans.get_data_ptr(), &bytes[address], length);
        else
            std::memcpy(&bytes[address], trans.get_data_ptr(), length);
        trans.set_dmi_allowed(true);
        trans.set_response_status(tlm::TLM_OK_RESPONSE);
    }

    bool get_direct_mem_ptr(tlm::tlm_generic_payload&, tlm::tlm_dmi& dmi)
    {
        dmi.allow_read_write();
        dmi.set_dmi_ptr(bytes.data());
        dmi.set_start_address(0);
        dmi.set_end_address(bytes.size() - 1);
        return true;
    }
};

struct Router : sc_core::sc_module {
    tlm_utils::simple_target_socket<Router> target;
    tlm_utils::simple_initiator_socket<Router> initiator;

    uint64_t targetBase;

    // Decodes [windowBase, windowBase + windowSize) and moves it to
    // targetBase below.
    Router(sc_core::sc_module_name name, uint64_t base)
        : sc_core::sc_module(name), target("target"), initiator("initiator"), targetBase(base)
    {
        target.register_b_transport(this, &Router::b_transport);
        target.register_get_direct_mem_ptr(this, &Router::get_direct_mem_ptr);
    }

    void b_transport(tlm::tlm_generic_payload& trans, sc_core::sc_time& delay)
    {
        const uint64_t address = trans.get_address();
        if (address < windowBase || address - windowBase >= windowSize) {
            trans.set_response_status(tlm::TLM_ADDRESS_ERROR_RESPONSE);
            return;
        }
        trans.set_address(address - windowBase + targetBase);
        initiator->b_transport(trans, delay);
        trans.set_address(address);
    }

    bool get_direct_mem_ptr(tlm::tlm_generic_payload& trans, tlm::tlm_dmi& dmi)
    {
        const uint64_t address = trans.get_address();
        if (address < windowBase || address - windowBase >= windowSize)
            return false;
        trans.set_address(address - windowBase + targetBase);
        const bool granted = initiator->get_direct_mem_ptr(trans, dmi);
        trans.set_address(address);
        dmi.set_start_address(dmi.get_start_address() - targetBase + windowBase);
        dmi.set_end_address(dmi.get_end_address() - targetBase + windowBase);
        return granted;
    }
};

struct Initiator : sc_core::sc_module {
    tlm_utils::simple_initiator_socket<Initiator> socket;
    tlm::tlm_generic_payload trans;
    sc_core::sc_time delay;

    explicit Initiator(sc_core::sc_module_name name) : sc_core::sc_module(name), socket("socket") {}

    bool transport(tlm::tlm_command command, uint64_t address, void* data, unsigned bytes)
    {
        trans.set_command(command);
        trans.set_address(address);
        trans.set_data_ptr(static_cast<unsigned char*>(data));
        trans.set_data_length(bytes);
        trans.set_streaming_width(bytes);
        trans.set_byte_enable_ptr(nullptr);
        trans.set_dmi_allowed(false);
        trans.set_response_status(tlm::TLM_INCOMPLETE_RESPONSE);
        socket->b_transport(trans, delay);
        return trans.is_response_ok();
    }

    bool directMemPtr(uint64_t address, tlm::tlm_dmi& dmi)
    {
        trans.set_command(tlm::TLM_READ_COMMAND);
        trans.set_address(address);
        return socket->get_direct_mem_ptr(trans, dmi);
    }
};

} // namespace

struct TlmReferenceChain::Parts {
    std::unique_ptr<Initiator> initiator;
    std::vector<std::unique_ptr<Router>> routers;
    std::unique_ptr<Memory> memory;
};

TlmReferenceChain::TlmReferenceChain(unsigned routers) : parts_(new Parts()), routers_(routers)
{
    const std::string prefix = "chain" + std::to_string(routers);
    parts_->initiator.reset(new Initiator((prefix + "_initiator").c_str()));
    for (unsigned i = 0; i < routers; ++i)
        parts_->routers.emplace_back(
            new Router((prefix + "_router" + std::to_string(i)).c_str(), i + 1 == routers ? 0 : windowBase));
    parts_->memory.reset(new Memory((prefix + "_memory").c_str()));
    if (routers == 0) {
        parts_->initiator->socket.bind(parts_->memory->socket);
        return;
    }
    parts_->initiator->socket.bind(parts_->routers.front()->target);
    for (unsigned i = 0; i + 1 < routers; ++i)
        parts_->routers[i]->initiator.bind(parts_->routers[i + 1]->target);
    parts_->routers.back()->initiator.bind(parts_->memory->socket);
}

TlmReferenceChain::~TlmReferenceChain() { delete parts_; }

namespace {

// The address the initiator uses so that `address` reaches the memory.
uint64_t outerAddress(uint64_t address, unsigned routers)
{
    return routers == 0 ? address : address + windowBase;
}

} // namespace

bool TlmReferenceChain::read(uint64_t address, void* data, unsigned bytes)
{
    return parts_->initiator->transport(tlm::TLM_READ_COMMAND, outerAddress(address, routers_), data, bytes);
}

bool TlmReferenceChain::write(uint64_t address, const void* data, unsigned bytes)
{
    return parts_->initiator->transport(tlm::TLM_WRITE_COMMAND, outerAddress(address, routers_),
                                        const_cast<void*>(data), bytes);
}

bool TlmReferenceChain::getDirectMemPtr(uint64_t address, tlm::tlm_dmi& dmi, uint64_t& initiatorAddress)
{
    initiatorAddress = outerAddress(address, routers_);
    return parts_->initiator->directMemPtr(initiatorAddress, dmi);
}

} // namespace busbench
