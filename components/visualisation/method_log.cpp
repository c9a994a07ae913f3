/*
 * Prints a method's entry and exit lines, with nested calls indented through a shared depth.
 */
#include "components/visualisation/method_log.h"

#include <cstdio>

namespace {

int depth = 0;

void printLine(const char* mark, const std::string& method)
{
    // An empty string padded to a width of depth makes the indent.
    std::printf("%*s%s%s()\n", depth, "", mark, method.c_str());
}

} // namespace

MethodLog::MethodLog(const char* method) : method_(method)
{
    printLine("==Method entry== ", method_);
    depth += 4;
}

MethodLog::~MethodLog()
{
    depth -= 4;
    printLine("==Method exit==  ", method_);
}

int MethodLog::indentation() { return depth; }
