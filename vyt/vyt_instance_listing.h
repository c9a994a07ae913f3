#pragma once
// The instance tree of a factory, read from its instance information without
// instantiating anything.

#include <iosfwd>
#include <string>

namespace ke {
class ComponentFactory;
}

namespace vyt {

// One line per instance, indented two blanks per level under `top_name`,
// with the component type in parentheses, in factory order.
void vyt_list_instances(ke::ComponentFactory& factory, const std::string& top_name, std::ostream& out);

// True when `path` is empty (the top component) or the path of a descendant.
bool vyt_has_instance(ke::ComponentFactory& factory, const std::string& path);

// True when the instance at `path` (empty: the top component) or one below
// it executes software, as its target information says: the instances an
// application given with -a is for.
bool vyt_takes_application(ke::ComponentFactory& factory, const std::string& path);

} // namespace vyt
