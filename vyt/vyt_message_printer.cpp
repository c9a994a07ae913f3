/*
 * Gives a message its severity prefix and line end, counts errors with the layer, and writes it to
 * standard output under one lock.
 */
#include "vyt/vyt_message_printer.h"

#include "host/own_text.h"
#include "vyt/vyt_layer.h"

#include <iostream>
#include <mutex>

namespace vyt {

namespace {

const char* prefix_of(int severity)
{
    switch (severity) {
    case -2: return "FATAL ERROR: ";
    case -1: return "ERROR: ";
    case 0: return "WARNING: ";
    case 1: return "INFO: ";
    case 2: return "DEBUG: ";
    default: return "";
    }
}

// Debugger threads may report through the simulation engine too.
std::mutex g_output_mutex;

} // namespace

void vyt_print_message(const std::string& text, int severity)
{
    if (severity == -1 || severity == -2)
        vyt_layer::count_error();
    // Prefix, text and line end are joined before printing, so that they go out under a single
    // lock and no other thread's message splits them.
    std::string line = prefix_of(severity) + text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    vyt_print_text(line);
}

void vyt_print_text(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_output_mutex);
    zv::putOwnText(std::cout, text);
}

} // namespace vyt
