#pragma once
// The name and parent of a node, on top of any interface derived from
// ke::Node (ports and connectors use it over ke::Node, components over their
// component interface). The type name stays with the most-derived class.

#include <string>
#include <utility>

namespace ke {

class Node;

template <class Base>
class NodeImplWithBase : public Base {
public:
    explicit NodeImplWithBase(std::string name = std::string()) : name_(std::move(name)) {}

    std::string getName() const override { return name_; }
    Node* getParent() const override { return parent_; }
    void setParent(Node* parent) override { parent_ = parent; }

    // Renames the node (ports are renamed when published, connectors when
    // added to a port).
    void setName(const std::string& name) { name_ = name; }

private:
    Node* parent_ = nullptr;
    std::string name_;
};

} // namespace ke
