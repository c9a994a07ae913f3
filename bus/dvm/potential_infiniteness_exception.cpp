/*
 * Lists the nodes gathered while the exception unwound, one per line with address and name,
 * innermost first.
 */
#include "bus/dvm/potential_infiniteness_exception.h"

#include "bus/dvm/dvm_node.h"

namespace DVM {

void potential_infiniteness_exception::print(std::ostream& out) const
{
    out << "Potential infinite loop involving nodes:-\n";
    for (DVMNode* node : nodes_)
        out << "    " << static_cast<const void*>(node) << " : " << node->getName() << "\n";
}

} // namespace DVM
