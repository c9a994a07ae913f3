#include "nerio/support/nerio_stream_output.h"

#include "nerio/support/nerio_json_string.h"
#include "nerio/support/nerio_number_utils.h"

#include <ostream>

namespace nerio {
namespace r0main {

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& list)
{
    out << '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out << ", ";
        out << jsonQuoteString(list[i], true);
    }
    return out << ']';
}

std::ostream& operator<<(std::ostream& out, const std::vector<uint64_t>& words)
{
    if (words.empty())
        return out << "[]";
    return out << "[0x" << wordsToHexString(words, ", 0x", false) << ']';
}

} // namespace r0main
} // namespace nerio
