// The debug adaptor every generated component type gets at configure: the
// type name and version of its row, the component's "ETFR" id, no program
// counter and the extended-features flag, then gone again at terminate.
// Every type's parameters by id, name and kind, and the one product version
// that adaptors and descriptions share.
#include "component_cases.h"

#include "framework/component_factory.h"
#include "framework/debug/generated_component_tuvo.h"
#include "framework/debug/debug_delegates.h"
#include "framework/debug/product_version.h"
#include "framework/instance_info.h"
#include "framework/ke_control_protocol.h"
#include "framework/kelvor/debug_table_records.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/params.h"
#include "framework/tuvo_target_features.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What a configured component's debug adaptor is expected to report. The id is used twice: as the
// adaptor's feature word and as the id of the "ETFR" register in the debug table.
struct AdaptorCase {
    const char* typeName;
    const char* version;
    uint32_t etfrId;
};

// Must stay above adaptorCases, whose rows copy this pointer: variables of one file that are
// initialised at run time are set up in the order of their definition, so a later definition would
// leave null versions in the rows.
const char* const product = ke::productVersionText();

// The version is the one the adaptor reports, which need not be the one in the factory's
// description. RAMDevice is "unreleased" here, yet its description carries the product version.
// Rows are looked up by name, so their order is free.
const AdaptorCase adaptorCases[] = {
    {"Brask_RTC", product, 1},
    {"ClockGate", "unreleased", 0},
    {"ClockSelector", "unreleased", 0},
    {"ClockTimerThread", product, 0},
    {"ClockTimerThread64", product, 0},
    {"CounterModule", "unreleased", 0},
    {"DummyPeripheral", "unreleased", 0},
    {"Fenrik_MCI", "unreleased", 1},
    {"FrequencyProbe", "unreleased", 0},
    {"IntelStrataFlashJ3", product, 0},
    {"IoT_Velmora", "", 0},
    {"Labeller", "unreleased", 0},
    {"Lasko_Timer", product, 1},
    {"Lasko_Watchdog", product, 1},
    {"MMC", product, 1},
    {"MemoryMappedGenericTimer", "unreleased", 0},
    {"MemoryMappedGenericWatchdog", "unreleased", 0},
    {"Odun_KMI", product, 1},
    {"PS2Keyboard", product, 0},
    {"Quarn_Board", "1.0", 0},
    {"RAMDevice", "unreleased", 0},
    {"Ravik_Boot_InstructionRegs", "unreleased", 1},
    {"Ravik_External_System", product, 0},
    {"Ravik_External_System_Harness_0", "unreleased", 0},
    {"Ravik_Host", "1.0", 0},
    {"Ravik_Host_System_CtrlRegs", "unreleased", 1},
    {"Ravik_Host_System_Id", "unreleased", 1},
    {"Ravik_IORegs", "unreleased", 9},
    {"Ravik_SCCRegs", "unreleased", 1},
    {"Ravik_SE", product, 0},
    {"Ravik_SE_Chassis_CtrlRegs", "1.0", 1},
    {"Ravik_SE_Interrupt_Collator", "unreleased", 0},
    {"Ravik_SE_System_CtrlRegs", "unreleased", 1},
    {"Ravik_SoC", "unreleased", 0},
    {"SchedulerThread", product, 0},
    {"SchedulerThreadEvent", product, 0},
    {"SwitchedClockControl", "unreleased", 0},
    {"Tavel_Uart", product, 1},
    {"VisEventRecorder", "unreleased", 0},
    {"Visualisation_sdl2", "unreleased", 0},
    {"WideOrGate", "unreleased", 0},
    {"Wyvel_Watchdog", product, 1},
    {"Zic_adaptor", "unreleased", 0},
};

