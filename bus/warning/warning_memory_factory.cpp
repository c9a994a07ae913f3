/*
 * Describes the component's parameters to the framework and creates its instances. One description
 * object is shared by all factories; each registers it on construction, and instantiate passes the
 * parameters on to the component, which looks them up by name.
 */
#include "bus/warning/warning_memory_factory.h"

#include "bus/warning/warning_memory.h"
#include "framework/debug/basic_target_info.h"

class WarningMemory_Factory::bti : public BasicTargetInfo {
public:
    void describe() override
    {
        initPeripheral("WarningMemory", "WarningMemory", "");
        addIntParameter("diagnostics", 0, 4, 2, false,
                        "Diagnostics 0-4 (0:FATAL 1:ERROR 2:WARNING 3:INFO 4:DEBUG - DEFAULT==2)");
        // The names must match the strings the WarningMemory constructor looks up. The defaults of
        // these four switches are repeated there as fallback values, so change both together.
        addBoolParameter("warn_on_reads", true, false, "Generate Warn on reads");
        addBoolParameter("warn_on_writes", true, false, "Generate Warn on writes");
        addBoolParameter("abort_on_reads", false, false, "Generate Abort on reads");
        addBoolParameter("abort_on_writes", false, false, "Generate Abort on writes");
        // No range (maximum below minimum): read as 32 bits, a value that
        // needs more answers 0xFFFFFFFF.
        addIntParameter("read_data", 0, -1, 0, false, "Data to return on reads, if not aborting");
        // The constructor has no fallback text of its own: warning_ starts empty, so "Invalid
        // access" comes from this default.
        addStringParameter("warning", "Invalid access", false, "Warning string");
    }

    // One per process, built on first use.
    static bti& get()
    {
        static bti info;
        return info;
    }
};

WarningMemory_Factory::WarningMemory_Factory() { addInstanceInfo(*bti::get().getTargetInfo(), ""); }

ke::ComponentFactory* WarningMemory_Factory::create() { return new WarningMemory_Factory(); }

ke::ComponentBase* WarningMemory_Factory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                      const ke::Params& params)
{
    return new WarningMemory_NS::WarningMemory(name, context, params);
}
