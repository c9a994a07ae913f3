#include "framework/trace/activation_flag_monitor.h"

ActivationFlagMonitor::MonitorEntry::MonitorEntry(ActivationFlagMonitor* monitor, ActivationFlag* flag,
                                                  bool expected)
    : monitor(monitor), flag(flag), expected(expected)
{
}

ActivationFlagMonitor::MonitorEntry::~MonitorEntry()
{
    if (flag) {
        flag->removeObserver(this);
        if (flag->get() == expected && monitor)
            --monitor->matchCount;
    }
    unlink();
}

void ActivationFlagMonitor::MonitorEntry::flagChanged(bool value)
{
    // A flag reports only real changes, so the count stays exact.
    if (value == expected)
        ++monitor->matchCount;
    else
        --monitor->matchCount;
    monitor->update();
}

void ActivationFlagMonitor::MonitorEntry::flagDestroyed()
{
    ActivationFlagMonitor* owner = monitor;
    if (flag->get() == expected)
        --owner->matchCount;
    flag = nullptr;
    delete this;
    owner->update();
}

ActivationFlagMonitor::ActivationFlagMonitor(ActivationFlag* flag, bool expected)
    : ActivationFlag(false), entries(new MonitorEntry(nullptr, nullptr, false))
{
    addFlag(flag, expected);
}

ActivationFlagMonitor::ActivationFlagMonitor(const ActivationFlagMonitor& other)
    : ActivationFlag(false), entries(new MonitorEntry(nullptr, nullptr, false))
{
    copyEntries(other);
    update();
}

ActivationFlagMonitor& ActivationFlagMonitor::operator=(const ActivationFlagMonitor& other)
{
    if (this != &other) {
        deleteEntries();
        copyEntries(other);
        update();
    }
    return *this;
}

ActivationFlagMonitor::~ActivationFlagMonitor()
{
    deleteEntries();
    delete entries;
}

ActivationFlagMonitor::MonitorEntry* ActivationFlagMonitor::addFlag(ActivationFlag* flag, bool expected)
{
    if (!flag)
        return nullptr;
    MonitorEntry* entry = createEntry(flag, expected);
    update();
    return entry;
}

void ActivationFlagMonitor::removeFlag(ActivationFlag* flag)
{
    if (!flag)
        return;
    MonitorEntry* entry = entries->next();
    while (entry != entries) {
        MonitorEntry* following = entry->next();
        if (entry->getFlag() == flag) {
            delete entry;
            update();
        }
        entry = following;
    }
}

void ActivationFlagMonitor::removeEntry(MonitorEntry* entry)
{
    if (!entry)
        return;
    delete entry;
    update();
}

void ActivationFlagMonitor::clear()
{
    deleteEntries();
    update();
}

ActivationFlagMonitor::MonitorEntry* ActivationFlagMonitor::createEntry(ActivationFlag* flag, bool expected)
{
    MonitorEntry* entry = new MonitorEntry(this, flag, expected);
    flag->addObserver(entry);
    entry->linkAfter(entries);
    if (flag->get() == expected)
        ++matchCount;
    return entry;
}

void ActivationFlagMonitor::copyEntries(const ActivationFlagMonitor& other)
{
    // Oldest first, so that the copy lists its entries in the same order.
    for (MonitorEntry* entry = other.entries->previous(); entry != other.entries; entry = entry->previous()) {
        if (entry->getFlag())
            createEntry(entry->getFlag(), entry->getExpected());
    }
}

void ActivationFlagMonitor::deleteEntries()
{
    while (entries->next() != entries)
        delete entries->next();
}
