#include "framework/port_listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/component_with_ports.h"
#include "tests/framework/test_ports.h"

namespace {

using testports::ValuePort;

class Board : public ke::Component {
public:
    Board() : Component("board", nullptr) {}
    // Publishes a port of `protocol` under `name`; the board keeps it.
    void add(const std::string& name, const std::string& protocol = "Qor::ke.Signal") {
        ports.emplace_back(new ValuePort(protocol));
        publishSlavePort(name, ports.back().get());
    }
    std::vector<std::unique_ptr<ValuePort>> ports;
};

std::string line(const std::string& name, const std::string& protocol) {
    std::string padded = name.size() < 40 ? std::string(40 - name.size(), ' ') + name : name;
    return "    " + padded + " : " + protocol + "\n";
}

std::string listing(ke::ComponentBase& c) {
    std::ostringstream out;
    ke::dbgPrintPortsOn(c, out);
    return out.str();
}

class PortListing : public testing::Test {
protected:
    void SetUp() override { setenv("ZM_ENABLE_PORT_DISCOVERY", "1", 1); }
    void TearDown() override { unsetenv("ZM_ENABLE_PORT_DISCOVERY"); }
};

TEST_F(PortListing, BuiltInPortsOnly) {
    Board b;
    EXPECT_EQ(listing(b), "Ports:-\n" + line("$control", "Qor::Builtin.ControlProtocol") +
                              line("$extra_control_port", ""));
}

TEST_F(PortListing, ArrayElementsOfOneProtocolCollapseIntoOneLine) {
    Board b;
    for (const char* n : {"irq[0]", "irq[1]", "irq[2]", "irq[3]", "irq[5]"}) b.add(n);
    b.add("reset");
    EXPECT_EQ(listing(b), "Ports:-\n" + line("$control", "Qor::Builtin.ControlProtocol") +
                              line("$extra_control_port", "") +
                              line("irq[5, 3-0]", "Qor::ke.Signal") +
                              line("reset", "Qor::ke.Signal"));
}

TEST_F(PortListing, NumericOrderDoesNotMatterAndOtherNamesEndAGroup) {
    Board b;
    // irq[10] sorts before irq[2] as text; the group is the same
    for (const char* n : {"irq[2]", "irq[10]", "irq[11]", "irq[3]"}) b.add(n);
    b.add("irqa");
    b.add("a[4096]");
    b.add("a[x]");
    b.add("a[]");
    b.add("[5]");
    const std::string out = listing(b);
    EXPECT_NE(out.find(line("irq[11-10, 3-2]", "Qor::ke.Signal")), std::string::npos) << out;
    EXPECT_NE(out.find(line("irqa", "Qor::ke.Signal")), std::string::npos) << out;
    EXPECT_NE(out.find(line("a[4096]", "Qor::ke.Signal")), std::string::npos) << out;
    EXPECT_NE(out.find(line("a[x]", "Qor::ke.Signal")), std::string::npos) << out;
    EXPECT_NE(out.find(line("a[]", "Qor::ke.Signal")), std::string::npos) << out;
    EXPECT_NE(out.find(line("[5]", "Qor::ke.Signal")), std::string::npos) << out;
}

TEST_F(PortListing, AnotherProtocolBetweenElementsSplitsTheGroup) {
    Board b;
    b.add("irq[0]");
    b.add("irq[1]");
    b.add("irq[2]", "Qor::pv.PVBus");
    b.add("irq[3]");
    b.add("irq[4]");
    const std::string expected = "Ports:-\n" + line("$control", "Qor::Builtin.ControlProtocol") +
                                 line("$extra_control_port", "") +
                                 line("irq[1-0]", "Qor::ke.Signal") +
                                 line("irq[2]", "Qor::pv.PVBus") +
                                 line("irq[4-3]", "Qor::ke.Signal");
    EXPECT_EQ(listing(b), expected);
}

TEST_F(PortListing, LongNamesAreWrittenWhole) {
    Board b;
    const std::string name(50, 'n');
    b.add(name);
    EXPECT_NE(listing(b).find("    " + name + " : Qor::ke.Signal\n"), std::string::npos);
}

TEST(PortListingOff, WithoutDiscoveryNothingIsEnumerable) {
    unsetenv("ZM_ENABLE_PORT_DISCOVERY");
    Board b;
    EXPECT_EQ(listing(b), "Ports:-\n    <no enumerable ports>\n");
}

TEST(PortListingOff, ComponentWithoutTheExtraControlPort) {
    setenv("ZM_ENABLE_PORT_DISCOVERY", "1", 1);
    class Plain : public ke::ComponentWithPorts {
    public:
        Plain() : ComponentWithPorts("plain") {}
    } plain;
    testing::internal::CaptureStdout();
    const std::string out = listing(plain);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Ports:-\n    <unable to fetch ports>\n");
    EXPECT_EQ(console.find("findPort() failed for '$extra_control_port' in plain"), 0u) << console;
}

} // namespace
