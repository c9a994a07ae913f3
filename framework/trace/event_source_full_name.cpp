#include "framework/debug/tuvo_base.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"

namespace ke {

std::string EventSourceBase::getFullName() const
{
    std::string component = "<UNKNOWN COMPONENT>";
    if (owner_) {
        uint32_t revision = 0;
        eslapi::CAInterface* found = owner_->ObtainInterface(eslapi::TUVO::IFNAME(), 0, &revision);
        // Other objects may answer the name; only a TUVOBase has an instance name.
        const TUVOBase* debug = dynamic_cast<const TUVOBase*>(found);
        const char* typeName = nullptr;
        if (debug && !debug->getInstanceName().empty())
            component = debug->getInstanceName();
        else if ((typeName = owner_->getComponentTypeName()) && *typeName)
            component = std::string("<UNKNOWN ") + typeName + ">";
    }
    return component + "." + (name_.empty() ? std::string("<UNNAMED TRACE>") : name_);
}

} // namespace ke
