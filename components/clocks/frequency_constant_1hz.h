#pragma once
// The root of every clock tree: 1 Hz, named after its master clock.

#include <string>

#include "components/clocks/frequency_source_with_observers.h"

namespace ke {

class FrequencyConstant1Hz : public FrequencySourceWithObservers {
public:
    explicit FrequencyConstant1Hz(const std::string& name) : name_(name) {}
    ~FrequencyConstant1Hz() override { tellObserversDestroyed(); }

    const char* getName() const override { return name_.c_str(); }
    double getFrequency() const override { return 1.0; }
    const char* getSourcePath() const override { return name_.c_str(); }

private:
    std::string name_;
};

} // namespace ke
