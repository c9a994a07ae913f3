#pragma once
// The base of every generated component. A generated class states its data
// in tables (properties, children, ports, wiring) and inherits what all of
// them do alike:
//   - the names: "a.b:c" is the instance c, hierarchically a.b.c, whose
//     children are created as a.b.c:<child>;
//   - the "$control" port with every control behaviour bound: phases pass
//     to the children one by one in creation order, through one control
//     port per child, around the component's own code (the virtual on*
//     hooks below);
//   - messages: queued from construction until init, then delivered to the
//     handler that the parent chain or the environment binds on "$control";
//     with no such handler they are printed, and a fatal one ends the
//     process;
//   - configure: the children first, then the component's own debug
//     adaptor (made from its settings row), its debug tables, the
//     debug-protocol connection and the debug-interface map, with a
//     parameter proxy per filtered child; terminate releases them;
//   - the properties, the parameters, the MT-domain check of the
//     properties, the debug-protocol port and the pointers the debug set-up
//     fills (debug adaptor, Nerio instance, scheduler), and the default
//     checkpoint serialization.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/checkpoint/serializable.h"
#include "framework/component_with_ports.h"
#include "framework/debug/tuvo_protocol.h"
#include "framework/tuvo_types.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "framework/child_entry.h"
#include "framework/parameter_filter.h"

class ParameterFilter;
class TUVOParameterProxy;

namespace eslapi {
class CAInterface;
class TUVO;
}
namespace nerio {
namespace r0main {
class NerioConnectionInterface;
class NerioInstance;
}
} // namespace nerio
namespace zv {
class ZvPrintfHelper;
}
namespace ke {
class ComponentFactory;
class EventSourceBase;
class SimulationContext;
class SimulationEngine;
class TUVOBase;
struct DebugAdaptorSettings;
struct DebugRegisterRow;
struct DebugTable;
struct DebugTableRecords;
struct MTDomainConfig;
struct TUVOParameterHooks;
struct TUVORegisterDescription;
struct TUVORegisterHooks;
namespace v1_scheduler {
class SchedulerInterfaceForComponents;
}
} // namespace ke

class KelvorComponent : public ke::ComponentWithPorts, public cp::Serializable {
public:
    // Message severities; the console prefixes are "FATAL ERROR: ",
    // "ERROR: ", "WARNING: ", "INFO: " and "DEBUG: ".
    enum Severity { FatalError = -2, Error = -1, Warning = 0, Info = 1, Debug = 2 };

    struct MessageRecord {
        std::string text;
        int32_t severity;
    };

    // ---- the tables of a generated class ----

    // One component property. With a non-zero length the value is exactly
    // that many bytes (NULs included); with 0 it ends at its NUL. A null key
    // ends the table; a later entry of the same key replaces the value.
    struct PropertyEntry {
        const char* key;
        const char* value;
        uint64_t length;
    };

    enum PortDirection { MasterPort, SlavePort };

    // One external port, or port array published as name[0] .. name[count-1].
    // Built with the helpers below; an entry with a null name ends a table.
    struct PortEntry {
        const char* name = nullptr;
        PortDirection direction = SlavePort;
        uint32_t count = 0; // 0: a single port
        void* ports = nullptr;
        ke::Port* (*element)(void* ports, uint32_t index) = nullptr;
    };

    template <class P>
    static PortEntry masterPort(const char* name, P& port)
    {
        return PortEntry{name, MasterPort, 0, &port, &portElement<P>};
    }
    template <class P>
    static PortEntry slavePort(const char* name, P& port)
    {
        return PortEntry{name, SlavePort, 0, &port, &portElement<P>};
    }
    template <class P, std::size_t N>
    static PortEntry masterPortArray(const char* name, P (&ports)[N])
    {
        return PortEntry{name, MasterPort, static_cast<uint32_t>(N), ports, &portElement<P>};
    }
    template <class P, std::size_t N>
    static PortEntry slavePortArray(const char* name, P (&ports)[N])
    {
        return PortEntry{name, SlavePort, static_cast<uint32_t>(N), ports, &portElement<P>};
    }

