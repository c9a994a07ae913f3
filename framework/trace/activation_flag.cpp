#include "framework/trace/activation_flag.h"

#include "framework/trace/activation_flag_observer_list.h"

ActivationFlag::ActivationFlag(bool value) : value(value), observers(new ActivationFlagObserverList)
{
}

ActivationFlag::~ActivationFlag()
{
    for (ActivationFlagObserver* observer : ActivationFlagObserverList::Iteration(*observers))
        observer->flagDestroyed();
    delete observers;
}

void ActivationFlag::addObserver(ActivationFlagObserver* observer)
{
    observers->pushBack(observer);
}

bool ActivationFlag::removeObserver(ActivationFlagObserver* observer)
{
    return observers->erase(observer);
}

unsigned long ActivationFlag::observerCount() const
{
    return static_cast<unsigned long>(observers->size());
}

void ActivationFlag::change(bool newValue)
{
    value = newValue;
    for (ActivationFlagObserver* observer : ActivationFlagObserverList::Iteration(*observers))
        observer->flagChanged(newValue);
}
