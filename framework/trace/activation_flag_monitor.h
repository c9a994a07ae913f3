#pragma once
// A flag whose value is derived from a set of other flags: true while at
// least one watched flag has the value that its entry expects. Its own
// observers are told only when that changes. A monitor can itself be
// watched by another monitor.

#include "framework/trace/activation_flag.h"
#include "framework/trace/activation_flag_observer.h"
#include "framework/trace/linked_list_node.h"

#include <cstdint>

class ActivationFlagMonitor : public ActivationFlag {
public:
    class MonitorEntry : public ActivationFlagObserver, public LinkedListNode<MonitorEntry> {
    public:
        MonitorEntry(ActivationFlagMonitor* monitor, ActivationFlag* flag, bool expected);
        // Stops watching (and uncounts its match) without updating the
        // monitor; the operation that deletes the entry updates it.
        ~MonitorEntry() override;

        void flagChanged(bool value) override;
        void flagDestroyed() override;

        ActivationFlag* getFlag() const { return flag; }
        bool getExpected() const { return expected; }

    private:
        ActivationFlagMonitor* monitor;
        ActivationFlag* flag;
        bool expected;
    };

    // A null flag gives a monitor without entries.
    ActivationFlagMonitor(ActivationFlag* flag, bool expected);
    ActivationFlagMonitor(const ActivationFlagMonitor& other);
    ActivationFlagMonitor& operator=(const ActivationFlagMonitor& other);
    ~ActivationFlagMonitor() override;

    // Null (and nothing done) for a null flag.
    MonitorEntry* addFlag(ActivationFlag* flag, bool expected);
    // Deletes every entry that watches the flag.
    void removeFlag(ActivationFlag* flag);
    void removeEntry(MonitorEntry* entry);
    void clear();
    void update() { set(matchCount != 0); }

    int32_t getMatchCount() const { return matchCount; }
    // Entries, newest first; the sentinel ends the walk.
    MonitorEntry* firstEntry() const { return entries->next(); }
    const MonitorEntry* endEntry() const { return entries; }

private:
    friend class MonitorEntry;

    MonitorEntry* createEntry(ActivationFlag* flag, bool expected);
    void copyEntries(const ActivationFlagMonitor& other);
    void deleteEntries();

    int32_t matchCount = 0;
    MonitorEntry* entries;
};
