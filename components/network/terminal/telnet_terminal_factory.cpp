#include "components/network/terminal/telnet_terminal_factory.h"

#include "components/network/terminal/telnet_terminal.h"
#include "framework/debug/product_version.h"
#include "framework/static_description.h"

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

const eslapi::TUVOParameterInfo_t parameters[] = {
    {1, "mode", Text, "Terminal initialisation mode", 0, 0, 0, 0, "telnet"},
    {2, "start_telnet", Bool, "Start telnet if nothing connected", 0, 0, 1, 1, ""},
    // Read as 32 bits; the port search starts at their low 16 bits, so 70000
    // starts it at 4464.
    {3, "start_port", Int, "Telnet TCP Port Number", 0, 0, 4294967295LL, 5000, ""},
    // quiet and terminal_command keep the stored maximum of 4294967295.
    {4, "quiet", Bool, "Avoid output on stdout/stderr", 0, 0, 4294967295LL, 0, ""},
    {5, "terminal_command", Text,
     "Commandline to launch a terminal application and connect to the opened TCP port. Keywords %port and %title will "
     "be replaced with the opened port number and component name respectively. An empty string (default behaviour) "
     "will launch xterm (Linux) or telnet.exe (Windows)",
     0, 0, 4294967295LL, 0, ""},
    // The UART's in-band commands reach whoever reaches the port: the
    // listener binds to the loopback address unless told otherwise.
    {6, "listen_address", Text, "Host address the TCP listener binds to (0.0.0.0: every interface)", 0, 0, 0, 0,
     "127.0.0.1"},
};

const ke::StaticDescription described({"TelnetTerminal", ke::productVersionText(), "Telnet terminal interface",
                                       "Target"},
                                      parameters);

} // namespace

const ke::StaticDescription& TelnetTerminal_Factory::description() { return described; }

TelnetTerminal_Factory::TelnetTerminal_Factory() { described.publish(*this); }

ke::ComponentFactory* TelnetTerminal_Factory::create() { return new TelnetTerminal_Factory(); }

ke::ComponentBase* TelnetTerminal_Factory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                       const ke::Params& params)
{
    return new TelnetTerminal(name, context, params);
}
