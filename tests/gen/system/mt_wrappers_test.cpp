// The system group's MT wrappers: the board's mirrors connected to its
// external ports by name, nothing for the top level, and a refusal when no
// component was created.
#include "gen/system/mt_wrappers.h"

#include "framework/mt_domain_config.h"
#include "tests/gen/components/port_links.h"
#include "tests/gen/components/typed_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

using namespace IoT_Velmora_NMS;

namespace {

TEST(MTWrappers, BoardMirrorsItsElevenExternalPorts)
{
    auto wrapper = makeWrapper<MT::Component__Quarn_Board>(&Quarn_Board_GetFactory, "top:board");
    Component__Quarn_Board* board = wrapper->getComponent();
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(board, wrapper->getTarget());
    EXPECT_EQ("board", wrapper->getName());

    Component__Quarn_Board::Ports& mirrors = wrapper->getMirrors();
    Component__Quarn_Board::Ports& ports = board->getPorts();
    const auto table = Component__Quarn_Board::externalPorts(mirrors);
    std::size_t external = 0;
    for (const KelvorComponent::PortEntry& entry : table) {
        if (entry.name == nullptr)
            break;
        ++external;
        ke::Port* mirror = entry.element(entry.ports, 0);
        EXPECT_TRUE(portsLinked(*mirror, *board->lookupPort(entry.name), true)) << entry.name;
    }
    EXPECT_EQ(11u, external);
    // Internal mirrors stay unconnected.
    EXPECT_FALSE(portHasLinks(mirrors.mapper_control0));
    EXPECT_FALSE(portHasLinks(mirrors.state_signal));
    EXPECT_FALSE(portHasLinks(mirrors.mapper_control1));
    // The component's own internal port is wired to its child by the netlist.
    EXPECT_TRUE(portHasLinks(ports.mapper_control1));
    // A slave mirror reaches the behaviour the component serves through it.
    EXPECT_TRUE(portsLinked(mirrors.keyboard, ports.keyboard, true));
}

TEST(MTWrappers, TopLevelConnectsNothing)
{
    auto wrapper = makeWrapper<MT::Component__IoT_Velmora>(&IoT_Velmora_GetFactory, "IoT_Velmora");
    ASSERT_NE(nullptr, wrapper->getComponent());
    EXPECT_FALSE(portHasLinks(wrapper->getMirrors().poreset_button_out));
    EXPECT_FALSE(portHasLinks(wrapper->getMirrors().poreset_button_in));
}

TEST(MTWrappers, WrapperWithoutAComponentIsRefusedNamingTheInstance)
{
    ke::MTDomainConfig config;
    ke::MTDomainConfig::Tool tool;
    tool.name = "tool";
    ke::MTDomainConfig::Argument argument;
    argument.text = "wrap";
    tool.arguments.push_back(argument);
    config.tools.push_back(tool);
    try {
        makeWrapper<MT::Component__RAMDevice>(&RAMDevice_GetFactory, "board:sram", config, "domain0");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("'board:sram'")) << error.what();
    }
}

} // namespace
