// Every integer parameter of the platform's listing takes the range the
// listing shows. The command line's table takes both ends and refuses one
// past either, naming the parameter and the range; the platform made with
// every parameter at its minimum, and again at its maximum, holds exactly
// the value given for each, read where the component keeps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bus/monitor/pv_bus_exclusive_monitor.h"
#include "bus/warning/warning_memory.h"
#include "components/clocks/clock_divider.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/memory_mapped_counter_module.h"
#include "components/network/smsc/smsc.h"
#include "components/network/terminal/telnet_terminal.h"
#include "components/power/pchannel_listener.h"
#include "components/power/qeltv1.h"
#include "components/security/firewall/firewall.h"
#include "components/security/interrupt_router/interrupt_router.h"
#include "components/visualisation/gui_poll.h"
#include "framework/component_factory.h"
#include "framework/debug_table.h"
#include "framework/described_parameter.h"
#include "framework/instantiate_component.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/param_integer.h"
#include "framework/tuvo_types.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "tests/framework/fake_environment.h"
#include "vyt/vyt_command_line.h"
#include "vyt/vyt_parameter_table.h"

// A namespace of its own: the folder's sources share unity units.
namespace listedranges {

// A value as a component holds it: unsigned 64-bit members hold values no
// signed listing can name.
struct Number {
    bool negative = false;
    uint64_t magnitude = 0;

