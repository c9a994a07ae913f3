#pragma once
// The bus front end of one frame of a message handling unit: its 64 KiB
// bus slave, the access path (width and alignment, the frame's row at the
// word, its state and access) and the seven access traces.
//
// Kept as the unit has always behaved: the component is named
// "RegisterInterface" and never given a parent, so the warnings name
// "RegisterInterface" in every unit and frame; a narrow write reaches the
// register as a word whose other byte lanes are 0 (nothing is merged).

#include <cstdint>
#include <string>

#include "bus/pvbusslave_t.h"
#include "framework/component.h"
#include "framework/trace/trace_fixed_length_string.h"
#include "framework/trace/trace_source_t.h"

namespace ke {
class ComponentTrace;
struct RegisterRow;
} // namespace ke

namespace MailoBase {

class register_handler;

class register_interface : public ke::Component {
public:
    typedef trace_fixed_length_string<40> RegName;

    class read_trace_t : public trace_source_t<void (*)(uint64_t, unsigned, RegName)> {
    public:
        void declareFields() override;
    };
    class write_trace_t : public trace_source_t<void (*)(uint64_t, unsigned, unsigned, RegName)> {
    public:
        void declareFields() override;
    };
    class trace_write_read_only_t : public trace_source_t<void (*)(uint64_t, unsigned, RegName)> {
    public:
        void declareFields() override;
    };
    class trace_read_write_only_t : public trace_source_t<void (*)(uint64_t, RegName)> {
    public:
        void declareFields() override;
    };
    class trace_write_reserved_t : public trace_source_t<void (*)(uint64_t, unsigned)> {
    public:
        void declareFields() override;
    };
    class trace_read_reserved_t : public trace_source_t<void (*)(uint64_t)> {
    public:
        void declareFields() override;
    };
    class trace_read_write_abort_t : public trace_source_t<void (*)(uint64_t)> {
    public:
        void declareFields() override;
    };

    explicit register_interface(register_handler* handler);
    ~register_interface() override;

    // Builds the bus slave of `size` bytes in front of the device behaviours.
    void attachBusSlave(ke::SimulationContext* context, uint32_t size);
    // Declares the seven sources and registers them, in the order read,
    // write, read-of-write-only, write-to-read-only, read-reserved,
    // write-reserved, abort.
    void registerTraceSources(ke::ComponentTrace* trace);
    // Each source's name becomes prefix + name, in the same order.
    void prefixTraceSourceNames(const std::string& prefix);

    // The access path; false when the access was aborted.
    bool readRegister(uint64_t address, pv::ReadTransaction& t);
    bool writeRegister(uint64_t address, pv::WriteTransaction& t);

    pv::pvbusslave_t pvbus_s;

    read_trace_t readTrace;
    write_trace_t writeTrace;
    trace_read_write_only_t readWriteOnlyTrace;
    trace_write_read_only_t writeReadOnlyTrace;
    trace_read_reserved_t readReservedTrace;
    trace_write_reserved_t writeReservedTrace;
    trace_read_write_abort_t abortTrace;

private:
    class Device : public pv::pvbusslave_t::device_if {
    public:
        explicit Device(register_interface& owner) : owner_(owner) {}
        pv::Tx_Result read(int id, pv::ReadTransaction t) override;
        pv::Tx_Result write(int id, pv::WriteTransaction t) override;
        pv::Tx_Result debugRead(int id, pv::ReadTransaction t) override { return read(id, t); }
        pv::Tx_Result debugWrite(int id, pv::WriteTransaction t) override { return write(id, t); }
        unsigned remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) override { return 0; }

    private:
        register_interface& owner_;
    };

    // The width check of every behaviour: false answers abort.
    bool admit(int widthCode, uint64_t address);
    void reportReserved();
    void reportAborted();

    register_handler* handler_;
    uint64_t size_ = 0;
    Device device_;
};

} // namespace MailoBase
