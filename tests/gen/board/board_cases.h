#pragma once
// The thirteen board components as test data: accessor, type name and the
// external port names they publish.

#include <string>
#include <vector>

namespace ke {
class ComponentFactory;
}

struct BoardCase {
    const char* typeName;
    ke::ComponentFactory* (*getFactory)();
    std::vector<std::string> externalPorts; // sorted
};

const std::vector<BoardCase>& boardCases();