    static Number of(int64_t v)
    {
        Number n;
        n.negative = v < 0;
        n.magnitude = n.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        return n;
    }
    static Number ofUnsigned(uint64_t v)
    {
        Number n;
        n.magnitude = v;
        return n;
    }
    std::string text() const { return (negative ? "-" : "") + std::to_string(magnitude); }
};

struct Listed {
    std::string key;
    std::string instancePath;
    std::string name;
    int64_t minimum;
    int64_t maximum;
};

// The integer parameters in listing order, each key once (the first
// description of a key is the one the command line checks against).
std::vector<Listed> integerParameters(ke::ComponentFactory& factory)
{
    std::vector<Listed> found;
    std::set<std::string> seen;
    for (const ke::DescribedParameter& p : ke::describeParameters(factory)) {
        if (!seen.insert(p.key).second || p.info->dataType != eslapi::TUVO_PARAM_INT)
            continue;
        found.push_back(
            {p.key, p.instance->instancePath, ke::parameterName(*p.info), p.info->minValue, p.info->maxValue});
    }
    return found;
}

// One past an end as text: past INT64_MAX still a number, past INT64_MIN
// none the table could read.
std::string onePast(int64_t end, bool above)
{
    if (above)
        return end < 0 ? std::to_string(end + 1) : std::to_string(static_cast<uint64_t>(end) + 1);
    if (end == INT64_MIN)
        return "-9223372036854775809";
    return std::to_string(end - 1);
}

ke::ComponentBase* findInstance(ke::ComponentBase& top, const std::string& path)
{
    ke::ComponentBase* at = &top;
    for (std::string rest = path; !rest.empty() && at != nullptr;) {
        const size_t dot = rest.find('.');
        KelvorComponent* parent = dynamic_cast<KelvorComponent*>(at);
        at = parent != nullptr ? parent->findChild(rest.substr(0, dot)) : nullptr;
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    }
    return at;
}

// A generated component: the member its debug table names, read by id; a
// composed one without a row for the name keeps the value in its map.
bool readGenerated(KelvorComponent& component, const std::string& name, Number& held)
{
    const ke::DebugTable* table = component.getDebugTable();
    for (const ke::DebugParameterRow* row = table != nullptr ? table->parameters : nullptr;
         row != nullptr && row->name != nullptr; ++row) {
        if (name != row->name)
            continue;
        int64_t value = 0;
        if (component.parameter_read_func(row->id, &value) != 0)
            return false;
        held = row->member.kind == ke::ParameterKind::U64 ? Number::ofUnsigned(static_cast<uint64_t>(value))
                                                           : Number::of(value);
        return true;
    }
    const ke::Params& kept = component.getParameters();
    if (kept.find(name).empty())
        return false;
    const ke::ParamInteger read = ke::readParamInteger(kept.find(name).c_str());
    held.negative = read.negative;
    held.magnitude = read.magnitude;
    return read.anyDigit && !read.overflow;
}

template <class C>
C* as(ke::ComponentBase& component)
{
    return dynamic_cast<C*>(&component);
}

// The hand-written components: where each keeps a parameter's value. A row
// answers for the components of its type only.
struct HandWritten {
    const char* name;
    std::function<bool(ke::ComponentBase&, uint64_t&)> read;
};

template <class C, class Get>
HandWritten held(const char* name, Get get)
{
    return {name, [get](ke::ComponentBase& component, uint64_t& value) {
                C* c = as<C>(component);
                if (c == nullptr)
                    return false;
                value = get(*c);
                return true;
            }};
}

const std::vector<HandWritten>& handWritten()
{
    using Monitor = pv::PVBusExclusiveMonitor;
    using Counter = MemoryMappedCounterModule;
    using Router = Interrupt_Router_NS::Interrupt_Router;
    using Qelt = Qeltv1NS::Qeltv1;
    using Listener = PChannelListener_Component::PChannelListener;
    static const std::vector<HandWritten> rows = {
        held<Monitor>("number_of_monitors", [](const Monitor& m) { return m.config().number_of_monitors; }),
        held<Monitor>("log2_granule_size", [](const Monitor& m) { return m.config().log2_granule_size; }),
        held<Monitor>("shareability_domain", [](const Monitor& m) { return m.config().shareability_domain; }),
        held<Monitor>("monitor_access_level", [](const Monitor& m) { return m.config().monitor_access_level; }),
        held<TelnetTerminal>("start_port", [](const TelnetTerminal& t) { return t.startPort(); }),
        held<GUIPoll>("delay_ms", [](const GUIPoll& g) { return g.getDelayMs(); }),
        held<SMSC>("cache_size", [](const SMSC& s) { return s.cacheSize(); }),
        held<WarningMemory_NS::WarningMemory>("read_data",
                                              [](const WarningMemory_NS::WarningMemory& w) { return w.readPattern(); }),
        held<Firewall_ns::Firewall>("BYPASS_VLD",
                                    [](Firewall_ns::Firewall& f) { return f.component(0).config().BYPASS_VLD; }),
        held<Counter>("non_arch_fixed_frequency", [](const Counter& c) { return c.nonArchFixedFrequency(); }),
        held<Counter>("cntpidr4567_C", [](const Counter& c) { return c.controlId(0); }),
        held<Counter>("cntpidr0123_C", [](const Counter& c) { return c.controlId(1); }),
        held<Counter>("cntcidr0123_C", [](const Counter& c) { return c.controlId(2); }),
        held<Counter>("cntpidr4567_R", [](const Counter& c) { return c.readId(0); }),
        held<Counter>("cntpidr0123_R", [](const Counter& c) { return c.readId(1); }),
        held<Counter>("cntcidr0123_R", [](const Counter& c) { return c.readId(2); }),
        held<Counter>("diagnostics", [](const Counter& c) { return c.diagnostics(); }),
        held<Router>("rw_access", [](const Router& r) { return r.rwAccess(); }),
        held<Router>("ro_access", [](const Router& r) { return r.roAccess(); }),
        held<Router>("lde_lvl", [](const Router& r) { return r.ldeLevel(); }),
        held<Router>("diagnostics", [](const Router& r) { return r.diagnosticsLevel(); }),
        held<Qelt>("off_emu", [](const Qelt& q) { return q.offEmulation(); }),
        held<Qelt>("dbg_recov", [](const Qelt& q) { return q.debugRecovery(); }),
        held<Qelt>("mem_ret_emu", [](const Qelt& q) { return q.memoryRetentionEmulation(); }),
        held<Qelt>("default_op_policy", [](const Qelt& q) { return q.defaultOpPolicy(); }),
        held<Qelt>("op_active_cfg", [](const Qelt& q) { return q.opActiveConfig(); }),
        held<Listener>("diagnostics", [](const Listener& l) { return l.diagnostics(); }),
    };
    return rows;
}

// Described, but read by nothing: any value in the range is as good.
bool isUnread(ke::ComponentBase& component, const std::string& name)
{
    return name == "diagnostics" && as<WarningMemory_NS::WarningMemory>(component) != nullptr;
}

// A clock divider keeps only its ratio, mul / div (0 Hz for div 0): one made
// alone with a listed end, the other value at 1, has exactly that ratio.
bool dividerTakes(const std::string& name, int64_t end, std::string& why)
{
    fakeenv::Environment env;
    ke::Params params;
    params[name] = std::to_string(end);
    ke::ComponentFactory* factory = ke::ClockDividerFactory_new();
    testing::internal::CaptureStdout(); // div 0 warns of its 0 Hz
    std::unique_ptr<ke::ComponentBase> made(ke::instantiateComponent(factory, "divider", &env.context, params));
    testing::internal::GetCapturedStdout();
    factory->release();
    const double factor = static_cast<ke::ClockDivider&>(*made).getMultiplier().getFactor();
    const double value = static_cast<double>(end);
    const double expected = name == "mul" ? value : end == 0 ? 0.0 : 1.0 / value;
    why = "factor " + std::to_string(factor) + ", expected " + std::to_string(expected);
    return factor == expected;
}

struct Platform {
    Platform(ke::ComponentFactory* factory, const ke::Params& given)
    {
        // The platform's own reports (files it misses, 0 Hz clocks) are no
        // part of what this checks.
        testing::internal::CaptureStdout();
        top.reset(ke::instantiateComponent(factory, "IoT_Velmora", &env.context, given));
        testing::internal::GetCapturedStdout();
    }
    fakeenv::Environment env;
    std::unique_ptr<ke::ComponentBase> top;
};

TEST(ListedRanges, EveryIntegerParameterHoldsBothEndsOfItsRangeAndRefusesOnePast)
{
    ke::ComponentFactory* factory = IoT_Velmora_NMS::IoT_Velmora_GetFactory();
    const std::vector<Listed> listed = integerParameters(*factory);
    ASSERT_FALSE(listed.empty());

    // The command line's table, as -C fills it.
    vyt::vyt_parameter_table lowest(*factory), highest(*factory);
    for (const Listed& p : listed) {
        if (p.maximum < p.minimum) {
            ADD_FAILURE() << p.key << " lists no range";
            continue;
        }
        const std::string range = std::to_string(p.minimum) + ".." + std::to_string(p.maximum);
        for (const bool above : {false, true}) {
            vyt::vyt_parameter_table& table = above ? highest : lowest;
            const std::string end = std::to_string(above ? p.maximum : p.minimum);
            EXPECT_NO_THROW(table.assign({p.key, end, "option '-C'"})) << p.key << "=" << end;
            EXPECT_EQ(table.params().find(p.key), end) << p.key;
            const std::string past = onePast(above ? p.maximum : p.minimum, above);
            try {
                table.assign({p.key, past, "option '-C'"});
                ADD_FAILURE() << p.key << "=" << past << " was taken; the listing shows " << range;
            } catch (const vyt::vyt_command_line_error& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find("'" + p.key + "'"), std::string::npos) << message;
                // Below INT64_MIN the text is no integer at all, and says so.
                if (above || p.minimum != INT64_MIN) {
                    EXPECT_NE(message.find(" " + range), std::string::npos) << message;
                }
            }
            // A refused value leaves the end given before.
            EXPECT_EQ(table.params().find(p.key), end) << p.key;
        }
    }

