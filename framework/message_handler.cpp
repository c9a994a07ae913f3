#include "framework/message_handler.h"

#include "framework/behaviour_call.h"
#include "framework/call_set.h"
#include "framework/connector_base.h"
#include "host/own_text.h"

#include <atomic>
#include <iostream>

namespace ke {

namespace {

std::atomic<uint64_t> printedErrors{0};

const char* messagePrefix(int severity)
{
    switch (severity) {
    case -2:
        return "FATAL ERROR: ";
    case -1:
        return "ERROR: ";
    case 0:
        return "WARNING: ";
    case 1:
        return "INFO: ";
    case 2:
        return "DEBUG: ";
    default:
        return "";
    }
}

} // namespace

void passMessageOn(void*, const std::string&, int) {}

bool hasMessageHandler(ConnectorBase& connector)
{
    if (connector.isUnbound())
        return false;
    const CallSet* active = connector.getActiveBehaviourList();
    if (active == nullptr || active->empty())
        return !connector.getDefaultBindings().empty();
    if (!active->callIdCalls.empty())
        return true;
    const GenericFunction passOn = reinterpret_cast<GenericFunction>(&passMessageOn);
    for (const BehaviourCall& call : active->normalCalls)
        if (call.function != passOn)
            return true;
    return false;
}

void printMessage(const std::string& text, int severity)
{
    if (severity == -1 || severity == -2)
        countPrintedError();
    zv::putOwnText(std::cout, messagePrefix(severity) + text + "\n");
}

void countPrintedError() { ++printedErrors; }

uint64_t printedErrorCount() { return printedErrors; }

void forgetPrintedErrors() { printedErrors = 0; }

} // namespace ke
