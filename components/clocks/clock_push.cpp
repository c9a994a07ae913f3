#include "components/clocks/clock_push.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace ke {

namespace {

// Clocks are pushed on the simulation thread; each thread keeps its own.
thread_local int depth = 0;
thread_local std::vector<ClockPush::Settler*>* held = nullptr; // only while a push holds looks
// While the outermost push settles: a push opened by a settler adds to the
// same list, which the running settlement reaches in turn.
thread_local bool settling = false;

} // namespace

ClockPush::ClockPush() : exceptions_(std::uncaught_exceptions())
{
    ++depth;
}

ClockPush::~ClockPush() noexcept(false)
{
    if (--depth > 0 || held == nullptr || settling)
        return;
    const std::unique_ptr<std::vector<Settler*>> settlers(held);
    // A push left by an exception settles nothing: the rates below it may
    // be the transient of a half-done push, which the bracket hides.
    if (std::uncaught_exceptions() > exceptions_) {
        held = nullptr;
        return;
    }
    settling = true;
    std::exception_ptr failure;
    // By index over the held list itself: a settler may withdraw another
    // (its entry is cleared) or push a clock again (entries are appended).
    for (std::size_t i = 0; i < settlers->size(); ++i) {
        Settler* settler = (*settlers)[i];
        if (settler == nullptr)
            continue;
        // Cleared first, so that a look held again by a later push counts.
        (*settlers)[i] = nullptr;
        try {
            settler->settle();
        } catch (...) {
            // The others still settle; the caller gets the first failure.
            if (!failure)
                failure = std::current_exception();
        }
    }
    settling = false;
    held = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

bool ClockPush::open()
{
    return depth > 0;
}

void ClockPush::settleLater(Settler* settler)
{
    if (held == nullptr)
        held = new std::vector<Settler*>;
    if (std::find(held->begin(), held->end(), settler) == held->end())
        held->push_back(settler);
}

void ClockPush::withdraw(Settler* settler)
{
    if (held != nullptr)
        std::replace(held->begin(), held->end(), settler, static_cast<Settler*>(nullptr));
}

} // namespace ke
