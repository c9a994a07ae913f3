#pragma once
// One trace source: a named stream of events of one kind with an ordered
// list of typed fields. It owns its field types and event classes, holds
// the consumers of its events (callbacks on event classes, attached
// counters, count observers, the bypass consumer, the Nerio event stream),
// assembles each event's record in a buffer of its own and keeps an
// activation flag that says whether anyone consumes its events, so that
// components fire only while something listens.
//
// Sources are built, registered, fired and attached on the simulation
// thread; nothing here takes a lock.

#include "framework/trace/activation_flag.h"
#include "framework/trace/event_counter.h"
#include "framework/trace/ke_event_class.h"
#include "framework/trace/ke_event_field_type.h"
#include "framework/trace/zul_trace_source.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
class NerioInstance;
class NerioInstanceAddOns;
class NerioInstanceEvent;
} // namespace r0main
} // namespace nerio

namespace ke {

class BypassTraceConsumer;
class ComponentTrace;
struct BypassSourceRecord;

class EventSourceBase : public ZUL::v1::TraceSource {
public:
    // Allocates a zero-filled record buffer, or answers null.
    typedef uint8_t* (*RecordAllocator)(size_t size);
    typedef void (*RecordRelease)(uint8_t* buffer);

    // Bypass states: 2 not yet decided, 0 off, 3 consumer known but the
    // source not yet described to it, 1 printing.
    enum : int32_t { BypassOff = 0, BypassPrinting = 1, BypassUndecided = 2, BypassUndescribed = 3 };

    EventSourceBase(const char* name, const char* description);
    // Deletes the fields and event classes and leaves the bypass consumer;
    // tells neither the owner, nor the counters, nor the plug-ins.
    ~EventSourceBase() override;

    EventSourceBase(const EventSourceBase&) = delete;
    EventSourceBase& operator=(const EventSourceBase&) = delete;

    // Position among the owner's visible sources in name order; 0xFFFFFFFF
    // without an owner or for a hidden source.
    uint32_t getSourceIndex() const override;
    const char* getName() const override { return name_.c_str(); }
    const char* getDescription() const override { return description_.c_str(); }
    int32_t getFieldCount() const override { return static_cast<int32_t>(fields_.size()); }
    // The first field of that name, or null.
    const KEEventFieldType* getFieldByName(const char* name) const override;
    // Null outside 0 to count - 1.
    const KEEventFieldType* getField(uint32_t index) const override;
    // The class of exactly this mask, created (and appended) on first use.
    KEEventClass* getEventClass(uint32_t mask) override;
    uint32_t attachCounter32(uint32_t* counter) override;
    uint32_t attachCounter64(uint64_t* counter) override;
    uint32_t detachCounter32(uint32_t* counter) override;
    uint32_t detachCounter64(uint64_t* counter) override;
    // Drops every callback, counter and count observer without updating
    // the activation: it reads as before until the next consumer change.
    void detachAll() override;
    void updateActivation() override;
    // Reached through an event class's classControl; answers 1.
    virtual uint32_t eventClassControl(KEEventClass* eventClass, uint64_t a, uint64_t b);

    // The name and description replace the current ones (and those of the
    // published Nerio event source).
    void setName(const char* name);
    void setName(const std::string& name) { setName(name.c_str()); }
    void setDescription(const char* description);
    void setDescription(const std::string& description) { setDescription(description.c_str()); }
    // Fields are added while the source is built, before it is registered;
    // each answers the new field's index. A variable-size field (size 0)
    // with maximum size 0 is refused (std::invalid_argument), and so is any
    // field once the source has built an event record (std::logic_error):
    // the record buffer has room only for the fields it was sized for.
    uint32_t addField(const char* name, const char* description, int32_t type, uint16_t size, uint16_t maxSize);
    uint32_t addField(const std::string& name, const std::string& description, int32_t type, uint16_t size,
                      uint16_t maxSize);
    uint32_t addField(const char* name, const char* description, const KEEventFieldType& templateField);
    uint32_t addField(const std::string& name, const std::string& description,
                      const KEEventFieldType& templateField);

    // Value names of a field, kept as pointers (the caller keeps the text
    // alive). False for a field index at or past the count.
    bool addEnumElement(uint32_t field, uint32_t value, const char* name);
    bool removeEnumElement(uint32_t field, uint32_t value);
    bool renameEnumElement(uint32_t field, uint32_t value, const char* name);

    // True while the source has any consumer.
    bool isActive() const { return activation_.get(); }
    ActivationFlag& getActivationFlag() { return activation_; }
    // Keeps the byte equal to the activation (1 or 0) until it is removed
    // or the source is destroyed.
    void mirrorActivationFlag(uint8_t* byte);
    void unmirrorActivationFlag(uint8_t* byte);

    // Refused callback changes (event classes answer 1) while locked.
    bool callbacksLocked() const { return callbacksLocked_; }
    void setCallbacksLocked(bool locked) { callbacksLocked_ = locked; }
    // A callback was added or removed on one of the classes.
    void noteCallbacksChanged();

