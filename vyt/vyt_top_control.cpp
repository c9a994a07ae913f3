#include "vyt/vyt_top_control.h"

#include "framework/component_base.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_message_printer.h"

#include <systemc>

namespace vyt {

vyt_top_control::vyt_top_control(ke::ComponentBase& top) : top_control_(top.findPort("$control"))
{
    port_.message.bind<&vyt_top_control::on_message>(this);
    port_.quit.bind<&vyt_top_control::on_quit>(this);
    port_.callSimEngine.bind<&vyt_top_control::on_call_sim_engine>(this);
    port_.connect(*top_control_);
}

vyt_top_control::~vyt_top_control()
{
    port_.disconnect(*top_control_);
}

void vyt_top_control::on_message(const std::string& text, int severity)
{
    vyt_print_message(text, severity);
    if (severity != -2)
        return;
    // Before sc_start there is no simulation to stop yet; it must not begin.
    if (sc_core::sc_get_status() == sc_core::SC_ELABORATION)
        stop_before_start_ = true;
    else
        vyt_layer::shutdown();
}

void vyt_top_control::on_quit()
{
    if (sc_core::sc_get_status() == sc_core::SC_ELABORATION)
        stop_before_start_ = true;
    else
        vyt_layer::shutdown();
}

std::string vyt_top_control::on_call_sim_engine(const std::string&)
{
    return std::string();
}

} // namespace vyt
