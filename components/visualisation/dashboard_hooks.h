#pragma once
// Where the dashboard takes its host clock and its display back end from:
// one process-wide pair, the system clock and the SDL2 back end unless a
// test installs its own before the dashboard is created.

class DashboardHostClock;
class Visualisation;

// Answers a new back end; the caller owns it.
typedef Visualisation* (*VisualisationCreator)(const char* replacement, const char* titleTemplate);

struct DashboardHooks {
    DashboardHostClock* clock;
    VisualisationCreator createVisualisation;
};

DashboardHooks& dashboardHooks();
// Back to the system clock and the SDL2 back end.
void resetDashboardHooks();
