#pragma once
// The parameters of the whole tree as the top factory describes them, and
// the values the command line gives them, checked against the descriptions
// before anything is instantiated.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "framework/described_parameter.h"
#include "framework/params.h"

namespace ke {
class ComponentFactory;
}

namespace vyt {

struct vyt_parameter_assignment;

class vyt_parameter_table {
public:
    // The factory must outlive the table.
    explicit vyt_parameter_table(ke::ComponentFactory& factory);

    // Checks the value against the parameter's type and range and stores it
    // (booleans as "true"/"false", the other types as given); a later value
    // replaces an earlier one. Throws vyt_command_line_error naming the
    // origin, the parameter and the value.
    void assign(const vyt_parameter_assignment& assignment);

    // The values given so far, keyed as the top component's map expects.
    const ke::Params& params() const { return params_; }

    // Every parameter in factory order: name, type, default, range, description.
    void list(std::ostream& out) const;

    size_t size() const { return described_.size(); }

private:
    std::vector<ke::DescribedParameter> described_;
    std::map<std::string, size_t> index_;
    ke::Params params_;
};

} // namespace vyt
