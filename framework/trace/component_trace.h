#pragma once
// The list of a component's trace sources and the object through which
// trace plug-ins reach them ("ComponentTraceInterface1") and the
// component's own code registers them ("ke.ComponentTrace"). Requests for
// other interfaces go to the parent, the component's debug object.

#include "framework/ca_interface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ke {

class EventSourceBase;

class ComponentTrace : public eslapi::CAInterface {
public:
    static const char* IFNAME() { return "ComponentTraceInterface1"; }
    static uint32_t IFREVISION() { return 2; }

    ComponentTrace();
    // Deletes the sources registered as owned.
    ~ComponentTrace() override;

    ComponentTrace(const ComponentTrace&) = delete;
    ComponentTrace& operator=(const ComponentTrace&) = delete;

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    uint32_t getTraceSourceCount() const;
    // Visible sources first, then hidden ones; exact byte-wise match.
    EventSourceBase* getTraceSourceByName(const char* name);
    // Visible sources in name order; the index must be below the count.
    EventSourceBase* getTraceSource(uint32_t index);

    void setParent(eslapi::CAInterface* parent) { parent_ = parent; }
    eslapi::CAInterface* getParent() const { return parent_; }

    // The component's name text, kept in the object's own buffer; null
    // until it has been filled in.
    const char* getComponentName() const { return hasComponentName_ ? componentName_.c_str() : nullptr; }
    void setComponentName(const std::string& name)
    {
        componentName_ = name;
        hasComponentName_ = true;
    }

    void registerEventSource(EventSourceBase* source);
    void registerHiddenEventSource(EventSourceBase* source);
    void registerOwnedEventSource(EventSourceBase* source);
    void registerOwnedHiddenEventSource(EventSourceBase* source);
    // Detaches the consumers of a visible source and removes it.
    void unregisterEventSource(EventSourceBase* source);

    // Position of the name among the visible sources, or 0xFFFFFFFF.
    uint32_t getTraceSourceIndex(const char* name);
    uint32_t getHiddenTraceSourceCount() const;
    EventSourceBase* getHiddenTraceSource(uint32_t index);

private:
    static void sortByName(std::vector<EventSourceBase*>& sources);
    static std::vector<EventSourceBase*>::const_iterator findByName(const std::vector<EventSourceBase*>& sources,
                                                                    const char* name);
    void sortLists();

    eslapi::CAInterface* parent_ = nullptr;
    std::string componentName_;
    bool hasComponentName_ = false;
    std::vector<EventSourceBase*> visibleSources_;
    std::vector<EventSourceBase*> hiddenSources_;
    std::vector<EventSourceBase*> ownedSources_;
    bool visibleSorted_ = true;
    bool hiddenSorted_ = true;
};

} // namespace ke
