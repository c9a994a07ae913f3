#include "framework/component_base.h"

#include <atomic>
#include <mutex>
#include <new>
#include <sstream>

#include "framework/component_allocation_observer.h"
#include "framework/port.h"

namespace ke {

namespace {

// The observer slot is set up once per process under a lock; after that it
// is read without one (components are allocated on one thread).
struct ObserverSlot {
    std::mutex setupLock;
    std::atomic<bool> ready{false};
    ComponentAllocationObserver* observer = nullptr;
};

ObserverSlot& observerSlot() {
    static ObserverSlot slot;
    if (!slot.ready.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(slot.setupLock);
        if (!slot.ready.load(std::memory_order_relaxed)) {
            slot.observer = nullptr;
            slot.ready.store(true, std::memory_order_release);
        }
    }
    return slot;
}

// The slot and its lock are built at start-up, before any component is
// allocated, and torn down at exit.
ObserverSlot& startupSlot = observerSlot();

void* allocate(std::size_t size) {
    ComponentAllocationObserver* observer = observerSlot().observer;
    if (observer) observer->componentAllocated();
    return ::operator new(size);
}

void release(void* p) noexcept {
    if (!p) return;
    ComponentAllocationObserver* observer = observerSlot().observer;
    ::operator delete(p);
    if (observer) observer->componentReleased();
}

} // namespace

ComponentAllocationObserver* setComponentAllocationObserver(ComponentAllocationObserver* observer) {
    ObserverSlot& slot = observerSlot();
    ComponentAllocationObserver* previous = slot.observer;
    slot.observer = observer;
    return previous;
}

bool hasComponentAllocationObserver() { return observerSlot().observer != nullptr; }

ComponentBase::~ComponentBase() = default;

void* ComponentBase::operator new(std::size_t size) { return allocate(size); }
void ComponentBase::operator delete(void* p) noexcept { release(p); }
void* ComponentBase::operator new[](std::size_t size) { return allocate(size); }
void ComponentBase::operator delete[](void* p) noexcept { release(p); }

std::string ComponentBase::elementName(const std::string& name, int64_t index) {
    return name + "[" + std::to_string(index) + "]";
}

void ComponentBase::connectNamedPort(int32_t direction, const std::string& name, Port* other) {
    if (direction < 0 || direction > 2 || !other) return;
    Port* named = findPort(name);
    if (direction == 0)
        named->connect(*other);
    else
        other->connect(*named);
}

void ComponentBase::connectNamedPortArray(int32_t direction, const std::string& name,
                                          Port* const* others, int32_t count) {
    if (!others) return;
    for (int32_t i = 0; i < count; ++i) {
        if (direction < 0 || direction > 2 || !others[i]) continue;
        Port* named = findPortArrayElement(name, i);
        if (direction == 0)
            named->connect(*others[i]);
        else
            others[i]->connect(*named);
    }
}

} // namespace ke