// Takes a component through its life by way of its control port: no adaptor after construction,
// one after configure, none after terminate. What the adaptor reports is checked in between, the
// only stretch in which it exists.
TEST(DebugAdaptors, EveryTypeReportsItsRowAfterConfigure)
{
    EXPECT_EQ(sizeof adaptorCases / sizeof adaptorCases[0], componentCases().size());
    for (const AdaptorCase& c : adaptorCases) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* factory = componentCase(c.typeName).getFactory();
        ASSERT_NE(nullptr, factory);
        // Made without a parent context and with default parameters; the adaptor checks need
        // neither.
        std::unique_ptr<ke::ComponentBase> component(
            factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params()));
        factory->release();
        auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
        ASSERT_NE(nullptr, kelvor);
        // Configure makes the adaptor, not the constructor. Without this check an adaptor made too
        // early would go unnoticed.
        EXPECT_EQ(nullptr, kelvor->getDebugAdaptor());

        ke::KEControlProtocol control;
        // The component is driven through its "$control" port, as a simulation would do it. The
        // order is connect, configure, terminate, disconnect.
        control.connect(*component->findPort("$control"));
        control.configure(ke::Params());
        // The cast gives null both for a missing adaptor and for one of another class, so the
        // single ASSERT below covers the two cases.
        auto* adaptor = dynamic_cast<ke::GeneratedComponentTUVO*>(kelvor->getDebugAdaptor());
        ASSERT_NE(nullptr, adaptor);
        EXPECT_EQ(component.get(), adaptor->getComponent());
        // The expected name is the type name alone, without the "top:" that stood in front of it
        // at instantiation.
        EXPECT_EQ(c.typeName, adaptor->getInstanceName());

        eslapi::TUVOTargetFeatures_t features;
        // The structure starts without values, so the test stops here if the call reports an error
        // rather than compare fields that nobody filled in.
        ASSERT_EQ(0u, adaptor->TUVOXfaceGetFeatures(&features));
        EXPECT_STREQ(c.typeName, features.targetName);
        EXPECT_STREQ(c.version, features.targetVersion);
        // All ones says that there is no program counter register.
        EXPECT_EQ(0xFFFFFFFFu, features.pcRegisterNumber);
        // Feature word E counts only if this flag is set, so the flag is checked along with the
        // value. The value alone would say little for the many rows that expect 0.
        EXPECT_EQ(1, features.featureWordEPresent);
        EXPECT_EQ(c.etfrId, features.featureWordE);
        // The same id names "ETFR" in the component's debug table.
        ke::DebugTableRecords records;
        kelvor->makeDebugTableRecords(records);
        // Stays null if no register bears the name, which the ASSERT after the loop turns into a
        // failure. The null test inside the loop has to come first, because a std::string must not
        // be built from a null pointer.
        const ke::TUVORegisterDescription* etfr = nullptr;
        for (const ke::TUVORegisterDescription& d : records.registers)
            if (d.name != nullptr && std::string(d.name) == "ETFR")
                etfr = &d;
        ASSERT_NE(nullptr, etfr);
        EXPECT_EQ(c.etfrId, etfr->registerId);
        // No element links but in the UART's identification arrays.
        for (const ke::TUVORegisterDescription& d : records.registers) {
            // Entries without a name are passed over for the same reason as above.
            if (d.name == nullptr)
                continue;
            const std::string name = d.name;
            // -1 stands for no link, and is what is expected of all registers but the array
            // elements picked out below.
            int32_t link = -1;
            if (std::string(c.typeName) == "Tavel_Uart" && name.size() > 3 && name.back() == ']' &&
                name[name.size() - 2] != '0')
                link = name[name.size() - 2] - '1';
            EXPECT_EQ(link, d.dwarfIndex) << name;
        }

        // Terminate takes the adaptor away, so the adaptor pointer from above must not be used
        // from here on.
        control.terminate();
        EXPECT_EQ(nullptr, kelvor->getDebugAdaptor());
        // Disconnects while the component still exists; it is destroyed at the end of this round.
        control.disconnect(*component->findPort("$control"));
    }
}

// ---- parameters by id ----

enum class Kind { Bool, U8, U16, U32, S32, U64, Text };

// One expected parameter. The kind is finer than the data type that the factory describes, since
// it also fixes the width and the sign of the stored value.
struct ParameterCase {
    uint32_t id;
    const char* name;
    Kind kind;
    // Writes by id keep the value inside 0..4 (IoT_Velmora's diagnostics).
    bool clampsTo4 = false;
};

// The order of the parameters matters: the test compares them by position with the factory's
// descriptions and with the debug table's hooks.
struct TypeParameters {
    const char* typeName;
    std::vector<ParameterCase> parameters; // in declaration order
};

