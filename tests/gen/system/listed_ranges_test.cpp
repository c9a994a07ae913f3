// Every integer parameter of the platform's listing takes the range the
// listing shows. The command line's table takes both ends and refuses one
// past either, naming the parameter and the range; the platform made with
// every parameter at its minimum, and again at its maximum, holds exactly
// the value given for each, read where the component keeps it, or what the
// component makes of it where its range is wider than what it keeps (the
// low bits, a 16-bit port of a 32-bit number). The values a component
// gives a meaning beyond its width are taken and hold what that meaning
// says.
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

    bool ranged() const { return maximum >= minimum; }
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

// A generated component: the member its debug table names, read by id (and
// that row); a composed one without a row for the name keeps the value in
// its map.
bool readGenerated(KelvorComponent& component, const std::string& name, Number& held,
                   const ke::DebugParameterRow*& found)
{
    found = nullptr;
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
        found = row;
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

// What a member of that kind keeps of a value written by id: its low bits.
Number lowBits(ke::ParameterKind kind, int64_t given)
{
    const uint64_t bits = static_cast<uint64_t>(given);
    switch (kind) {
    case ke::ParameterKind::U8: return Number::ofUnsigned(bits & 0xFF);
    case ke::ParameterKind::U16: return Number::ofUnsigned(bits & 0xFFFF);
    case ke::ParameterKind::U32: return Number::ofUnsigned(bits & 0xFFFFFFFF);
    case ke::ParameterKind::S32: return Number::of(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    case ke::ParameterKind::U64: return Number::ofUnsigned(bits);
    default: return Number::of(given);
    }
}

// The hand-written components: where each keeps a parameter's value, and
// what it keeps of a value of its listed range (the value itself unless
// said). A row answers for the components of its type only.
struct HandWritten {
    const char* name;
    std::function<bool(ke::ComponentBase&, uint64_t&)> read;
    std::function<uint64_t(int64_t)> kept;
};

template <class C, class Get>
HandWritten held(const char* name, Get get, std::function<uint64_t(int64_t)> kept = nullptr)
{
    return {name,
            [get](ke::ComponentBase& component, uint64_t& value) {
                C* c = as<C>(component);
                if (c == nullptr)
                    return false;
                value = get(*c);
                return true;
            },
            kept};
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
        // A 32-bit number; the search starts at its low 16 bits.
        held<TelnetTerminal>(
            "start_port", [](const TelnetTerminal& t) { return t.startPort(); },
            [](int64_t v) { return static_cast<uint64_t>(v) & 0xFFFF; }),
        // An unsigned 64-bit number kept in 32 bits.
        held<GUIPoll>(
            "delay_ms", [](const GUIPoll& g) { return g.getDelayMs(); },
            [](int64_t v) { return static_cast<uint64_t>(v) & 0xFFFFFFFF; }),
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

// What the component of `p` holds for the value `given`, and what it should
// hold: the value itself, or what the component keeps of it. False, with
// the reason, where nothing tells.
bool readBack(ke::ComponentBase& component, const Listed& p, int64_t given, Number& holds, Number& expected,
              std::string& why)
{
    expected = Number::of(given);
    if (KelvorComponent* generated = dynamic_cast<KelvorComponent*>(&component)) {
        const ke::DebugParameterRow* row = nullptr;
        if (!readGenerated(*generated, p.name, holds, row)) {
            why = "nothing tells what " + component.getTypeName() + " holds for " + p.name;
            return false;
        }
        if (row != nullptr && row->keepsLowBits)
            expected = lowBits(row->member.kind, given);
        return true;
    }
    for (const HandWritten& row : handWritten()) {
        uint64_t value = 0;
        if (row.name == p.name && row.read(component, value)) {
            holds = Number::ofUnsigned(value);
            if (row.kept)
                expected = Number::ofUnsigned(row.kept(given));
            return true;
        }
    }
    why = "nothing tells what " + component.getTypeName() + " holds for " + p.name;
    return false;
}

// Values outside what a component keeps that it gives a meaning: the
// command line takes each, and the component then holds the text on the
// right (read as above: by id for a generated component, zero-extended
// from 32 bits, or where a hand-written one keeps it).
struct Meaning {
    const char* key;
    const char* value;
    const char* holds;
};

const std::vector<Meaning>& meanings()
{
    static const std::vector<Meaning> rows = {
        // A negative level counts as a high one: stored in 32 bits.
        {"vis_dashboard.recorder.verbose", "-1", "4294967295"},
        {"vis_dashboard.recorder.verbose", "-2", "4294967294"},
        // Not checked: stored whole, written to the recording unsigned.
        {"vis_dashboard.recorder.recordingTimeBase", "-1", "18446744073709551615"},
        // No range: a value past 32 bits reads as 0xFFFFFFFF.
        {"soc.reservedMem.read_data", "0x100000000", "4294967295"},
        {"soc.reservedMem.read_data", "18446744073709551615", "4294967295"},
        // The port search starts at the low 16 bits.
        {"host.host_terminal_0.start_port", "70000", "4464"},
        {"host.host_terminal_1.start_port", "65536", "0"},
        // The low 32 bits of any 64-bit value.
        {"host.uart0.clock_rate", "0x100E10000", "14745600"},
        {"host.uart1.baud_rate", "-4294967295", "1"},
        {"board.msd_mmc.p_manid", "0x100000003", "3"},
        {"board.msd_mmc.p_sernum", "-1", "4294967295"},
        {"board.msd_mmc.p_max_block_count", "0x100000040", "64"},
        {"host.rtc.RTCDR_reset_value", "-1", "4294967295"},
        {"board.sram.fill1", "0x1DFDFDFCF", "3755990991"},
        {"vis_dashboard.trap_key", "0x10000004A", "74"},
        {"vis_dashboard.idler.delay_ms", "-1", "4294967295"},
        // Taken as a signed 32-bit value.
        {"host.zic_adaptor.Zicv3_reserved_regions.periph_framesize", "0xFFFFFFFF", "-1"},
        // Its low 8 bits.
        {"host.generic_watchdog.product_id", "0x1234", "52"},
        // Kept as a 64-bit count.
        {"soc.stub_i2c.size", "-1", "18446744073709551615"},
    };
    return rows;
}

bool hasMeaning(const std::string& key)
{
    for (const Meaning& m : meanings())
        if (key == m.key)
            return true;
    return false;
}

const Listed* findListed(const std::vector<Listed>& listed, const std::string& key)
{
    for (const Listed& p : listed)
        if (p.key == key)
            return &p;
    return nullptr;
}

TEST(ListedRanges, EveryIntegerParameterHoldsBothEndsOfItsRangeAndRefusesOnePast)
{
    ke::ComponentFactory* factory = IoT_Velmora_NMS::IoT_Velmora_GetFactory();
    const std::vector<Listed> listed = integerParameters(*factory);
    ASSERT_FALSE(listed.empty());

    // The command line's table, as -C fills it.
    vyt::vyt_parameter_table lowest(*factory), highest(*factory);
    for (const Listed& p : listed) {
        if (!p.ranged()) {
            // Any integer is taken; the rows of meanings say what it holds.
            if (!hasMeaning(p.key))
                ADD_FAILURE() << p.key << " lists no range, and no row says what it holds";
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
            Number holds, expected;
            std::string why;
            if (!readBack(*component, p, std::stoll(given), holds, expected, why)) {
                ADD_FAILURE() << p.key << ": " << why;
                continue;
            }
            EXPECT_EQ(holds.text(), expected.text()) << p.key << "=" << given;
        }
    }

    // The values given a meaning beyond what their component keeps: taken,
    // and held as that meaning says. Each value gets a platform of its own,
    // so that two rows of one key do not hide each other.
    for (const Meaning& m : meanings()) {
        SCOPED_TRACE(std::string(m.key) + "=" + m.value);
        const Listed* p = findListed(listed, m.key);
        ASSERT_NE(p, nullptr) << "not listed";
        vyt::vyt_parameter_table given(*factory);
        EXPECT_NO_THROW(given.assign({m.key, m.value, "option '-C'"}));
        const Platform made(factory, given.params());
        ASSERT_NE(made.top, nullptr);
        ke::ComponentBase* component = findInstance(*made.top, p->instancePath);
        ASSERT_NE(component, nullptr) << "no instance " << p->instancePath;
        Number holds, unused;
        std::string why;
        ASSERT_TRUE(readBack(*component, *p, 0, holds, unused, why)) << why;
        EXPECT_EQ(holds.text(), m.holds);
    }
    factory->release();
}

} // namespace listedranges
