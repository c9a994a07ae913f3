#include "framework/call_set.h"

#include <algorithm>

namespace ke {

void CallSet::clear()
{
    callIdCalls.clear();
    normalCalls.clear();
}

void CallSet::append(const CallSet& other)
{
    if (&other == this) {
        CallSet copy(other);
        append(copy);
        return;
    }
    callIdCalls.insert(callIdCalls.end(), other.callIdCalls.begin(), other.callIdCalls.end());
    normalCalls.insert(normalCalls.end(), other.normalCalls.begin(), other.normalCalls.end());
}

bool CallSet::removeFirst(std::vector<BehaviourCall>& list, const BehaviourCall& call)
{
    auto it = std::find(list.begin(), list.end(), call);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace ke
