#pragma once
// The name and parent of a node, on top of any interface derived from
// ke::Node (ports and connectors use it over ke::Node, components over their
// component interface). The type name stays with the most-derived class.

#include <string>
#include <utility>

namespace ke {

class Node;

// A name in static storage, kept by pointer until the node is renamed: most
// ports and connectors keep their placeholder name all their life, and a
// copy in each would cost an allocation apiece.
struct StaticNodeName {
    const char* text;
};

template <class Base>
class NodeImplWithBase : public Base {
public:
    explicit NodeImplWithBase(std::string name = std::string()) : name_(std::move(name)) {}
    explicit NodeImplWithBase(StaticNodeName name) : staticName_(name.text) {}

    std::string getName() const override { return staticName_ != nullptr ? std::string(staticName_) : name_; }
    Node* getParent() const override { return parent_; }
    void setParent(Node* parent) override { parent_ = parent; }

    // Renames the node (ports are renamed when published, connectors when
    // added to a port).
    void setName(const std::string& name)
    {
        name_ = name;
        staticName_ = nullptr;
    }
    void setName(StaticNodeName name)
    {
        name_.clear();
        staticName_ = name.text;
    }

private:
    Node* parent_ = nullptr;
    const char* staticName_ = nullptr;
    std::string name_;
};

} // namespace ke
