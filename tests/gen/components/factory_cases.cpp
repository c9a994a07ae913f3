#include "factory_cases.h"

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/instance_info.h"
#include "framework/params.h"
#include "framework/port.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <algorithm>

FactoryCase factoryCase(const char* typeName, ke::ComponentFactory* (*getFactory)(), std::vector<std::string> ports)
{
    std::sort(ports.begin(), ports.end());
    return FactoryCase{typeName, getFactory, ports};
}

void expectOwnFactoryDescribedOnce(const FactoryCase& c)
{
    SCOPED_TRACE(c.typeName);
    ke::ComponentFactory* first = c.getFactory();
    ke::ComponentFactory* second = c.getFactory();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);

    const uint32_t count = second->getInstanceInfoCount();
    ASSERT_GE(count, 1u);
    const ke::InstanceInfo* own = second->getInstanceInfo(0u);
    ASSERT_NE(nullptr, own);
    // A second query answers from the same list: nothing is filled again.
    EXPECT_EQ(count, second->getInstanceInfoCount());
    EXPECT_EQ(own, second->getInstanceInfo(0u));
    ASSERT_NE(nullptr, own->targetInfo);
    EXPECT_STREQ(c.typeName, own->targetInfo->name);

    // Releasing one leaves the other usable.
    first->release();
    ke::ComponentBase* component = second->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(c.typeName, component->getName());
    delete component;
    second->release();
}

namespace {

// The published ports apart from the base's own ("$control" and the like).
std::vector<std::string> externalPortNames(ke::ComponentWithPorts& component)
{
    std::vector<std::string> names;
    for (const auto& entry : component.getPorts())
        if (entry.first.empty() || entry.first[0] != '$')
            names.push_back(entry.first);
    return names;
}

} // namespace

void expectExactlyItsExternalPorts(const FactoryCase& c)
{
    SCOPED_TRACE(c.typeName);
    ke::ComponentFactory* factory = c.getFactory();
    ke::ComponentBase* base = factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
    ke::ComponentWithPorts* component = dynamic_cast<ke::ComponentWithPorts*>(base);
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(c.externalPorts, externalPortNames(*component));
    for (const std::string& name : c.externalPorts) {
        ke::Port* port = component->lookupPort(name);
        ASSERT_NE(nullptr, port) << name;
        EXPECT_EQ(name, port->getName());
        EXPECT_EQ(component, port->getParent()) << name;
    }
    delete base;
    factory->release();
}

void expectBuildingAndDestroyingIsQuiet(const std::vector<FactoryCase>& cases)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const FactoryCase& c : cases) {
        ke::ComponentFactory* factory = c.getFactory();
        factory->getInstanceInfoCount();
        delete factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
        factory->release();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const std::string& text : {out, err}) {
        EXPECT_EQ(std::string::npos, text.find("*** Call to undefined behaviour:")) << text;
        EXPECT_EQ(std::string::npos, text.find("findPort() failed")) << text;
    }
}
