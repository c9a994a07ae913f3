/*
 * Keeps the pair in a function-local static built on first use; callers share it by reference, so
 * a reset reaches them all.
 */
#include "components/visualisation/dashboard_hooks.h"

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/dashboard_host_clock.h"

DashboardHooks& dashboardHooks()
{
    static DashboardHooks hooks{&systemDashboardHostClock(), &createVisualisation};
    return hooks;
}

void resetDashboardHooks() { dashboardHooks() = DashboardHooks{&systemDashboardHostClock(), &createVisualisation}; }
