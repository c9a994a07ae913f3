#pragma once

// Heap critical sections behind a pointer-sized holder, so that objects shared
// between the modules of a process (by address) can carry their own lock.
// The sections are recursive: the owning thread may enter again and must
// leave as often.

struct CriticalSectionHolder {
    void* section = nullptr; // the heap critical section, null before creation
};

// Allocates and initialises a critical section into `holder`; answers `holder`.
CriticalSectionHolder* newCriticalSection(CriticalSectionHolder* holder);
// Destroys the section and frees its storage; the holder becomes empty.
void deleteCriticalSection(CriticalSectionHolder* holder);
// Enters the section, waiting as long as needed.
void lockCriticalSection(CriticalSectionHolder* holder);
// Leaves the section.
void unlockCriticalSection(CriticalSectionHolder* holder);
// Tries to enter without waiting. Answers true when the section was busy and
// was NOT entered, false when it was entered.
bool tryLockCriticalSection(CriticalSectionHolder* holder);
