#include "nerio/instance/nerio_component_instance.h"

#include "nerio/instance/nerio_instance.h"

namespace nerio {
namespace r0main {

NerioInstance* createComponentNerioInstance(NerioConnectionInterface* connection, const std::string& hierarchicalName)
{
    return new NerioInstance(connection, "component." + hierarchicalName, NerioInstance::kRaiseErrors);
}

void destroyNerioInstance(NerioInstance* instance) { delete instance; }

} // namespace r0main
} // namespace nerio