    // One child, in creation order (framework/child_entry.h): its instance
    // name, factory accessor, the parent's filter for it and the values
    // written over its share of the parameters. A null name ends a table.
    typedef ke::ChildEntry ChildEntry;
    typedef ke::ChildValue ChildValue;

    // One row of the internal wiring, from the driving end: each end is
    // "child.port" or "child.port[index]", or a bare "port": an internal
    // port of the component's own table (setInternalPorts) or else one it
    // published. With count n > 1 the connection is made n times, every
    // indexed end stepping its index by one. A range row (addressRange)
    // maps [first, last] of the decoder child `source` onto [targetFirst,
    // targetLast] and connects the port the decoder answers to `target`.
    // A null source ends the table.
    struct Connection {
        const char* source;
        const char* target;
        uint32_t count;
        bool range = false;
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t targetFirst = 0;
        uint64_t targetLast = 0;
    };

    static constexpr Connection addressRange(const char* decoder, uint64_t first, uint64_t last, uint64_t targetFirst,
                                             uint64_t targetLast, const char* target)
    {
        return Connection{decoder, target, 1, true, first, last, targetFirst, targetLast};
    }

    // `name` is the parent's hierarchical name, ":" and the instance name.
    // `properties` may be null. The MT-domain properties are checked here,
    // once; a problem is queued as an error and makes every reset fatal.
    // `debugTable` (kept, not copied; may be null) holds the component's
    // registers and parameters, see framework/debug_table.h.
    KelvorComponent(const char* name, ke::SimulationContext* context, const ke::Params& params,
                    const PropertyEntry* properties, const ke::DebugTable* debugTable = nullptr);
    // The debug adaptor is not deleted here (terminate does that); the
    // Nerio instance and any parameter proxy left are. Queued messages are
    // dropped.
    ~KelvorComponent() override;

    KelvorComponent(const KelvorComponent&) = delete;
    KelvorComponent& operator=(const KelvorComponent&) = delete;

    // ---- ke::Node / ke::ComponentWithPorts ----

    // Fixed at construction: the name with its last ':' turned into '.'.
    std::string getHierarchicalName() const override;
    // addSubcomponent and removeSubcomponent call them: a child joins (and
    // leaves) the shared child-control port and gets a control port of its
    // own, through which the phases reach it.
    void connectChildControl(ke::ComponentBase* child) override;
    void disconnectChildControl(ke::ComponentBase* child) override;
    // All children at once through the shared child-control port, with the
    // prefix "<instance name>." (the given prefix when the instance name is
    // empty). populateTUVOMap does not use it: it asks each child alone.
    void populateChildrenTUVOMap(TUVOMap& map, const std::string& prefix) override;
    // The first run builds the debug-interface map: the own entry (the
    // debug adaptor, null allowed) under the instance name, then each bound
    // child asked in child order through its own control port with an
    // empty prefix, its answers filed under "<instance name>." (a later
    // value replaces an earlier one); a filtered child that answers an
    // "eslapi.TUVO2" under its own name gets its parameter proxy. Every run copies the map into `map`
    // under `prefix` as given, keys `map` holds already keeping their
    // values. Once terminate has deleted the debug objects it hands out
    // nothing, so that no caller is given a pointer to a deleted interface.
    void populateTUVOMap(TUVOMap& map, const std::string& prefix) override;

    // ---- cp::Serializable ----

    // Reports at severity -1 that serialization is not implemented and
    // saves nothing. Components that keep state override it.
    void serialize(const char* name, cp::SerializationInterface* serializer) override;

    // ---- names ----

    // hierarchical name + ":" + child.
    std::string makeChildName(const std::string& child) const;
    // instance name + ".": the prefix of the children's debug interfaces.
    const std::string& getChildPrefix() const { return childPrefix_; }

    // ---- messages ----

