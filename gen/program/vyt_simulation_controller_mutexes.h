#pragma once

#include "host/critical_section.h"

// The simulation controller's two locks, shared by every module of the
// process under the registry key "struct simulation_controller_mutexes".
// The two are never held together.
struct simulation_controller_mutexes {
    simulation_controller_mutexes()
    {
        newCriticalSection(&callbacks);
        newCriticalSection(&status);
    }
    CriticalSectionHolder callbacks; // the listener list
    CriticalSectionHolder status;    // the state and pending run
};

// This module's handle on it (looked up or created on first use).
simulation_controller_mutexes* simulationControllerMutexes();