// Short names to keep the rows of the tables below readable.
const Kind B = Kind::Bool, U8 = Kind::U8, U16 = Kind::U16, U32 = Kind::U32, S32 = Kind::S32, U64 = Kind::U64,
           T = Kind::Text;

// Builds the 32 parameters of the visualisation from three pieces: 6 written out, 15 cluster names
// with running ids, and 11 more written out. The ids do not rise with the position, so the list
// has to keep the order of declaration and must not be sorted.
std::vector<ParameterCase> visualisationParameters()
{
    std::vector<ParameterCase> p = {{0x100000b8, "trap_key", U32},     {0x100000b9, "rate_limit-enable", B},
                                    {0x10000001, "disable_visualisation", B}, {0x100000ba, "window_title", T},
                                    {0x10000003, "css_spec", T},         {0x10000002, "cluster0_name", T}};
    // cluster1_name to cluster9_name, then cluster10_name to cluster15_name.
    static const char* const clusters[] = {"cluster1_name",  "cluster2_name",  "cluster3_name",  "cluster4_name",
                                           "cluster5_name",  "cluster6_name",  "cluster7_name",  "cluster8_name",
                                           "cluster9_name",  "cluster10_name", "cluster11_name", "cluster12_name",
                                           "cluster13_name", "cluster14_name", "cluster15_name"};
    // The ids of the cluster names are consecutive: cluster1_name gets 0x100000bb and
    // cluster15_name 0x100000bb + 14 = 0x100000c9, right before platform_name at 0x100000ca.
    // cluster0_name lies outside this run and is therefore listed above with its own id.
    uint32_t id = 0x100000bb;
    for (const char* name : clusters)
        p.push_back({id++, name, T});
    const std::vector<ParameterCase> rest = {
        {0x10000005, "display_poreset_button", B}, {0x10000000, "diagnostics", U32},
        {0x10000009, "scp_name", T},                {0x10000006, "mcp_name", T},
        {0x10000007, "num_cps", U32},               {0x10000004, "display_object", U32},
        {0x100000ca, "platform_name", T},           {0x10000008, "per_core_clock", B},
        {0x100000cb, "is_heterogeneous_cluster", B}, {0x100000cc, "lcd_width_param", U32},
        {0x100000cd, "lcd_height_param", U32},
    };
    p.insert(p.end(), rest.begin(), rest.end());
    return p;
}

