#pragma once
// The MT-domain configuration of one component instance, as read from its
// "mtdomains_tool_config" property: the tools (call expressions) with their
// arguments, and whether reading the property failed.

#include <cstddef>
#include <string>
#include <vector>

namespace ke {

struct MTDomainConfig {
    struct Argument {
        std::string text;
        size_t position = 0;  // begin index in the substituted text
    };
    struct Tool {
        std::string name;
        size_t position = 0;  // begin index of the name in the substituted text
        std::vector<Argument> arguments;
    };

    // The property as written, and after parameter substitution.
    std::string toolConfiguration;
    std::string substitutedToolConfiguration;
    std::vector<Tool> tools;
    // Set when any problem was reported while reading the properties.
    bool error = false;
};

} // namespace ke