    void message(const std::string& text, int severity);
    void messagef(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Ends deferral and delivers the queue (printing what no handler takes).
    void flushMessages();
    // Delivers the queue and, with `print`, also writes it on standard
    // output (a fatal record excepted; an unknown severity without prefix).
    // Before init with `print` false it does nothing.
    void flushMessagesToConsole(bool print);
    // True when a message would reach a handler beyond the components' own
    // do-nothing bindings: the parent chain's or the environment's
    // (ke::hasMessageHandler, the rule of hand-written components too).
    bool hasMessageHandler();
    bool isDeferringMessages() const { return deferring_; }
    const std::vector<MessageRecord>& getQueuedMessages() const { return messageQueue_; }

    // ---- configuration ----

    // Reads the properties "mtdomains_tool_config" and "mtdomains" into
    // `config`; any problem is sent as one error message and sets the
    // configuration-error flag.
    void configureMTDomains(ke::MTDomainConfig& config);
    void setPriorErrors() { configurationError_ = true; }
    bool hasPriorErrors() const { return configurationError_; }

    ke::SimulationContext* getSimulationContext() const { return simulationContext_; }
    const ke::Params& getParameters() const { return parameters_; }
    const std::map<std::string, std::string>& getProperties() const { return properties_; }
    const std::map<std::string, std::string>& getApplications() const { return applications_; }

    // ---- debug interface ----

    ke::TUVOBase* getDebugAdaptor() const { return debugAdaptor_; }
    // One slot per filtered child, in child order: the proxy that the map's
    // first run made for it, or null.
    std::size_t getParameterProxyCount() const { return proxySlots_.size(); }
    TUVOParameterProxy* getParameterProxy(std::size_t slot) const { return proxySlots_[slot].proxy; }
    const ParameterFilter* getParameterFilter(std::size_t slot) const;
    // Stored by the component when it creates its debug object; an adaptor
    // given so is left to terminate, also by the destructor.
    void setDebugAdaptor(ke::TUVOBase* adaptor)
    {
        debugAdaptor_ = adaptor;
        ownsConfiguredAdaptor_ = false;
    }
    // The adaptor's "eslapi.STUVO2", or null.
    eslapi::TUVO* getTUVO();
    // Lists the source in the adaptor's "ke.ComponentTrace"; nothing
    // happens without an adaptor. The component keeps owning the source
    // (its trace sources are members), so the adaptor never deletes it.
    void registerTraceSource(ke::EventSourceBase* source);
    ke::TUVOProtocol& getDebugProtocolPort() { return tuvoProtocol_; }
    // Steering the whole simulation through the debug adaptor. Without an
    // adaptor (before configure, after terminate) they do nothing and
    // isSimulationRunning answers false.
    void haltSimulation();
    // True when the adaptor reports an execution mode other than 0 (stopped);
    // an adaptor that cannot tell leaves it at 0.
    bool isSimulationRunning();
    void resetSimulation(uint32_t level);
    void runSimulation();
    // "simShutdown" of the debug-protocol port, bound or not: unbound, the
    // connector reports the undefined behaviour.
    void shutdownSimulation();
    // The debug protocol's master behaviours, when something is bound.
    void simShutdown();
    void tuvoRefresh(int reason);

    // From the configure handler, once the adaptor is stored: the tables and
    // the parameter descriptions go to the adaptor (on its first set-up
    // only), the Nerio instance "component." + hierarchical name replaces
    // any earlier one and gets the exported properties, and the scheduler is
    // looked up. A bad "executes_software" throws std::invalid_argument or
    // std::out_of_range after the rows before it were exported.
    void setupDebugInterface(const ke::TUVORegisterDescription* registers, uint32_t registerCount,
                             const ke::TUVORegisterHooks* registerHooks, uint32_t registerHookCount,
                             const ke::TUVOParameterHooks* parameterHooks, uint32_t parameterHookCount);
    // The adaptor's value-change notification, when there is an adaptor.
    void forwardToDebugAdaptor(uint32_t value, uint32_t unused, uint64_t argument);

    std::vector<eslapi::TUVOParameterInfo_t>& getParameterDescriptions() { return parameterDescriptions_; }

    // ---- the debug table (framework/debug_table.h) ----

    const ke::DebugTable* getDebugTable() const { return debugTable_; }
    // Hands the debug object the table's register records with "ETFR" last,
    // their hook records and the parameter hook records, each list with its
    // closing record (setupDebugInterface).
    void declareDebugTables();
    // The records declareDebugTables hands over (framework/kelvor/debug_table_records.h).
    void makeDebugTableRecords(ke::DebugTableRecords& records);
    // The id "ETFR" takes: one past the first own register's, 0 without one.
    uint32_t extendedTargetFeaturesRegisterId() const;
    // The id of a parameter row by name; 0xFFFFFFFF for "", 0 for an
    // unknown name.
    uint32_t parameterIdFromName(const std::string& name) const;

    // Parameter accessors by id: 0 done, 1 an id that is not one of this
    // accessor's kind (after one error line on standard output), 3 a null
    // value. Booleans read as 0 or 1 and become true for any non-zero
    // value; narrower integers keep the low bits; s32 reads sign-extended.
    int32_t parameter_read_func(uint32_t id, int64_t* value);
    int32_t parameter_read_string_func(uint32_t id, std::string* value);
    int32_t parameter_write_func(uint32_t id, const int64_t* value);
    int32_t parameter_write_string_func(uint32_t id, const std::string* value);

    // The register behind the component's bus and debugger accesses, by
    // offset. The defaults read 0 and ignore writes.
    virtual uint32_t registerRead(uint32_t offset);
    virtual void registerWrite(uint32_t offset, uint32_t value);
    // The debugger's register hooks: registerRead zero-extended into the
    // first word (or the row's held copy), registerWrite with the low 32
    // bits, the read-only warning, the text of "ETFR". All answer 0.
    uint32_t registerDebugRead(uint32_t id, uint64_t* words, bool doSideEffects);
    uint32_t registerDebugWrite(uint32_t id, const uint64_t* words, bool doSideEffects);
    uint32_t reportReadOnlyRegisterWrite(uint32_t id, const uint64_t* words, bool doSideEffects);
    uint32_t readExtendedTargetFeatures(uint32_t id, std::string* text, bool doSideEffects);
    const std::string& getExtendedTargetFeatures() const { return extendedTargetFeatures_; }
    void appendExtendedTargetFeatures(const std::string& text) { extendedTargetFeatures_ += text; }

    nerio::r0main::NerioInstance* getNerioInstance() const { return nerioInstance_.get(); }
    // Takes ownership of `instance` (destroying the previous one); `destroy`
    // deletes it, so this layer needs no definition of the Nerio classes.
    void setNerioInstance(nerio::r0main::NerioInstance* instance,
                          void (*destroy)(nerio::r0main::NerioInstance*));

    // ---- environment ----

    ke::v1_scheduler::SchedulerInterfaceForComponents* getSchedulerInterface() const
    {
        return schedulerInterface_;
    }
    // Looks "ke.SchedulerInterfaceForComponents" up through the component
    // registry once; stays null without a context or scheduler. No message.
    void obtainSchedulerInterface();
    // The context's Nerio connection, or null.
    static nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface(ke::SimulationContext* context);
    // getGlobalInterface of the simulation engine's "simExec" port, or null
    // without a context, an engine or an implementation.
    eslapi::CAInterface* getGlobalInterfaceFromEngine();

    // ---- children ----

    std::size_t getChildCount() const { return childSlots_.size(); }
    ke::ComponentBase* getChild(std::size_t index) const { return childSlots_[index].component; }
    // The filter the component keeps for child `name` (its row's), or null.
    const ParameterFilter* findChildFilter(const std::string& name) const;
    // The child of that instance name, or null.
    ke::ComponentBase* findChild(const std::string& name) const;
    // The control port reserved for child `index`, connected to its "$control".
    ke::KEControlProtocol& getChildControl(std::size_t index) { return *childSlots_[index].control; }

    // Calls a control behaviour on every child, in creation order, skipping
    // a child whose connector reaches nothing:
    //   callChildren(&ke::KEControlProtocol::reset, level);
    template <class Connector, class... Args>
    void callChildren(Connector ke::KEControlProtocol::*behaviour, const Args&... args)
    {
        for (std::size_t i = 0; i < childSlots_.size(); ++i) {
            Connector& connector = (*childSlots_[i].control).*behaviour;
            if (!connector.isUnbound())
                connector(args...);
        }
    }

protected:
    ke::KEControlProtocol& getControlPort() { return control_; }

    // Copies the parameter descriptions of the component's own entry (the
    // empty path) from a new factory of its class, then releases it.
    void takeParameterDescriptions(ke::ComponentFactory* (*getFactory)());
    // The last step of a constructor: every parameter description's value
    // from the parameters (texts and booleans with their default text,
    // integers clamped to the range) stored through the write accessors.
    void applyParameterValues();

    // Publishes every entry of a table ended by an entry with a null name.
    void publishPorts(const PortEntry* table);

    // Creates the children of a table: the filters first (kept for the
    // component's life), then all factories (one per accessor), then each
    // child from its share of the parameters with its values written over
    // it in row order; the factories are released at the end, also when a
    // child's constructor throws.
    void createChildren(const ChildEntry* table);
    // Writes one value row into a child's parameters (see ke::ChildValue).
    void writeChildValue(ke::Params& parameters, const ChildValue& value, const ParameterFilter* filter) const;
    // The value of a derived row (ke::derivedValue) named `setting`: a
    // component whose children's values follow its own parameters other
    // than one to one computes them all here. The default knows none and
    // throws std::invalid_argument.
    virtual int64_t derivedChildValue(const std::string& setting) const;
    // Creates one child as `name` through `factory` and makes it a
    // subcomponent (which joins its "$control", see connectChildControl).
    ke::ComponentBase* addChild(const std::string& name, ke::ComponentFactory* factory,
                                const ke::Params& childParameters);
    // The parameters that belong to child `name`.
    ke::Params childParameters(const std::string& name) const { return parameters_.getSubParams(name); }

    // Makes the connections of a table, in order; see Connection.
    void wirePorts(const Connection* table);
    // The ports the wiring reaches by bare name without their being
    // published, ended by an entry with a null name. Kept, not copied.
    void setInternalPorts(const PortEntry* table) { internalPorts_ = table; }
    // The port through which range rows call the decoder's mapRange: named
    // "tmp_addressmap_control" and given this component as parent before
    // the first range, connected to "<decoder>.pvbus_m_range" around each
    // call only.
    template <class P>
    void setAddressMapPort(P& port)
    {
        addressMapPort_ = &port;
        mapRangeCall_ = [](ke::Port& p, uint64_t first, uint64_t last, uint64_t targetFirst, uint64_t targetLast) {
            return static_cast<P&>(p).mapRange(first, last, targetFirst, targetLast);
        };
    }
    void mapAddressRange(const Connection& row);
    void connectPorts(const std::string& source, const std::string& target, uint32_t count = 1);
    // The port an end of a connection names (the null port, after the
    // lookup's report, when the child lacks it).
    ke::Port* findPortByPath(const std::string& path);

    // ---- the component's own code in each phase ----
    // The defaults pass the phase to the children. An override places its
    // own code around the call of the matching *Children operation.
    virtual void onConfigure(const ke::Params& params);
    virtual void onInit();
    virtual void onInterconnect();
    virtual void onReset(int level);
    virtual void onLoadApplicationFile(const std::string& file);
    virtual void onDisconnect();
    virtual void onTerminate();
    virtual void onStep();
    // Clears the component's resource variables before its reset; nothing here.
    virtual void resetResources();
    // Releases what the component holds for debuggers at the end of
    // terminate: the parameter proxies in slot order, then the debug
    // adaptor, each pointer then null.
    virtual void releaseDebugObjects();
    // The proxy of a filtered child's debug interface.
    virtual TUVOParameterProxy* makeParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter);
    // The row of the component's type that configure gives its adaptor
    // (kept, not copied); without one the type name and version are empty.
    void setDebugAdaptorSettings(const ke::DebugAdaptorSettings& settings) { adaptorSettings_ = &settings; }

