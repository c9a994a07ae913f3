#include "components/clocks/clock_push.h"

#include "framework/message_handler.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ke {

namespace {

// The looks held in one outermost push.
struct HeldLooks {
    // In holding order; an entry is cleared when its settler settles or is
    // withdrawn.
    std::vector<ClockPush::Settler*> order;
    // Each held settler's entry in `order`, or `settled`: held again once it
    // has settled, it waits no more.
    std::unordered_map<ClockPush::Settler*, std::size_t> entries;
    static constexpr std::size_t settled = static_cast<std::size_t>(-1);
};

// Clocks are pushed on the simulation thread; each thread keeps its own.
thread_local int depth = 0;
thread_local HeldLooks* held = nullptr; // only while a push holds looks
// While the outermost push settles: a push opened by a settler adds to the
// same looks, which the running settlement reaches in turn.
thread_local bool settling = false;

std::string failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// Settles every held look, in turn, by index over the list itself: a
// settler may withdraw another (its entry is cleared) or push a clock again
// (entries are appended). `failed` hears of each settler that throws.
template <class Failed>
void settleHeld(HeldLooks& looks, Failed failed)
{
    for (std::size_t i = 0; i < looks.order.size(); ++i) {
        ClockPush::Settler* settler = looks.order[i];
        if (settler == nullptr)
            continue;
        looks.order[i] = nullptr;
        looks.entries[settler] = HeldLooks::settled;
        try {
            settler->settle();
        } catch (...) {
            failed(*settler, std::current_exception());
        }
    }
}

// Ends one push. Answers the looks to settle now when it was the outermost
// and was not left by an exception; they stay reachable as `held` while
// they settle, for the pushes of the settlers.
std::unique_ptr<HeldLooks> endPush(bool leftByAnException)
{
    if (--depth > 0 || held == nullptr || settling)
        return nullptr;
    std::unique_ptr<HeldLooks> looks(held);
    // A push left by an exception settles nothing: the rates below it may
    // be the transient of a half-done push, which the bracket hides.
    if (leftByAnException) {
        held = nullptr;
        return nullptr;
    }
    return looks;
}

// The settlement of the outermost push, however it ends.
class Settlement {
public:
    Settlement() { settling = true; }
    ~Settlement()
    {
        settling = false;
        held = nullptr;
    }
    Settlement(const Settlement&) = delete;
    Settlement& operator=(const Settlement&) = delete;
};

} // namespace

ClockPush::ClockPush() : exceptions_(std::uncaught_exceptions())
{
    ++depth;
}

ClockPush::~ClockPush()
{
    if (closed_)
        return;
    const std::unique_ptr<HeldLooks> looks = endPush(std::uncaught_exceptions() > exceptions_);
    if (!looks)
        return;
    const Settlement settlement;
    settleHeld(*looks, [](Settler& settler, const std::exception_ptr& failure) {
        try {
            printMessage(std::string(settler.getName()) + ": looking at its clock again after a clock push failed: " +
                             failureText(failure),
                         -1);
        } catch (...) {
            // Nothing may leave a destructor; the report is all there is.
        }
    });
}

void ClockPush::close()
{
    if (closed_)
        return;
    closed_ = true;
    const std::unique_ptr<HeldLooks> looks = endPush(std::uncaught_exceptions() > exceptions_);
    if (!looks)
        return;
    std::exception_ptr first;
    {
        const Settlement settlement;
        // The others still settle; the caller gets the first failure.
        settleHeld(*looks, [&first](Settler&, const std::exception_ptr& failure) {
            if (!first)
                first = failure;
        });
    }
    if (first)
        std::rethrow_exception(first);
}

bool ClockPush::open()
{
    return depth > 0;
}

void ClockPush::settleLater(Settler* settler)
{
    if (held == nullptr)
        held = new HeldLooks;
    if (held->entries.emplace(settler, held->order.size()).second)
        held->order.push_back(settler);
}

void ClockPush::withdraw(Settler* settler)
{
    if (held == nullptr)
        return;
    const auto entry = held->entries.find(settler);
    if (entry == held->entries.end())
        return;
    if (entry->second != HeldLooks::settled)
        held->order[entry->second] = nullptr;
    held->entries.erase(entry);
}

} // namespace ke
