#include "framework/params_logger.h"

#include "host/env_vars.h"
#include "host/named_file_open.h"
#include "host/own_text.h"
#include "host/text_utils.h"

#include <iostream>
#include <sstream>
#include <string>

namespace ke {

namespace {

void printLog(std::ostream& os, const GlobalData::ParameterLog& log)
{
    const std::string stars(54, '*');
    for (const GlobalData::ParameterLog::value_type& instance : log) {
        os << '#' << stars << '\n' << "# " << instance.first << '\n' << '#' << stars << '\n';
        for (const GlobalData::ParameterValues::value_type& parameter : instance.second)
            os << parameter.first << ": " << parameter.second << '\n';
    }
    os.flush();
}

void reportUnopenable(const std::string& name, const std::string& reason)
{
    // One whole line, the name echoed: the next message starts on a line of
    // its own, and a name cannot forge one.
    zv::putOwnText(std::cerr, "ParamsLogger: Unable to open file '" + zv::echoText(name) + "': " + reason + "\n");
}

} // namespace

std::string ParamsLogger::fileName()
{
    if (!ZMEnvironmentVariables::is_env_present_guarded("ZOLVAR_LOGPARAMS_FILE"))
        return std::string();
    try {
        return ZMEnvironmentVariables::get_env("ZOLVAR_LOGPARAMS_FILE");
    } catch (...) {
        return std::string();
    }
}

ParamsLogger::ParamsLogger(const GlobalData::ParameterLog& log)
{
    if (!GlobalData::isLoggingEnabled())
        return;
    const std::string name = fileName();
    // Built before the file is opened, which empties it: the log is in hand
    // from right after that, so a second end signal finds a file being
    // written, never one emptied and not yet in hand.
    std::ostringstream text;
    printLog(text, log);
    const std::string written = text.str();
    // Opened before anything is written, so that a bad name falls back to
    // standard output; the check's open is the one written through, so a
    // FIFO's reader gets the whole log.
    std::FILE* file = nullptr;
    if (!name.empty()) {
        std::string reason;
        file = zv::openNamedStream(name, "wb", reason);
        if (file == nullptr)
            reportUnopenable(name, reason);
    }
    if (file == nullptr) {
        // In pieces: a slow terminal's reader is seen taking it.
        zv::putOwnText(std::cout, written);
        return;
    }
    // Written after the simulation, in hand: a FIFO's stalled reader holds
    // it only until a second end signal.
    std::string reason;
    if (!zv::writeAndCloseNamedStream(file, written.data(), written.size(), name, reason)) {
        zv::putOwnText(std::cerr,
                       "ParamsLogger: Unable to write file '" + zv::echoText(name) + "': " + reason + "\n");
        written_ = false;
    }
}

} // namespace ke
