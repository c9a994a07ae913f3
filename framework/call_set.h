#pragma once
// The two ordered binding lists of a connector (its own bindings, its default
// bindings, an active behaviour list): the call-id calls, which receive the
// call id before the arguments, and the normal calls. Adding never reorders;
// removing takes out the first equal entry only.

#include "framework/behaviour_call.h"

#include <vector>

namespace ke {

struct CallSet {
    std::vector<BehaviourCall> callIdCalls;
    std::vector<BehaviourCall> normalCalls;

    bool empty() const { return callIdCalls.empty() && normalCalls.empty(); }
    void clear();
    // Appends both lists of `other`, in order.
    void append(const CallSet& other);

    // Removes the first entry equal to `call`; answers whether there was one.
    static bool removeFirst(std::vector<BehaviourCall>& list, const BehaviourCall& call);
};

} // namespace ke
