#pragma once
// The observer bookkeeping of a frequency source. Observers are kept in
// pointer order without duplicates and told in that order; an observer may
// remove itself, or the next one, while it is being told. When the source
// is destroyed the observers left are told it is gone.

#include <set>

#include "framework/frequency_observer.h"
#include "framework/frequency_source.h"

namespace ke {

class FrequencySourceWithObservers : public v1_scheduler::FrequencySource {
public:
    FrequencySourceWithObservers();
    ~FrequencySourceWithObservers() override;
    FrequencySourceWithObservers(const FrequencySourceWithObservers&) = delete;
    FrequencySourceWithObservers& operator=(const FrequencySourceWithObservers&) = delete;

    // Null observers, and every observer once destruction has begun, are ignored.
    void addFrequencyObserver(v1_scheduler::FrequencyObserver* observer) override;
    void removeFrequencyObserver(v1_scheduler::FrequencyObserver* observer) override;
    void notifyFrequencyObservers() override;

protected:
    // Tells the observers that the source goes. Run by the most derived
    // destructor while the source still answers as itself; running it again
    // does nothing.
    void tellObserversDestroyed();

private:
    typedef std::set<v1_scheduler::FrequencyObserver*> Observers;
    Observers observers_;
    Observers::iterator cursor_;
    bool dying_ = false;
};

} // namespace ke
