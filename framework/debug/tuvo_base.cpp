#include "framework/debug/tuvo_base.h"

#include "framework/component_base.h"
#include "framework/debug/stuvo.h"
#include "framework/debug/tuvo_auxiliary_parameter_table.h"
#include "framework/port.h"
#include "framework/tuvo_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

namespace ke {

namespace {

const char* const execModes[] = {"Stop", "Run", "Bpt", "Error", "HighLevelStep", "ResetDone"};
const char* const resetLevels[] = {"Hard reset"};

// The revision a debug object offers of the two trace interfaces, for the
// message a too new trace plug-in gets.
struct TraceInterfaceRevision {
    const char* name;
    uint32_t available;
};
const TraceInterfaceRevision traceInterfaces[] = {
    {"SystemTraceInterface1", 0},
    {"ComponentTraceInterface1", 2},
};

// At most 1023 characters, as every error text of the debug object.
std::string cutErrorText(const char* text)
{
    return std::string(text, strnlen(text, 1023));
}

} // namespace

TUVOBase::TUVOBase(const std::string& name, ComponentBase* portHost)
    : instanceName(name),
      interfaceRegistry(name, true)
{
    setUp(portHost);
}

void TUVOBase::setUp(ComponentBase* portHost)
{
    callbackObj.setOwner(this);
    memorySpaceCountSet = false;
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "TUVO");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, "1.0");
    resetLevelNames.assign(std::begin(resetLevels), std::end(resetLevels));
    targetFeatures.resetLevelCount = static_cast<uint32_t>(resetLevelNames.size());
    execModeNames.assign(std::begin(execModes), std::end(execModes));
    targetFeatures.execModeCount = static_cast<uint32_t>(execModeNames.size());

    // Through the virtual operations, so that an adaptor's overrides run.
    execControl.callbackModeChangeRun.bind<&TUVOBase::callbackModeChangeRun>(this);
    execControl.callbackModeChangeStop.bind<&TUVOBase::callbackModeChangeStop>(this);
    execControl.callbackReset.bind<&TUVOBase::callbackReset>(this);
    execControl.callbackKillInterface.bind<&TUVOBase::callbackKillInterface>(this);
    execControl.callbackMessage.bind<&TUVOBase::callbackMessage>(this);
    tuvoProtocol.simShutdown.bind<&TUVOBase::simShutdown>(this);
    tuvoProtocol.tuvoRefresh.bind<&TUVOBase::tuvoRefresh>(this);

    connectExecutionPorts(portHost);

    stuvo.reset(new STUVO(this));
    componentTrace.setParent(this);

    interfaceRegistry.RegisterInterface("eslapi.CAInterface", 0, this);
    interfaceRegistry.RegisterInterface(IFNAME(), IFREVISION(), this);
    interfaceRegistry.RegisterInterface(ComponentTrace::IFNAME(), ComponentTrace::IFREVISION(), &componentTrace);
    interfaceRegistry.RegisterInterface("ke.ComponentTrace", 0, &componentTrace);
    interfaceRegistry.RegisterInterface(STUVO::IFNAME(), STUVO::IFREVISION(), stuvo.get());
}

void TUVOBase::connectExecutionPorts(ComponentBase* portHost)
{
    // A host without these ports answers one without behaviours: the
    // protocols stay unbound and nothing is ever handed over.
    if (portHost != nullptr) {
        execControl.connect(*portHost->findPort("tuvoExec"));
        simExecControl.connect(*portHost->findPort("simExec"));
    }
}

TUVOBase::~TUVOBase()
{
    // The view first: it must never outlive what it shows.
    stuvo.reset();
}

void TUVOBase::adoptParameterTable(std::unique_ptr<TUVOAuxiliaryParameterTable> table)
{
    parameterTable = std::move(table);
}

// ---- lookup, features, errors ----

eslapi::CAInterface* TUVOBase::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    if (ifName == nullptr)
        return nullptr;
    if (eslapi::CAInterface* found = interfaceRegistry.ObtainInterface(ifName, minRev, actualRev))
        return found;
    for (const TraceInterfaceRevision& trace : traceInterfaces) {
        if (std::strcmp(ifName, trace.name) == 0 && minRev > trace.available) {
            std::fprintf(stderr,
                         "Error: Newer revision '%u' of interface '%s' requested than available (%u).\n"
                         "You need a newer release of the model to work with this trace plugin.\n",
                         static_cast<unsigned>(minRev), trace.name, static_cast<unsigned>(trace.available));
        }
    }
    return nullptr;
}

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features)
{
    if (registerMapStale && !registerMapBuilt)
        mergeSubInterfaces();
    if (features == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    prepareQuery();
    *features = targetFeatures;
    if (userImplementation.TUVOModifyTargetFeatures.isUnbound())
        return eslapi::TUVO_STATUS_OK;
    try {
        return userImplementation.TUVOModifyTargetFeatures(features);
    } catch (const std::exception& e) {
        lastError = cutErrorText(e.what());
    } catch (...) {
        lastError = "Unknown exception occurred.";
    }
    return eslapi::TUVO_STATUS_GENERAL_ERROR;
}

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer)
{
    if (actualLength == nullptr || buffer == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    // A text that fills the buffer is not terminated.
    std::strncpy(buffer, lastError.c_str(), bufferSize);
    *actualLength = static_cast<uint32_t>(std::min<std::size_t>(bufferSize, lastError.size()));
    lastError.clear();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info)
{
    if (info == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (execControl.getTargetInfo.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    return execControl.getTargetInfo(this, info);
}

void TUVOBase::reportError(const char* format, ...)
{
    const std::string prefixed = std::string("Error in TUVO: ") + format;
    char text[1024];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, prefixed.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    lastError = text;
}

void TUVOBase::reportWarning(const char* format, ...)
{
    const std::string prefixed = std::string("Warning: ") + format;
    char text[1024];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, prefixed.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    callbackObj.message(text);
}

eslapi::TUVOReturn_t TUVOBase::AccessFuncResultToTuvoStatus(int32_t result)
{
    if (result >= 0 && result <= static_cast<int32_t>(eslapi::TUVO_STATUS_LAST))
        return static_cast<eslapi::TUVOReturn_t>(result);
    std::fprintf(stderr, "TUVOBase::AccessFuncResultToTuvoStatus(): unknown AccessFuncResult value '%d'\n",
                 static_cast<int>(result));
    return eslapi::TUVO_STATUS_GENERAL_ERROR;
}

// ---- callbacks ----

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceAddCallback(eslapi::TUVOCallbackObj* callback, const bool* enableFlags)
{
    return callbackObj.addListener(callback, enableFlags);
}

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceRemoveCallback(eslapi::TUVOCallbackObj* callback)
{
    return callbackObj.removeListener(callback);
}

// ---- queries ----

void TUVOBase::prepareQuery()
{
    if (registerMapStale && !registerMapBuilt)
        mergeSubInterfaces();
    pcRegisterIndex = 0xFFFFFFFF;
    if (!memorySpaceCountSet) {
        memorySpaceCountSet = true;
        targetFeatures.memorySpaceCount = static_cast<uint32_t>(memorySpaces.size());
    }
}

bool TUVOBase::proxyingOK()
{
    return !execControl.getProxyingOK.isUnbound() && execControl.getProxyingOK();
}

bool TUVOBase::isSimulationRunning()
{
    return !execControl.getExecMode.isUnbound() && execControl.getExecMode() == 1;
}

} // namespace ke
