#pragma once
// Reading a component's two MT-domain properties: "mtdomains_tool_config"
// (the tools that would split the component into threads) and "mtdomains"
// (its domains). Both are lists of call expressions and may refer to the
// component's parameters ($name, ${name}).

#include <map>
#include <string>

namespace ke {

class Params;
struct MTDomainConfig;

// Fills `config` from the properties (an absent property is skipped, an
// empty one is read as an empty list) and answers the problems found as
// one report: `reportPrefix` (the component's hierarchical name and ": ")
// followed by every problem with its text and "^--- HERE" pointers. The
// report is empty, and config.error false, when there was none.
std::string readMTDomainConfig(const std::map<std::string, std::string>& properties, const Params& parameters,
                               const std::string& reportPrefix, MTDomainConfig& config);

} // namespace ke
