#include "framework/node.h"

namespace ke {

Node::~Node() = default;

std::string Node::getHierarchicalName() const
{
    const Node* parent = getParent();
    if (parent == nullptr)
        return getName();
    return parent->getHierarchicalName() + "." + getName();
}

std::string getRelativeHierarchicalName(const Node& node)
{
    std::string name = node.getHierarchicalName();
    std::string::size_type dot = name.find('.');
    if (dot == std::string::npos)
        return name;
    return name.substr(dot + 1);
}

} // namespace ke
