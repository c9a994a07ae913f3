#pragma once
// A file that a component's parameter names, listed for the run
// (host/named_file_uses.h) under the parameter's path below the top
// component, as -C sets it ("parameter 'board.flashloader0.fname'"). The
// path is taken when a message needs it, once the tree is built.

#include "host/named_file_uses.h"

#include <string>

namespace ke {

class Node;

// `owner` must outlive the use (a member of the owner does).
zv::NamedFileUse parameterFileUse(const Node& owner, const char* parameter, const std::string& file,
                                  zv::NamedFileRole role, const void* pair = nullptr);

} // namespace ke