// An id can recur in several types, and its kind may differ between them: 0x1000003c is
// "trustedSRAM_config" in both Ravik_Host and Ravik_SE, but unsigned in the first and signed in
// the second. Nor does a name fix the id, as "diagnostics" is 0x10000018 in MMC and 0x10000000
// elsewhere. Take both from the type's own row.
const std::vector<TypeParameters>& typeParameters()
{
    static const std::vector<TypeParameters> types = {
        {"ClockTimerThread64", {}},
        {"ClockTimerThread", {}},
        {"IntelStrataFlashJ3",
         {{0x1000000e, "size", U64}, {0x10000000, "diagnostics", U32}, {0x10000014, "trapwrite", B},
          {0x10000015, "model_blocklock", B}, {0x10000016, "unphysical_writes", B},
          {0x1000000d, "enable_read_status_logic", B}}},
        {"IoT_Velmora", {{0x10000000, "diagnostics", U32, true}, {0x10000001, "disable_visualisation", B}}},
        {"MMC",
         {{0x10000018, "diagnostics", S32}, {0x10000019, "p_mmc_file", T}, {0x1000001a, "p_prodName", T},
          {0x1000001b, "p_prodRev", U32}, {0x1000001c, "p_manid", U32}, {0x1000001d, "p_OEMid", U32},
          {0x1000001e, "p_sernum", U32}, {0x1000001f, "p_fast_access", B}, {0x10000020, "force_sector_addressing", B},
          {0x10000021, "card_type", T}, {0x10000022, "p_max_block_count", U32}}},
        {"Quarn_Board",
         {{0x10000000, "diagnostics", U32}, {0x1000000a, "ref_clk_frequency", U32}, {0x1000000b, "xnvm_size", U32},
          {0x1000000c, "cvm_size", U32}}},
        {"Odun_KMI", {}},
        {"Fenrik_MCI", {{0x10000017, "fenrik_fifo_depth", S32}}},
        {"PS2Keyboard", {}},
        {"RAMDevice",
         {{0x1000000e, "size", U64}, {0x10000011, "fill1", U32}, {0x10000012, "fill2", U32},
          {0x10000013, "enable_atomic_ops", B}}},
        {"Wyvel_Watchdog", {{0x10000023, "simhalt", B}}},
        {"SchedulerThread", {}},
        {"SchedulerThreadEvent", {}},
        {"Lasko_Timer", {}},
        {"Lasko_Watchdog", {{0x10000023, "simhalt", B}}},
        {"ClockGate", {{0x10000000, "diagnostics", U32}}},
        {"ClockSelector", {{0x10000000, "diagnostics", U32}}},
        {"CounterModule", {}},
        {"FrequencyProbe", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_External_System",
         {{0x10000000, "diagnostics", U32}, {0x10000024, "SRAM0_config", U32}, {0x1000000a, "ref_clk_frequency", U32},
          {0x10000025, "extsys_label", U32}, {0x10000026, "monitor_clocks", B}}},
        {"Ravik_External_System_Harness_0", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_Host",
         {{0x1000003b, "cache_state_modelled", B}, {0x10000026, "monitor_clocks", B},
          {0x1000003c, "trustedSRAM_config", U32}, {0x10000000, "diagnostics", U32}, {0x1000003d, "HOST_FW_BYPASS", B},
          {0x1000003e, "EXT_SYS0_CPUWAIT_WEN", B}}},
        {"Ravik_Host_System_CtrlRegs",
         {{0x10000000, "diagnostics", U32}, {0x10000060, "HOST_CPU_TYPE", U32}, {0x10000061, "num_cores", U32},
          {0x10000062, "num_extsys", U32}, {0x1000003e, "EXT_SYS0_CPUWAIT_WEN", B}}},
        {"Labeller", {{0x10000028, "label", U16}}},
        {"MemoryMappedGenericTimer",
         {{0x10000000, "diagnostics", U32}, {0x10000065, "num_timers", U32}, {0x10000064, "frame_security", T},
          {0x10000093, "cntel0acr_implemented", U8}, {0x10000094, "bypass_ctlbase", B}}},
        {"Tavel_Uart",
         {{0x1000002a, "clock_rate", U32}, {0x1000002b, "baud_rate", U32}, {0x1000002c, "uart_enable", B},
          {0x1000002d, "untimed_fifos", B}, {0x1000002e, "out_file", T}, {0x1000002f, "in_file", T},
          {0x10000030, "unbuffered_output", B}, {0x10000031, "in_file_escape_sequence", T},
          {0x10000032, "shutdown_on_eot", B}, {0x10000033, "shutdown_tag", T}, {0x10000034, "halt", B},
          {0x10000035, "enable_dc4", B}, {0x10000029, "revision", T}, {0x10000036, "flow_ctrl_mask_en", B},
          {0x10000037, "toggle_zul", T}}},
        {"SwitchedClockControl", {}},
        {"DummyPeripheral",
         {{0x1000009e, "fail", B}, {0x1000009f, "failmsg", T}, {0x100000a0, "periphid_24", T},
          {0x100000a1, "periph_framesize", S32}, {0x100000a2, "periphid_generic", T}, {0x100000a3, "ram_generic", T},
          {0x100000a4, "warn_once", B}}},
        {"Zic_adaptor", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_Boot_InstructionRegs",
         {{0x10000000, "diagnostics", U32}, {0x1000009c, "RO_ACCESS", U32}, {0x10000067, "RW_ACCESS", U32}}},
        {"Ravik_Host_System_Id",
         {{0x10000000, "diagnostics", U32}, {0x10000095, "NUM_HOST_CPU", U8}, {0x10000063, "NUM_EXTSYS", U8},
          {0x10000096, "EXTSYS_QOR_HALVEX", B}, {0x10000097, "OCVM_EN", U8}, {0x10000098, "NUM_EXP_MST", U8},
          {0x10000099, "NUM_EXP_SLV", U8}, {0x1000009a, "VARIANT", U8}, {0x1000009b, "REVISION", U8}}},
        {"MemoryMappedGenericWatchdog",
         {{0x10000066, "NONSECURE", B}, {0x1000003a, "product_id", U8}, {0x10000000, "diagnostics", U32},
          {0x1000009d, "arch_version", U8}}},
        {"Brask_RTC", {{0x100000a5, "RTCDR_reset_value", U32}, {0x100000a6, "RTCDR_use_current_time", B}}},
        {"WideOrGate", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_SE",
         // The enclave keeps its integers signed.
         {{0x10000000, "diagnostics", S32}, {0x100000a7, "BootROM_config", S32},
          {0x1000003c, "trustedSRAM_config", S32}, {0x10000026, "monitor_clocks", B},
          {0x100000a8, "SECENC_FW_BYPASS", B}, {0x100000a9, "HOST_CPUWAIT_WEN", B}}},
        {"Ravik_SE_Chassis_CtrlRegs", {{0x10000000, "diagnostics", U32}, {0x100000a9, "HOST_CPUWAIT_WEN", B}}},
        {"Ravik_SE_Interrupt_Collator", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_SE_System_CtrlRegs",
         {{0x10000000, "diagnostics", U32}, {0x100000a7, "BootROM_config", U32},
          {0x1000003c, "trustedSRAM_config", U32}}},
        {"Ravik_IORegs", {{0x10000000, "diagnostics", U32}}},
        {"Ravik_SCCRegs",
         {{0x100000b4, "cpuwait", B}, {0x10000000, "diagnostics", U32}, {0x100000b5, "SCC_ID.AN", U32},
          {0x100000b6, "IP_ARCH", U8}, {0x100000b7, "CFGREGNUM", U16}}},
        {"Ravik_SoC", {{0x10000000, "diagnostics", U32}}},
        {"VisEventRecorder",
         {{0x100000d0, "recordingFileName", T}, {0x100000d1, "playbackFileName", T},
          {0x100000d2, "recordingTimeBase", U64}, {0x100000d3, "verbose", U32},
          {0x100000d4, "checkInstructionCount", B}}},
        {"Visualisation_sdl2", visualisationParameters()},
    };
    return types;
}