    // The platform made with those values holds each of them.
    for (const vyt::vyt_parameter_table* table : {&lowest, &highest}) {
        const Platform made(factory, table->params());
        ASSERT_NE(made.top, nullptr);
        for (const Listed& p : listed) {
            const std::string& given = table->params().find(p.key);
            if (given.empty())
                continue; // no range, no end
            ke::ComponentBase* component = findInstance(*made.top, p.instancePath);
            ASSERT_NE(component, nullptr) << p.key << ": no instance " << p.instancePath;
            if (dynamic_cast<ke::ClockDivider*>(component) != nullptr) {
                std::string why;
                EXPECT_TRUE(dividerTakes(p.name, std::stoll(given), why)) << p.key << "=" << given << ": " << why;
                continue;
            }
            if (isUnread(*component, p.name))
                continue;
            Number holds;
            bool found = false;
            if (KelvorComponent* generated = dynamic_cast<KelvorComponent*>(component)) {
                found = readGenerated(*generated, p.name, holds);
            } else {
                for (const HandWritten& row : handWritten()) {
                    uint64_t value = 0;
                    if (row.name == p.name && row.read(*component, value)) {
                        holds = Number::ofUnsigned(value);
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                ADD_FAILURE() << p.key << ": nothing tells what " << component->getTypeName() << " holds for "
                              << p.name;
                continue;
            }
            EXPECT_EQ(holds.text(), Number::of(std::stoll(given)).text()) << p.key << "=" << given;
        }
    }
    factory->release();
}

} // namespace listedranges
