#include "components/clocks/clock_push.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ke {

namespace {

// Clocks are pushed on the simulation thread; each thread keeps its own.
thread_local int depth = 0;
thread_local std::vector<ClockPush::Settler*>* held = nullptr; // only while a push holds looks

} // namespace

ClockPush::ClockPush()
{
    ++depth;
}

ClockPush::~ClockPush()
{
    if (--depth > 0 || held == nullptr)
        return;
    // A settler may push a clock again: take the list first.
    const std::unique_ptr<std::vector<Settler*>> settlers(held);
    held = nullptr;
    for (Settler* settler : *settlers)
        settler->settle();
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
        held->erase(std::remove(held->begin(), held->end(), settler), held->end());
}

} // namespace ke
