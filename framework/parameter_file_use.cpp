#include "framework/parameter_file_use.h"

#include "framework/node.h"
#include "host/text_utils.h"

namespace ke {

zv::NamedFileUse parameterFileUse(const Node& owner, const char* parameter, const std::string& file,
                                  zv::NamedFileRole role, const void* pair)
{
    const std::string name = parameter;
    const auto describe = [&owner, name] {
        return "parameter '" + zv::echoText(getRelativeHierarchicalName(owner) + "." + name) + "'";
    };
    return zv::NamedFileUse(file, role, describe, pair);
}

} // namespace ke
