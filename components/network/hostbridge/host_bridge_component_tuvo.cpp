/*
 * Shows a debugger the bound port forwards as a read-only text register. The text is not stored
 * here: a register read calls readString, which asks the component for it anew.
 */
#include "components/network/hostbridge/host_bridge_component_tuvo.h"

#include <cstring>

#include "components/network/hostbridge/host_bridge_component.h"

HostBridgeComponentTUVO::HostBridgeComponentTUVO(HostBridgeComponent& component, ke::SimulationContext* context)
    : zv::TUVOInterface("HostBridge", context), component_(component)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "HostBridge");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, "unreleased");
}

HostBridgeComponentTUVO::~HostBridgeComponentTUVO() = default;

void HostBridgeComponentTUVO::declareRegisters()
{
    // The empty write delegate leaves the group without a write handler.
    beginRegisterGroup("Default", readDelegate<HostBridgeComponentTUVO, &HostBridgeComponentTUVO::readString>(this),
                       WriteDelegate(), 0);
    addStringRegister("actualUserNetPorts", 0, 0, "Listening ports exposed in user-mode networking.", 0, 0);
}

int HostBridgeComponentTUVO::readString(uint32_t, void* value, bool)
{
    const std::string text = component_.actualPortsText();
    // A text of 300 characters is cut to 255 and the zero goes to index 255, so the caller's
    // buffer needs up to 256 bytes.
    const size_t length = text.size() < 255 ? text.size() : 255;
    char* out = static_cast<char*>(value);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return 0;
}
