/*
 * Keeps a source's observers and walks them with a member cursor, which lets
 * removeFrequencyObserver adjust a walk in progress.
 */
#include "components/clocks/frequency_source_with_observers.h"

namespace ke {

FrequencySourceWithObservers::FrequencySourceWithObservers() : cursor_(observers_.end()) {}

FrequencySourceWithObservers::~FrequencySourceWithObservers()
{
    tellObserversDestroyed();
}

void FrequencySourceWithObservers::tellObserversDestroyed()
{
    // Set before the loop, so that an observer cannot add itself again and keep the loop going.
    dying_ = true;
    while (!observers_.empty()) {
        // Fetched afresh each round, as the observer told may have removed itself or others.
        v1_scheduler::FrequencyObserver* observer = *observers_.begin();
        observer->notifyFrequencySourceDestroyed(this);
        observers_.erase(observer);
    }
    cursor_ = observers_.end();
}

void FrequencySourceWithObservers::addFrequencyObserver(v1_scheduler::FrequencyObserver* observer)
{
    if (observer == nullptr || dying_)
        return;
    observers_.insert(observer);
}

void FrequencySourceWithObservers::removeFrequencyObserver(v1_scheduler::FrequencyObserver* observer)
{
    const Observers::iterator it = observers_.find(observer);
    if (it == observers_.end())
        return;
    // Erasing the element under the cursor would leave the walk on an invalid iterator.
    if (it == cursor_)
        ++cursor_;
    observers_.erase(it);
}

void FrequencySourceWithObservers::notifyFrequencyObservers()
{
    cursor_ = observers_.begin();
    while (cursor_ != observers_.end()) {
        v1_scheduler::FrequencyObserver* observer = *cursor_;
        ++cursor_;
        observer->notifyFrequencyChanged(this);
    }
}

} // namespace ke