    void configureChildren(const ke::Params& params);
    void initChildren() { callChildren(&ke::KEControlProtocol::init); }
    void interconnectChildren() { callChildren(&ke::KEControlProtocol::interconnect); }
    void resetChildren(int level) { callChildren(&ke::KEControlProtocol::reset, level); }
    void loadApplicationFileOnChildren(const std::string& file)
    {
        callChildren(&ke::KEControlProtocol::loadApplicationFile, file);
    }
    void disconnectChildren() { callChildren(&ke::KEControlProtocol::disconnect_); }
    void terminateChildren() { callChildren(&ke::KEControlProtocol::terminate); }
    void stepChildren() { callChildren(&ke::KEControlProtocol::step); }

private:
    struct ChildSlot {
        std::string name;
        ke::ComponentBase* component;
        std::unique_ptr<ke::KEControlProtocol> control;
    };
    struct ProxySlot {
        std::string child;
        std::unique_ptr<ParameterFilter> filter;
        TUVOParameterProxy* proxy;
    };

    template <class P>
    static ke::Port* portElement(void* ports, uint32_t index)
    {
        return &static_cast<P*>(ports)[index];
    }

    static void forgetNerioInstance(nerio::r0main::NerioInstance*) {}

    const ke::DebugRegisterRow* findRegisterRow(uint32_t id) const;
    ProxySlot* findProxySlot(const std::string& child);
    void makeProxy(ProxySlot& slot, const TUVOMap& answers);

