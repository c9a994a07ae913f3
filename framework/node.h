#pragma once
// Every element of the component graph (component, port, connector) is a
// node with a name, a parent and a dotted hierarchical name. Dumps, listings,
// debug maps and messages identify things by these names.

#include <string>

namespace ke {

class Node {
public:
    virtual ~Node();

    // The node's own name.
    virtual std::string getName() const = 0;
    // The most-derived class as "class <qualified name>".
    virtual std::string getTypeName() const = 0;
    // The parent, or null. The parent is never owned.
    virtual Node* getParent() const = 0;
    virtual void setParent(Node* parent) = 0;
    // The parent's hierarchical name (asked through the parent, so an
    // override higher up is honoured), a full stop and the own name; a node
    // without parent answers its own name.
    virtual std::string getHierarchicalName() const;
};

// The hierarchical name without its first element ("a.b.c" gives "b.c"); a
// name without a full stop is answered unchanged.
std::string getRelativeHierarchicalName(const Node& node);

} // namespace ke
