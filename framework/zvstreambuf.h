#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

namespace ke {

// Collects everything written between two flushes and hands it to emit in
// one piece, zero-terminated (the length counts the terminating zero).
// Texts shorter than the buffer are emitted straight from it.
class zvstreambuf : public std::streambuf {
public:
    explicit zvstreambuf(size_t bufferSize);
    ~zvstreambuf() override;

    zvstreambuf(const zvstreambuf&) = delete;
    zvstreambuf& operator=(const zvstreambuf&) = delete;

protected:
    virtual void emit(const char* text, size_t length) = 0;

    int_type overflow(int_type c) override;
    int sync() override;

private:
    void moveToOverflow();

    char* buffer_;
    size_t bufferSize_;
    std::vector<char> overflow_;
};

} // namespace ke