    void bindControlBehaviours();
    void buildDebugInterfaceMap();
    // GetProperty, LoadApplicationFile and GetApplicationsAndCommandLineParams
    // of the debug-protocol port, local like the phases.
    void bindDebugProtocolBehaviours();
    void deliver(const MessageRecord& record);
    // Empties the queue in order: each record to the handler when there is
    // one, and also on standard output with `print` or without a handler
    // (a fatal record excepted).
    void deliverQueue(bool print);
    static void printRecord(const MessageRecord& record);

    // The bound behaviours of "$control" and of the debug-protocol port.
    void controlConfigure(const ke::Params& params);
    void controlInit();
    void controlInterconnect();
    void controlReset(int level);
    void controlLoadApplicationFile(const std::string& file);
    void controlSerializeState(const char* name, cp::SerializationInterface* serializer);
    void controlDisconnect();
    void controlTerminate();
    void controlPopulateTUVOMap(TUVOMap& map, const std::string& prefix);
    void controlStep();
    std::string controlGetProperty(const std::string& key);
    std::string controlBypass(const std::string& command);
    std::string controlCallSimEngine(const std::string& request);
    void controlNothing() {}
    void controlSetSimulationEngine(ke::SimulationEngine* engine);
    eslapi::TUVOReturn_t debugGetProperty(const std::string& key, std::string& value);
    void debugLoadApplicationFile(const std::string& file);
    void debugGetApplications(std::map<std::string, std::string>& applications);

