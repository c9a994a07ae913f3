#pragma once
// Whether ports are linked, behaviour by behaviour.

#include "framework/port.h"

// True when a behaviour of `a` is linked with the same-named one of `b`;
// `all` asks for every behaviour of `a`.
bool portsLinked(ke::Port& a, ke::Port& b, bool all = false);
// True when any behaviour of `port` is linked with anything.
bool portHasLinks(ke::Port& port);
