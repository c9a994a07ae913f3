#pragma once
// Where the firewall's parts send their messages: the firewall binds its
// ke::Component::message (text with its own line end, severity as there);
// tests bind a recorder.

#include <functional>
#include <string>

namespace Firewall_ns {

typedef std::function<void(const std::string& text, int severity)> MessageSink;

} // namespace Firewall_ns
