#pragma once
// A component that owns another one and answers every component operation
// by forwarding it there; the shape in which a component would sit in an
// MT domain. Every forwarded operation needs a target.

#include <cstdint>
#include <string>

#include "framework/component_base.h"

namespace ke {

class ComponentBaseForwarder : public ComponentBase {
public:
    explicit ComponentBaseForwarder(ComponentBase* target = nullptr) : target_(target) {}
    // Deletes the target.
    ~ComponentBaseForwarder() override;
    ComponentBaseForwarder(const ComponentBaseForwarder&) = delete;
    ComponentBaseForwarder& operator=(const ComponentBaseForwarder&) = delete;

    // Takes ownership of `target`; the previous target is left to its other owner.
    void setTarget(ComponentBase* target) { target_ = target; }
    ComponentBase* getTarget() const { return target_; }

    std::string getName() const override;
    std::string getTypeName() const override;
    Node* getParent() const override;
    void setParent(Node* parent) override;
    std::string getHierarchicalName() const override;
    Port* findPortArrayElement(const std::string& name, int32_t index) override;
    Port* findPort(const std::string& name) override;
    Port* lookupPortArrayElement(const std::string& name, int32_t index) override;
    Port* lookupPort(const std::string& name) override;

private:
    ComponentBase* target_;
};

} // namespace ke
