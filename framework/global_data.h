#pragma once
// The framework's process-wide data: the parameter log, which records for
// every component instance the framework instantiates the parameter values
// it was given, while ZOLVAR_LOGPARAMS is on. One object per process
// (process singleton "GlobalData"), so every module records into the same
// log. The log takes no lock: it is written on the thread that builds the
// component tree.

#include <cstdint>
#include <map>
#include <string>

namespace ke {

class Params;

class GlobalData {
public:
    // Parameter name -> value text; a text may hold a history of values
    // separated by " -> ".
    typedef std::map<std::string, std::string> ParameterValues;
    // Component instance name -> its parameters.
    typedef std::map<std::string, ParameterValues> ParameterLog;

    GlobalData();
    ~GlobalData();

    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    // The process's object, created on first use and released at exit.
    static GlobalData& instance();

    // True when ZOLVAR_LOGPARAMS is present and neither empty nor "0";
    // read on every call.
    static bool isLoggingEnabled();

    // Records every parameter of the map, in the map's order, when logging
    // is on.
    void logParameters(const std::string& instanceName, const Params& params);
    // Records one value when logging is on: a new parameter takes the value,
    // a known one appends " -> " and the value (an empty stored text becomes
    // the value; an empty value changes nothing).
    void logParameter(const std::string& instanceName, const std::string& name, const std::string& value);

    const ParameterLog& parameterLog() const { return *log_; }

private:
    uint32_t reserved1_;
    uint32_t reserved2_;
    ParameterLog* log_; // owned; kept by pointer so the object fits its registry slot
};

} // namespace ke