// Reduces the seven kinds to the three types a description knows. All integer kinds become
// TUVO_PARAM_INT, so a description cannot reveal a wrong width or sign; expectKeptAsItsKind does
// that by writing values.
uint32_t dataTypeOf(Kind kind)
{
    return kind == Kind::Text ? eslapi::TUVO_PARAM_STRING
                              : kind == Kind::Bool ? eslapi::TUVO_PARAM_BOOL : eslapi::TUVO_PARAM_INT;
}

// What a parameter of `kind` reads back after a write of `written`.
int64_t keptOf(Kind kind, uint64_t written)
{
    // Works out the value that comes back as a signed 64-bit number. Writing 0x100000005 gives 1
    // for a Bool, 5 for the kinds of 8, 16 and 32 bits, and 4294967301 for a U64.
    switch (kind) {
    case Kind::Bool:
        return written != 0 ? 1 : 0;
    case Kind::U8:
        return static_cast<uint8_t>(written);
    case Kind::U16:
        return static_cast<uint16_t>(written);
    case Kind::U32:
        return static_cast<uint32_t>(written);
    case Kind::S32:
        // Two steps: the inner cast keeps the low 32 bits, the outer one reads them as signed and
        // the return widens the result. So 0xFFFFFFFF comes back as -1, where U32 gives
        // 4294967295.
        return static_cast<int32_t>(static_cast<uint32_t>(written));
    // In practice this is U64, which keeps all bits; all ones then read as -1. Text never gets
    // here, because the caller deals with it first.
    default:
        return static_cast<int64_t>(written);
    }
}

