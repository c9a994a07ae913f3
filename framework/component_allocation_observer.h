#pragma once
// Told of every allocation and release of a component through the
// component classes' own operator new and delete. None is installed unless
// someone sets one (diagnostics, tests).

namespace ke {

class ComponentAllocationObserver {
public:
    virtual void componentAllocated() = 0;
    virtual void componentReleased() = 0;

protected:
    ~ComponentAllocationObserver() = default;
};

// Installs `observer` (null removes it) and answers the previous one.
ComponentAllocationObserver* setComponentAllocationObserver(ComponentAllocationObserver* observer);
// Whether an observer is installed.
bool hasComponentAllocationObserver();

} // namespace ke
