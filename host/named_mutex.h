#pragma once

#include <string>

// A mutex shared by every process of the user under a name: a robust,
// process-shared mutex in a small named shared-memory segment. A holder that
// dies does not block the others: the next one gets the mutex and learns
// that its previous owner died.
struct NamedMutex;

// Creates or opens the mutex and waits for it without time limit.
// `ownerDied` (may be null) tells whether the previous holder died holding it.
NamedMutex* acquireNamedMutex(const std::string& name, bool* ownerDied);
// Releases and closes it.
void releaseNamedMutex(NamedMutex* mutex);
// Removes the name (holders keep working); for tests that clean up.
void removeNamedMutex(const std::string& name);
// Whether a thread of any process waits for the mutex now; false when there
// is none of that name. For tests that must know a waiter is queued.
bool namedMutexIsAwaited(const std::string& name);