// Each parameter's value is kept as its kind says: all ones and 2^32 - 1
// tell every width and sign apart (a u64 keeps 2^32 - 1, an s32 widens it to
// -1). The value it had is put back.
void expectKeptAsItsKind(KelvorComponent& component, const ParameterCase& p)
{
    // Text has its own pair of access functions, so it is checked by one write and read of a
    // string and leaves before the numeric probes.
    if (p.kind == Kind::Text) {
        std::string before;
        // An ASSERT in this helper ends only the helper. The calling test goes on with its next
        // parameter, and nothing has been written yet at this point.
        ASSERT_EQ(0, component.parameter_read_string_func(p.id, &before));
        const std::string probe = "probe text";
        std::string back;
        EXPECT_EQ(0, component.parameter_write_string_func(p.id, &probe));
        EXPECT_EQ(0, component.parameter_read_string_func(p.id, &back));
        EXPECT_EQ(probe, back);
        EXPECT_EQ(0, component.parameter_write_string_func(p.id, &before));
        return;
    }
    int64_t before = 0;
    ASSERT_EQ(0, component.parameter_read_func(p.id, &before));
    // The third probe has a bit above the low 32 and a small rest, which shows that narrow kinds
    // cut the value off and do not limit it: a U8 must read 5, not 255.
    const uint64_t probes[] = {~0ull, 0xFFFFFFFFull, 0x100000005ull};
    for (const uint64_t probe : probes) {
        const int64_t written = static_cast<int64_t>(probe);
        // A start value that none of the expected results equals, so a read that reports success
        // without storing anything is noticed.
        int64_t back = 0x5a5a;
        EXPECT_EQ(0, component.parameter_write_func(p.id, &written));
        EXPECT_EQ(0, component.parameter_read_func(p.id, &back));
        // A clamped parameter limits the value where the others cut it. All ones are -1 as a
        // signed number and end at 0; the two other probes are positive and above 4 and end at 4.
        const int64_t expected = p.clampsTo4 ? (written < 0 ? 0 : 4) : keptOf(p.kind, probe);
        EXPECT_EQ(expected, back) << std::hex << "wrote 0x" << probe;
    }
    // Puts the old value back, so that the parameters checked after this one meet the component as
    // it was.
    EXPECT_EQ(0, component.parameter_write_func(p.id, &before));
}

// Compares each parameter in three places, namely the factory's description, the lookup by name
// and the debug table's hooks, and then writes and reads it through the component. No configure is
// needed: all of this works on a component that has only been constructed.
TEST(DebugAdaptors, EveryTypesParametersByIdNameAndKind)
{
    EXPECT_EQ(typeParameters().size(), componentCases().size());
    for (const TypeParameters& type : typeParameters()) {
        SCOPED_TRACE(type.typeName);
        ke::ComponentFactory* factory = componentCase(type.typeName).getFactory();
        ASSERT_NE(nullptr, factory);
        // Read again for each parameter in the loop, which is why the factory is kept until the
        // end here and not released right after instantiate.
        const ke::InstanceInfo* own = factory->getInstanceInfo("");
        ASSERT_NE(nullptr, own);
        std::unique_ptr<ke::ComponentBase> component(
            factory->instantiate(std::string("top:") + type.typeName, nullptr, ke::Params()));
        auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
        ASSERT_NE(nullptr, kelvor);

        // The factory's descriptions and the debug table's parameter hooks
        // list them in declaration order.
        ASSERT_EQ(type.parameters.size(), own->parameterCount);
        ke::DebugTableRecords records;
        kelvor->makeDebugTableRecords(records);
        // The hooks have one entry more than there are parameters: the last one closes the list
        // and carries id 0. As an ASSERT it also guards the indexing in the loop. A type without
        // parameters still has that closing entry.
        ASSERT_EQ(type.parameters.size() + 1, records.parameterHooks.size());
        EXPECT_EQ(0u, records.parameterHooks.back().id);
        for (std::size_t i = 0; i < type.parameters.size(); ++i) {
            const ParameterCase& p = type.parameters[i];
            SCOPED_TRACE(p.name);
            EXPECT_EQ(p.id, own->parameters[i].id);
            EXPECT_STREQ(p.name, own->parameters[i].name);
            EXPECT_EQ(dataTypeOf(p.kind), own->parameters[i].dataType);
            // The lookup by name must lead to the same id that the description gives.
            EXPECT_EQ(p.id, kelvor->parameterIdFromName(p.name));
            const ke::TUVOParameterHooks& hooks = records.parameterHooks[i];
            EXPECT_EQ(p.id, hooks.id);
            // Which hooks are filled depends on the kind: a text parameter has the pair for
            // strings, the others have the pair for values.
            EXPECT_EQ(p.kind == Kind::Text, bool(hooks.getString) && bool(hooks.setString));
            EXPECT_EQ(p.kind != Kind::Text, bool(hooks.getValue) && bool(hooks.setValue));
            // Comes last because it writes to the component; it puts the value back when it is
            // done.
            expectKeptAsItsKind(*kelvor, p);
        }
        // The component goes first and the factory's reference after it.
        component.reset();
        factory->release();
    }
}

