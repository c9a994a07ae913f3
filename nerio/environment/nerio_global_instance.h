// Instance 0 of the in-process environment: the instance registry, and
// the publisher of NERIO_INSTANCE_REGISTRY_CHANGED (fields "EVENT":
// "added" or "removed", "INST_ID") and NERIO_SHUTDOWN_LEAVE.
#pragma once

#include "nerio/environment/nerio_environment_instance.h"

namespace nerio {
namespace r0main {

class NerioGlobalInstance : public NerioEnvironmentInstance {
public:
    static constexpr const char* kName = "framework.GlobalInstance";

    explicit NerioGlobalInstance(NerioInProcessEnvironment& environment);

    void publishRegistryChanged(const char* event, uint64_t instId);
    void publishShutdownLeave();

private:
    void instanceRegistry_registerInstance(NerioReceivedRequest& request);
    void instanceRegistry_unregisterInstance(NerioReceivedRequest& request);
    void instanceRegistry_getList(NerioReceivedRequest& request);

    NerioEventEmitter& registryChanged;
    NerioEventEmitter& shutdownLeave;
};

} // namespace r0main
} // namespace nerio
