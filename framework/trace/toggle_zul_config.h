#pragma once
// The toggle profiles of one UART: a JSON text (one profile object or an
// array of them) read at reset, then every complete output line matched
// against each profile's start or stop token, switching the profile's
// trace units on and off. Problems in the text become warning and error
// texts for the owner to report; nothing here stops the simulation.

#include <memory>
#include <string>
#include <utility>

namespace ke {
class ComponentRegistry;
}

namespace ToggleInterface {

class ToggleZULConfig {
public:
    ToggleZULConfig();
    ~ToggleZULConfig();
    ToggleZULConfig(const ToggleZULConfig&) = delete;
    ToggleZULConfig& operator=(const ToggleZULConfig&) = delete;

    // Replaces the profiles by those of `json`, units looked up in the
    // registry (null: none found); then profiles with a start token switch
    // their units off. Answers (warnings, errors). Matching stays off only
    // when errors left no profile.
    std::pair<std::string, std::string> configure(const std::string& json, ke::ComponentRegistry* registry);
    // One complete output line (never empty, no control character but tab).
    void matchLine(const std::string& line);
    bool matchingEnabled() const { return matchingEnabled_; }

    static std::string helpText();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    bool matchingEnabled_ = false;
};

} // namespace ToggleInterface
