#include "framework/text/word_list.h"

#include <ostream>

#include "framework/text/string_functions.h"

namespace ke {

void WordList::Word::mark(std::ostream& os, std::size_t indent, bool newline) const {
    os << std::string(pos + indent, ' ') << std::string(len == 0 ? 1 : len, '^');
    if (newline) os << "\n";
}

WordList::WordList(const std::string& optionText) : text(optionText) {
    messages.reserve(8000);
    std::vector<std::string> pieces;
    splitString(text, ",", false, pieces, false);
    std::size_t offset = 0;
    for (const std::string& piece : pieces) {
        Word w;
        const std::size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos) {
            w.pos = offset;
            w.len = piece.size();
        } else {
            const std::size_t last = piece.find_last_not_of(' ');
            w.word = piece.substr(first, last + 1 - first);
            w.pos = offset + first;
            w.len = w.word.size();
        }
        words.push_back(w);
        offset += piece.size() + 1;
    }
}

ChoiceResult WordList::chooseOne(std::ostream& os, const std::string& heading,
                                 const std::string& description, const char* const* choices,
                                 int count, int defaultIndex) {
    messages += "    ";
    messages += description;
    const Word* chosen = nullptr;
    int chosenIndex = defaultIndex;
    bool conflict = false;
    for (int i = 0; i < count; ++i) {
        const char* choice = choices && choices[i] ? choices[i] : "";
        messages += i == 0 ? " " : (count < 3 || i == count - 1) ? " and " : ", ";
        messages += choice;
        for (Word& w : words) {
            if (w.word != choice) continue;
            w.found = true;
            if (!chosen) {
                chosen = &w;
                chosenIndex = i;
                continue;
            }
            if (!conflict) {
                conflict = true;
                os << heading << "\n"
                   << "    " << text << "\n";
                chosen->mark(os, 4, true);
            }
            w.mark(os, 4, true);
        }
    }
    messages += ".\n";
    if (conflict) {
        ++errors;
        return {-1, false};
    }
    return {chosenIndex, true};
}

bool WordList::checkAllFound(std::ostream& os, const std::string& heading) {
    bool reported = false;
    for (const Word& w : words) {
        if (w.found) continue;
        if (!reported) {
            os << heading << "\n"
               << "    " << text << "\n";
            reported = true;
        }
        w.mark(os, 4, true);
    }
    if (!reported) return true;
    ++errors;
    os << messages;
    return false;
}

void WordList::dump(std::ostream& os) const {
    os << text << "\n";
    for (const Word& w : words) {
        w.mark(os, 0, false);
        if (w.found) os << "FOUND:";
        os << w.word << "\n";
    }
    os << "Number of errors: " << errors << "\n" << messages;
}

}  // namespace ke