    ke::SimulationContext* simulationContext_;
    const ke::DebugTable* debugTable_;
    const ke::DebugAdaptorSettings* adaptorSettings_ = nullptr;
    ke::TUVOBase* debugAdaptor_ = nullptr;
    ke::Params parameters_;
    std::map<std::string, std::string> properties_;
    ke::TUVOProtocol tuvoProtocol_;
    std::map<std::string, std::string> applications_;
    std::unique_ptr<nerio::r0main::NerioInstance, void (*)(nerio::r0main::NerioInstance*)> nerioInstance_;
    std::string childPrefix_;
    ke::v1_scheduler::SchedulerInterfaceForComponents* schedulerInterface_ = nullptr;
    std::vector<eslapi::TUVOParameterInfo_t> parameterDescriptions_;
    std::string hierarchicalName_;
    std::string extendedTargetFeatures_;
    ke::KEControlProtocol control_;
    ke::KEControlProtocol childControl_;
    std::vector<MessageRecord> messageQueue_;
    bool deferring_ = true;
    bool configurationError_ = false;
    bool debugObjectsReleased_ = false;
    // The adaptor is the one configure made, and no terminate released it.
    bool ownsConfiguredAdaptor_ = false;
    bool debugInterfaceMapBuilt_ = false;
    std::unique_ptr<zv::ZvPrintfHelper> formatter_;
    std::vector<ChildSlot> childSlots_;
    std::vector<ProxySlot> proxySlots_;
    const PortEntry* internalPorts_ = nullptr;
    ke::Port* addressMapPort_ = nullptr;
    ke::Port* (*mapRangeCall_)(ke::Port&, uint64_t, uint64_t, uint64_t, uint64_t) = nullptr;
    bool addressMapPortNamed_ = false;
};
