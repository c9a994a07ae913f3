#pragma once
// One event class of a trace source: the fields that a mask selects (bit n
// selects field n), the layout of the records its callbacks receive, and
// its callback list. Callbacks may be added and removed while the class
// dispatches: removals then only null the entry, appended entries are first
// called by the next dispatch. It also describes its records to the Nerio
// event stream.

#include "framework/trace/ke_event_field_type.h"
#include "framework/trace/zul_event_class.h"
#include "nerio/events/trace_event_class.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ke {

class EventSourceBase;

class KEEventClass : public ZUL::v1::EventClass {
public:
    static const uint32_t kMaxFields = 32;

    // Lays the class out over the source's current fields; the id is the
    // next value of a process-wide counter that starts at 1.
    KEEventClass(EventSourceBase* source, uint32_t mask);
    ~KEEventClass() override = default;

    KEEventClass(const KEEventClass&) = delete;
    KEEventClass& operator=(const KEEventClass&) = delete;

    uint32_t getId() const override { return id_; }
    ZUL::v1::TraceSource* getSource() const override;
    EventSourceBase* getSourceBase() const { return source_; }
    uint32_t getMask() const override { return mask_; }
    uint64_t getRecordSize() const override { return recordSize_; }
    uint32_t getFieldCount() const override { return fieldCount_; }
    const KEEventFieldType* getClassField(uint32_t position) const override;
    uint32_t getFieldPosition(const char* name) const override;
    uint64_t getFieldOffset(uint32_t position) const override;
    uint32_t registerCallback(Callback callback, void* userData) override;
    uint32_t unregisterCallback(Callback callback, void* userData) override;
    uint32_t classControl(uint64_t a, uint64_t b) override;

    // Calls the callbacks with the record (deferred removal as above).
    void dispatch(const uint8_t* record);
    // More entries than removed ones: somebody consumes the class.
    bool isConsuming() const { return callbacks_.size() > removedEntries_; }
    // Drops every callback (detachAll of the source).
    void dropCallbacks();
    size_t getCallbackCount() const { return callbacks_.size(); }

    // The layout as the Nerio event stream reads it.
    const nerio::r0main::TraceEventClass& nerioView() const { return nerioView_; }

private:
    typedef std::pair<Callback, void*> Entry;

    class NerioView : public nerio::r0main::TraceEventClass {
    public:
        explicit NerioView(const KEEventClass& eventClass) : eventClass_(eventClass) {}
        uint32_t getFieldCount() const override { return eventClass_.fieldCount_; }
        const nerio::r0main::TraceEventFieldType* getFieldType(uint32_t index) const override;
        uint32_t getFieldOffset(uint32_t index) const override
        {
            return static_cast<uint32_t>(eventClass_.getFieldOffset(index));
        }

    private:
        const KEEventClass& eventClass_;
    };

    EventSourceBase* source_;
    uint32_t mask_;
    uint16_t id_;
    uint32_t fieldCount_ = 0;
    uint64_t recordSize_ = 0;
    const KEEventFieldType* classFields_[kMaxFields];
    uint64_t fieldOffsets_[kMaxFields];
    std::vector<Entry> callbacks_;
    int32_t dispatchDepth_ = 0;
    uint64_t removedEntries_ = 0;
    NerioView nerioView_;
};

} // namespace ke
