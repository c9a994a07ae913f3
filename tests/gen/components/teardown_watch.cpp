#include "teardown_watch.h"

#include "framework/connector_base.h"
#include "framework/invoke_base.h"

#include <stdexcept>

void PortWatch::watchElement(const std::string& tag, ke::Port& port)
{
    auto* invoker = dynamic_cast<ke::InvokeBase*>(port.getBehaviourConnector(0));
    if (invoker == nullptr)
        throw std::logic_error("no invoker on " + tag);
    notes_.emplace_back(new DepartureNote(journal, tag));
    invoker->setInterceptor(notes_.back().get());
    tags.push_back(tag);
}
