#pragma once

#include "host/critical_section.h"

#include <string>

// Scoped lock on a heap critical section. The label names the locking
// operation (for example "ZMEnvironmentVariables::get_env"); it only labels
// the call and is not kept.
class NamedCriticalSectionLock {
public:
    NamedCriticalSectionLock(CriticalSectionHolder* holder, const std::string& label);
    ~NamedCriticalSectionLock();

    NamedCriticalSectionLock(const NamedCriticalSectionLock&) = delete;
    NamedCriticalSectionLock& operator=(const NamedCriticalSectionLock&) = delete;

private:
    std::string label_; // stays empty: nothing reads the label
    CriticalSectionHolder* holder_;
};