    // Events: count, record per class, dispatch, count targets.
    void countEvent();
    // One event without fields.
    void emitEmptyEvent();
    void beginEventRecord(KEEventClass* eventClass);
    // Each writes the next field from one value (see the record rules).
    void writeField(uint64_t value) { writeInteger(value); }
    void writeField(uint32_t value) { writeInteger(value); }
    void writeField(uint16_t value) { writeInteger(value); }
    void writeField(uint8_t value) { writeInteger(value); }
    void writeField(bool value) { writeInteger(value ? 1 : 0); }
    void writeField(const void* pointer);
    void writeFields(uint8_t first, uint8_t second)
    {
        writeInteger(first);
        writeInteger(second);
    }
    void writeInteger(uint64_t value);
    void dispatchEventRecord(KEEventClass* eventClass);
    const std::list<KEEventClass*>& getEventClasses() const { return eventClasses_; }

    // Count observers follow the source's hit counter and are told when
    // their value reaches 0.
    uint32_t addCountObserver(EventCounter* counter);
    uint32_t removeCountObserver(EventCounter* counter);
    void checkCountTargets();
    uint32_t recomputeNextCountTarget();
    // Events fired while active.
    uint32_t getHitCount() const { return hitCounter_.getValue(); }
    void setHitCount(uint32_t count) { hitCounter_.setCount(count); }

    // Bypass (the process-wide bypass consumer).
    int32_t getBypassState() const { return bypassState_; }
    // Decides bypass for this source on its first events.
    void resolveBypass();
    // Called by a bypass consumer; a null consumer switches bypass off.
    void setBypassConsumer(BypassTraceConsumer* consumer, BypassSourceRecord* record, bool active);
    BypassTraceConsumer* getBypassConsumer() const { return bypassConsumer_; }
    BypassSourceRecord* getBypassRecord() const { return bypassRecord_; }
    // Printing an event: begin, one write per argument, end. beginBypass
    // answers whether this event is printed.
    bool beginBypass()
    {
        if (bypassState_ > BypassPrinting)
            resolveBypass();
        writeFieldIndex_ = 0;
        return bypassState_ == BypassPrinting;
    }
    // The index of the next field to print, or -1 when all are printed.
    int32_t nextBypassField()
    {
        return writeFieldIndex_ < static_cast<int32_t>(fields_.size()) ? writeFieldIndex_++ : -1;
    }
    void endBypass();

    // Nerio: publishes the source as an event source of the instance.
    void linkNerio(nerio::r0main::NerioInstance* instance);
    void createNerioEventSource();
    void deleteNerioEventSource();
    nerio::r0main::NerioInstance* getNerioInstance() const { return nerioInstance_; }

    // Set by the component trace on registration (which also publishes the
    // source when the component trace has a Nerio instance).
    void setOwner(ComponentTrace* owner, bool hidden);
    void clearOwner() { owner_ = nullptr; }
    ComponentTrace* getOwner() const { return owner_; }
    bool isHidden() const { return hidden_; }

    // The component instance name (from the owner's debug interface), ".",
    // the source name; "<UNKNOWN ...>" and "<UNNAMED TRACE>" stand in for
    // what is not known.
    std::string getFullName() const;

protected:
    virtual void onActivationChanged(bool active);
    virtual void onConsumersChanged(bool countersChanged, bool callbacksChanged);

    // The record buffer's allocation; failure is reported as std::bad_alloc.
    void setRecordAllocator(RecordAllocator allocate, RecordRelease release);

private:
    void checkNewField(const std::string& name, uint16_t size, uint16_t maxSize) const;
    void ensureRecordBuffer();
    size_t largestRecordSize() const;
    nerio::r0main::NerioInstanceEvent* publishedEvents() const;

    BypassTraceConsumer* bypassConsumer_ = nullptr;
    BypassSourceRecord* bypassRecord_ = nullptr;
    int32_t bypassState_ = BypassUndecided;
    bool bypassRegistered_ = false;
    int32_t countCheckDepth_ = 0;
    uint64_t removedObservers_ = 0;
    std::string name_;
    std::string description_;
    std::vector<KEEventFieldType*> fields_;
    std::list<KEEventClass*> eventClasses_;
    std::vector<uint64_t*> counters64_;
    std::vector<uint32_t*> counters32_;
    bool callbacksLocked_ = false;
    bool countersChanged_ = false;
    bool callbacksChanged_ = false;
    uint8_t* writeCursor_ = nullptr;
    uint32_t writeMask_ = 0;
    int32_t writeFieldIndex_ = 0;
    uint32_t pendingLength_ = 0;
    bool lengthPending_ = false;
    uint8_t* recordBuffer_ = nullptr;
    RecordAllocator allocateRecord_;
    RecordRelease releaseRecord_;
    ActivationFlag activation_{false};
    std::set<uint8_t*> mirroredFlags_;
    std::vector<EventCounter*> countObservers_;
    EventCounter hitCounter_{0, 0, nullptr, true};
    uint32_t nextCountTarget_ = 0;
    ComponentTrace* owner_ = nullptr;
    nerio::r0main::NerioInstance* nerioInstance_ = nullptr;
    nerio::r0main::NerioInstanceAddOns* nerioAddOns_ = nullptr;
    bool hidden_ = false;
};

} // namespace ke
