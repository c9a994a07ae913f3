#pragma once
// One recorded input event of the dashboard. The event recorder and the
// display component own its content; the protocols only pass pointers to it.

struct VisEvent {
};
