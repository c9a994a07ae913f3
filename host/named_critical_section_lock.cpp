#include "host/named_critical_section_lock.h"

NamedCriticalSectionLock::NamedCriticalSectionLock(CriticalSectionHolder* holder,
                                                   const std::string& /*label*/)
    : holder_(holder)
{
    lockCriticalSection(holder_);
}

NamedCriticalSectionLock::~NamedCriticalSectionLock()
{
    unlockCriticalSection(holder_);
}
