#pragma once

#include "host/critical_section.h"

// The process-wide lock around the C run time's environment, shared by every
// module of the process under the registry key "class EnvMutex".
struct EnvMutex {
    EnvMutex() { newCriticalSection(&section); }
    CriticalSectionHolder section;
};

// This module's handle on it (looked up or created on first use).
EnvMutex* envMutex();
