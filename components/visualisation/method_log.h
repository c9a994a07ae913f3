#pragma once
// Entry and exit lines of a method for the dashboard's most detailed
// diagnostics, indented by one process-wide depth (not synchronised: the
// dashboard runs on the simulation thread only).

#include <string>

class MethodLog {
public:
    // Prints the entry line, then indents by 4.
    explicit MethodLog(const char* method);
    // Unindents by 4, then prints the exit line.
    ~MethodLog();
    MethodLog(const MethodLog&) = delete;
    MethodLog& operator=(const MethodLog&) = delete;

    static int indentation();

private:
    std::string method_;
};
