#pragma once
// The debug object of a component. A debugger holds it as an
// eslapi::CAInterface and asks it by name for what it wants ("eslapi.TUVO2",
// "eslapi.STUVO2", "ke.ComponentTrace", ...). So far only the part through
// which components hold their debug object and the features record are
// declared; the register, parameter and execution-control operations join
// it with the debug interface itself.

#include "framework/debug/tuvo.h"
#include "framework/debug/tuvo_target_features.h"

#include <string>

namespace ke {

class TUVOBase : public eslapi::TUVO {
public:
    TUVOBase();
    // The instance name names the component's trace sources.
    explicit TUVOBase(const char* instanceName);
    ~TUVOBase() override = default;

    // The text given to the constructor ("" without one).
    const std::string& getInstanceName() const { return instanceName_; }

    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override;

protected:
    // Subclasses write their type name and version here after construction.
    eslapi::TUVOTargetFeatures_t targetFeatures;

private:
    std::string instanceName_;
};

} // namespace ke
