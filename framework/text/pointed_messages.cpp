#include "framework/text/pointed_messages.h"

#include <algorithm>
#include <ostream>

namespace ke {

void writeIndented(std::ostream& os, const std::string& text, const std::string& indent,
                   bool trimTrailing) {
    std::string line = indent + text;
    if (trimTrailing) {
        std::size_t e = line.size();
        while (e > indent.size() && (line[e - 1] == ' ' || line[e - 1] == '\n')) --e;
        line.erase(e);
    }
    if (!indent.empty()) {
        for (std::size_t p = line.find('\n'); p != std::string::npos;
             p = line.find('\n', p + 1 + indent.size())) {
            line.insert(p + 1, indent);
        }
    }
    os << line << "\n";
}

void markSpan(std::ostream& os, const std::string& text, std::size_t from, std::size_t to,
              bool trimSpaces, const std::string& prefix) {
    std::size_t e = std::min(to, text.size());
    std::size_t b = std::min(from, e);  // a start past the end marks the end
    if (trimSpaces) {
        std::size_t nb = b;
        while (nb < e && text[nb] == ' ') ++nb;
        if (nb < e) {
            std::size_t ne = e;
            while (ne > nb && text[ne - 1] == ' ') --ne;
            b = nb;
            e = ne;
        }
    }
    os << prefix << text << "\n"
       << prefix << std::string(b, ' ') << std::string(std::max<std::size_t>(e - b, 1), '^')
       << "--- HERE\n";
}

}  // namespace ke
