#pragma once
// Texts that the trace layer allocates and that must live as long as the
// process (the value names of declared sources): kept here and freed at
// program exit.

namespace ke {

class traceStringPool {
public:
    // Takes a text allocated with new[] and answers it.
    static const char* add(char* text);
    // A copy of the text, kept here; an equal text copied before answers
    // that copy, so building the same sources again adds nothing.
    static const char* copy(const char* text);
    static unsigned long size();
    // Room reserved for texts (4000 from start-up on).
    static unsigned long capacity();
};

} // namespace ke
