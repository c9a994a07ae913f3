#pragma once
// A bool whose observers are told of each change of its value. Every trace
// source holds one that says whether anybody consumes its events.
// Observers may add or remove observers, or set the flag again, while they
// are told: a nested set to the other value runs a full notification of
// its own, after which the outer one goes on with the value it started
// with.

class ActivationFlagObserver;
class ActivationFlagObserverList;

class ActivationFlag {
public:
    explicit ActivationFlag(bool value);
    // Tells every observer flagDestroyed.
    virtual ~ActivationFlag();

    ActivationFlag(const ActivationFlag&) = delete;
    ActivationFlag& operator=(const ActivationFlag&) = delete;

    bool get() const { return value; }
    operator bool() const { return value; }
    // Tells the observers only when the value changes.
    void set(bool newValue)
    {
        if (newValue != value)
            change(newValue);
    }
    ActivationFlag& operator=(bool newValue)
    {
        set(newValue);
        return *this;
    }

    // No check for duplicates; an observer added while the observers are
    // being told is told too.
    void addObserver(ActivationFlagObserver* observer);
    // False when the observer is not in the list.
    bool removeObserver(ActivationFlagObserver* observer);
    // Number of observers (null entries of a running walk included).
    unsigned long observerCount() const;

private:
    void change(bool newValue);

    bool value;
    ActivationFlagObserverList* observers;
};
