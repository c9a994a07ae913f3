// How a component gets its Nerio instance: named "component." + the
// component's hierarchical name, with registration errors raised. The
// framework holds the instance through a destroy function, so it needs no
// Nerio header; these two are what a component hands it.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

class NerioConnectionInterface;
class NerioInstance;

// A registration failure raises NerioErrorExceptionString. A null
// connection gives an unconnected instance.
NerioInstance* createComponentNerioInstance(NerioConnectionInterface* connection,
                                            const std::string& hierarchicalName);
void destroyNerioInstance(NerioInstance* instance);

} // namespace r0main
} // namespace nerio
