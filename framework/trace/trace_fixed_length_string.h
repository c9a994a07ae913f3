#pragma once
// A text argument of a trace source declared as a string field of at most
// N bytes (terminating zero included); longer texts are cut in the record.

#include <cstddef>

template <size_t N>
struct trace_fixed_length_string {
    trace_fixed_length_string(const char* text = "") : text(text) {}
    const char* text;
};
