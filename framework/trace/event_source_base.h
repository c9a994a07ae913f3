#pragma once
// One trace source: a named stream of events of one kind with an ordered
// list of typed fields. It keeps an activation flag that says whether anyone
// consumes its events, so that components fire only while something
// listens. Consumers so far are attached event counters; event classes with
// callbacks, count observers, the bypass printer and the Nerio link attach
// here as well as they arrive.

#include <cstdint>
#include <string>
#include <vector>

namespace ke {

class ComponentTrace;
class KEEventFieldType;

class EventSourceBase {
public:
    EventSourceBase(const char* name, const char* description);
    virtual ~EventSourceBase();

    EventSourceBase(const EventSourceBase&) = delete;
    EventSourceBase& operator=(const EventSourceBase&) = delete;

    // Position among the owner's visible sources in name order; 0xFFFFFFFF
    // without an owner or for a hidden source.
    uint32_t getSourceIndex() const;
    const char* getName() const { return name_.c_str(); }
    // The component instance name (from the owner's debug interface), ".",
    // the source name; "<UNKNOWN ...>" and "<UNNAMED TRACE>" stand in for
    // what is not known.
    std::string getFullName() const;
    const char* getDescription() const { return description_.c_str(); }
    int32_t getFieldCount() const { return static_cast<int32_t>(fields_.size()); }
    const KEEventFieldType* getFieldByName(const char* name) const;
    const KEEventFieldType* getField(uint32_t index) const;

    // Counters count every event of the source while attached. Detaching one
    // that is not attached answers 3.
    uint32_t attachCounter32(uint32_t* counter);
    uint32_t attachCounter64(uint64_t* counter);
    uint32_t detachCounter32(uint32_t* counter);
    uint32_t detachCounter64(uint64_t* counter);
    // Drops every consumer without updating the activation.
    void detachAll();
    void updateActivation();

    void setName(const char* name);
    void setName(const std::string& name) { setName(name.c_str()); }
    void setDescription(const char* description);
    void setDescription(const std::string& description) { setDescription(description.c_str()); }
    // Fields are added while the source is built, before it is registered.
    uint32_t addField(const char* name, const char* description, int32_t type, uint16_t size, uint16_t maxSize);
    uint32_t addField(const std::string& name, const std::string& description, int32_t type, uint16_t size,
                      uint16_t maxSize);

    // True while the source has any consumer.
    bool isActive() const { return active_; }
    // Number of events fired while active.
    uint32_t getHitCount() const { return hitCount_; }

    void countEvent();
    // One event without fields.
    void emitEmptyEvent();

    // Set by the component trace on registration.
    void setOwner(ComponentTrace* owner, bool hidden);
    void clearOwner() { owner_ = nullptr; }
    ComponentTrace* getOwner() const { return owner_; }
    bool isHidden() const { return hidden_; }

protected:
    virtual void onActivationChanged(bool active);
    virtual void onConsumersChanged(bool countersChanged, bool callbacksChanged);

private:
    std::string name_;
    std::string description_;
    std::vector<KEEventFieldType*> fields_;
    std::vector<uint64_t*> counters64_;
    std::vector<uint32_t*> counters32_;
    bool countersChanged_ = false;
    bool callbacksChanged_ = false;
    bool active_ = false;
    uint32_t hitCount_ = 0;
    ComponentTrace* owner_ = nullptr;
    bool hidden_ = false;
};

} // namespace ke
