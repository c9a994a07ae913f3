#pragma once
// The list of a component's trace sources and the object through which
// trace plug-ins reach them ("ComponentTraceInterface1") and the
// component's own code registers them ("ke.ComponentTrace"). Requests for
// other interfaces go to the parent, the component's debug object, whose
// target features also give the component's type name and version.
//
// No locks: registration happens while the platform is built; lookups sort
// the lists lazily, so even lookups must not run concurrently.

#include "framework/tuvo_target_features.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/zul_component_trace_interface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
class NerioInstance;
class NerioInstanceAddOns;
} // namespace r0main
} // namespace nerio

namespace ke {


class ComponentTrace : public ZUL::v1::ComponentTraceInterface {
public:
    // The type name and version come from the parent's features.
    ComponentTrace();
    // The type name and version given here; the parent is never asked.
    ComponentTrace(const char* typeName, const char* version);
    // Deletes the sources registered as owned.
    ~ComponentTrace() override;

    ComponentTrace(const ComponentTrace&) = delete;
    ComponentTrace& operator=(const ComponentTrace&) = delete;

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    uint32_t getTraceSourceCount() const override;
    // Visible sources first, then hidden ones; exact byte-wise match.
    EventSourceBase* getTraceSourceByName(const char* name) override;
    // Visible sources in name order; the index must be below the count.
    EventSourceBase* getTraceSource(uint32_t index) override;
    void* reservedQuery() override { return nullptr; }
    // Empty without a parent or when the parent fails (asked again next time).
    const char* getComponentTypeName() override;
    const char* getComponentVersion() override;

    void setParent(eslapi::CAInterface* parent) { parent_ = parent; }
    eslapi::CAInterface* getParent() const { return parent_; }

    void registerEventSource(EventSourceBase* source);
    // Visible instead when "ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES" is set.
    void registerHiddenEventSource(EventSourceBase* source);
    void registerOwnedEventSource(EventSourceBase* source);
    void registerOwnedHiddenEventSource(EventSourceBase* source);
    // Detaches the consumers of a visible source and removes it.
    void unregisterEventSource(EventSourceBase* source);

    // Position of the name among the visible sources, or 0xFFFFFFFF.
    uint32_t getTraceSourceIndex(const char* name);
    uint32_t getHiddenTraceSourceCount() const;
    EventSourceBase* getHiddenTraceSource(uint32_t index);
    bool getShowHidden() const { return showHidden_; }

    // Only the first call counts: publishes every registered source to the
    // instance; sources registered later are published on registration.
    void setNerioInstance(nerio::r0main::NerioInstance* instance);
    nerio::r0main::NerioInstance* getNerioInstance() const { return nerioInstance_; }

private:
    static void sortByName(std::vector<EventSourceBase*>& sources);
    static std::vector<EventSourceBase*>::const_iterator findByName(const std::vector<EventSourceBase*>& sources,
                                                                    const char* name);
    void sortLists();
    bool fetchFeatures();
    void listSource(EventSourceBase* source, bool hidden);

    eslapi::CAInterface* parent_ = nullptr;
    eslapi::TUVOTargetFeatures_t features_;
    bool featuresCached_ = false;
    std::vector<EventSourceBase*> visibleSources_;
    std::vector<EventSourceBase*> hiddenSources_;
    std::vector<EventSourceBase*> ownedSources_;
    bool visibleSorted_ = true;
    bool hiddenSorted_ = true;
    bool showHidden_ = false;
    nerio::r0main::NerioInstance* nerioInstance_ = nullptr;
    nerio::r0main::NerioInstanceAddOns* nerioAddOns_ = nullptr;
};

} // namespace ke
