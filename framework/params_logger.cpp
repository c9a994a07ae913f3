#include "framework/params_logger.h"

#include "host/env_vars.h"

#include <cstdio>
#include <fstream>
#include <iostream>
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

void reportUnopenable(const std::string& name)
{
    std::fprintf(stderr, "ParamsLogger: Unable to open file '%s'", name.c_str());
    std::fflush(stderr);
}

} // namespace

ParamsLogger::ParamsLogger(const GlobalData::ParameterLog& log)
{
    if (!GlobalData::isLoggingEnabled())
        return;
    std::string name;
    if (ZMEnvironmentVariables::is_env_present_guarded("ZOLVAR_LOGPARAMS_FILE")) {
        try {
            name = ZMEnvironmentVariables::get_env("ZOLVAR_LOGPARAMS_FILE");
        } catch (...) {
            name.clear();
        }
    }
    if (!name.empty()) {
        // Opened once to check it, so that a bad name falls back to
        // standard output before anything is written.
        std::ofstream probe(name, std::ios::out | std::ios::trunc);
        if (!probe) {
            reportUnopenable(name);
            name.clear();
        }
    }
    if (name.empty()) {
        printLog(std::cout, log);
        return;
    }
    std::ofstream file(name, std::ios::out | std::ios::trunc);
    if (!file) {
        reportUnopenable(name);
        return;
    }
    printLog(file, log);
}

} // namespace ke