// ---- the product version ----

// The version that the product-version adaptors report is the one the RAM
// device describes itself with, in its factory and in its "version"
// property.
TEST(DebugAdaptors, OneProductVersionForAdaptorsAndDescriptions)
{
    // The reference for all comparisons below. It is first checked not to be empty, since
    // otherwise versions that are all missing would count as equal.
    const std::string version = ke::productVersionText();
    EXPECT_FALSE(version.empty());

    ke::ComponentFactory* factory = componentCase("RAMDevice").getFactory();
    ASSERT_NE(nullptr, factory);
    const ke::InstanceInfo* own = factory->getInstanceInfo("");
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(version, own->targetInfo->version);
    std::unique_ptr<ke::ComponentBase> ram(factory->instantiate("top:ram", nullptr, ke::Params()));
    factory->release();
    ke::KEControlProtocol control;
    control.connect(*ram->findPort("$control"));
    // The property is read with the port connected but the component not yet configured, so it
    // does not depend on the debug adaptor.
    EXPECT_EQ(version, control.getProperty("version"));
    control.disconnect(*ram->findPort("$control"));

    // Three types whose rows in adaptorCases expect the product version.
    for (const char* typeName : {"IntelStrataFlashJ3", "Brask_RTC", "Tavel_Uart"}) {
        SCOPED_TRACE(typeName);
        ke::ComponentFactory* f = componentCase(typeName).getFactory();
        std::unique_ptr<ke::ComponentBase> component(
            f->instantiate(std::string("top:") + typeName, nullptr, ke::Params()));
        f->release();
        ke::KEControlProtocol port;
        port.connect(*component->findPort("$control"));
        // Needed here, unlike for the RAM device above, because the version is read from the
        // adaptor, which exists only from configure to terminate.
        port.configure(ke::Params());
        auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
        ASSERT_NE(nullptr, kelvor);
        ASSERT_NE(nullptr, kelvor->getDebugAdaptor());
        eslapi::TUVOTargetFeatures_t features;
        ASSERT_EQ(0u, kelvor->getDebugAdaptor()->TUVOXfaceGetFeatures(&features));
        EXPECT_EQ(version, features.targetVersion);
        // The UART's "version" property is checked as well; for the other two types just the
        // adaptor is.
        if (std::string(typeName) == "Tavel_Uart") {
            EXPECT_EQ(version, port.getProperty("version"));
        }
        port.terminate();
        port.disconnect(*component->findPort("$control"));
    }
}

// Every description that carries the tool's version carries that same text,
// the board devices' and the thread and timer components' among them.
TEST(DebugAdaptors, EveryDescriptionOfTheToolsVersionHasTheProductVersion)
{
    // This is about descriptions, not adaptors. DummyPeripheral, Fenrik_MCI, Labeller, RAMDevice
    // and VisEventRecorder are in the list although their adaptors are expected to report
    // "unreleased", so the two versions of a type must be looked after separately.
    const std::string version = ke::productVersionText();
    for (const char* typeName : {"Brask_RTC", "ClockTimerThread", "ClockTimerThread64", "DummyPeripheral",
                                 "Fenrik_MCI", "Labeller", "MMC", "Odun_KMI", "PS2Keyboard", "RAMDevice",
                                 "SchedulerThread", "SchedulerThreadEvent", "Tavel_Uart", "VisEventRecorder",
                                 "Wyvel_Watchdog"}) {
        SCOPED_TRACE(typeName);
        ke::ComponentFactory* factory = componentCase(typeName).getFactory();
        ASSERT_NE(nullptr, factory);
        const ke::InstanceInfo* own = factory->getInstanceInfo("");
        ASSERT_NE(nullptr, own);
        // Checked on its own, since the next line follows this pointer.
        ASSERT_NE(nullptr, own->targetInfo);
        EXPECT_EQ(version, own->targetInfo->version);
        factory->release();
    }
}

} // namespace
