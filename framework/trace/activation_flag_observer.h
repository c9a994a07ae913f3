#pragma once
// Told of every change of an ActivationFlag's value and of the flag's
// destruction, after which the observer must forget the flag (and detach
// nothing from it).

class ActivationFlagObserver {
public:
    virtual void flagChanged(bool value) = 0;
    virtual void flagDestroyed() = 0;
    virtual ~ActivationFlagObserver() = default;
};
