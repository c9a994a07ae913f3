/*
 * Wraps echoed text in single quotes for use in messages.
 */
#include "vyt/vyt_quoted.h"

#include "host/text_utils.h"

namespace vyt {

std::string quoted(const std::string& text)
{
    return "'" + zv::echoText(text) + "'";
}

} // namespace vyt
