#pragma once
// Components of one group as test data for the checks each group's tests
// make through the factories: type name, accessor and the external port
// names they publish; and those checks, one component or all at a time.

#include <string>
#include <vector>

namespace ke {
class ComponentFactory;
}

struct FactoryCase {
    const char* typeName;
    ke::ComponentFactory* (*getFactory)();
    std::vector<std::string> externalPorts; // sorted
};

// A case with its port names sorted.
FactoryCase factoryCase(const char* typeName, ke::ComponentFactory* (*getFactory)(), std::vector<std::string> ports);

// Each call of the accessor gives a factory of its own, described once (a
// second query answers from the same list); releasing one leaves the other
// usable.
void expectOwnFactoryDescribedOnce(const FactoryCase& c);
// The component publishes exactly its external ports (apart from the base's
// own), each named and parented.
void expectExactlyItsExternalPorts(const FactoryCase& c);
// Describing, building and destroying every one of `cases` prints no call
// to undefined behaviour and no failed port lookup.
void expectBuildingAndDestroyingIsQuiet(const std::vector<FactoryCase>& cases);
