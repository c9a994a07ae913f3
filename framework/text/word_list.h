#ifndef VELMORA_FRAMEWORK_TEXT_WORD_LIST_H
#define VELMORA_FRAMEWORK_TEXT_WORD_LIST_H

// Checks a comma-separated list of option words: picks at most one word of
// each group of alternatives, reports conflicting and unknown words with
// caret lines and lists what is accepted.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace ke {

struct ChoiceResult {
    int index = -1;
    bool ok = false;
};

class WordList {
public:
    struct Word {
        std::size_t pos = 0;  // index of the word in the text
        std::size_t len = 0;
        std::string word;     // the piece without leading and trailing spaces
        bool found = false;   // matched an alternative

        // `pos` + `indent` spaces and `len` carets (one for an empty word).
        void mark(std::ostream& os, std::size_t indent, bool newline) const;
    };

    explicit WordList(const std::string& text);

    // Registers a group of `count` alternatives; a second matching word is a
    // conflict, reported on `os` after `heading`. Without a match the result
    // is `defaultIndex`.
    ChoiceResult chooseOne(std::ostream& os, const std::string& heading,
                           const std::string& description, const char* const* choices, int count,
                           int defaultIndex);

    // Reports every word that matched no alternative; then lists the
    // registered alternatives.
    bool checkAllFound(std::ostream& os, const std::string& heading);

    void dump(std::ostream& os) const;

    std::string text;
    std::vector<Word> words;
    std::string messages;  // descriptions of the registered alternatives
    int errors = 0;
};

}  // namespace ke

#endif
