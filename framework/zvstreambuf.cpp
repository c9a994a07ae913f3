#include "framework/zvstreambuf.h"

#include <cstdlib>
#include <new>

namespace ke {

zvstreambuf::zvstreambuf(size_t bufferSize)
    : buffer_(static_cast<char*>(std::malloc(bufferSize > 0 ? bufferSize : 1))),
      bufferSize_(bufferSize > 0 ? bufferSize : 1)
{
    if (buffer_ == nullptr)
        throw std::bad_alloc();
    setp(buffer_, buffer_ + bufferSize_);
}

zvstreambuf::~zvstreambuf()
{
    std::free(buffer_);
}

void zvstreambuf::moveToOverflow()
{
    overflow_.insert(overflow_.end(), pbase(), pptr());
    setp(buffer_, buffer_ + bufferSize_);
}

zvstreambuf::int_type zvstreambuf::overflow(int_type c)
{
    moveToOverflow();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    overflow_.push_back(traits_type::to_char_type(c));
    return c;
}

int zvstreambuf::sync()
{
    const size_t held = size_t(pptr() - pbase());
    if (overflow_.empty() && held < bufferSize_) {
        buffer_[held] = '\0';
        setp(buffer_, buffer_ + bufferSize_);
        emit(buffer_, held + 1);
        return 0;
    }
    moveToOverflow();
    overflow_.push_back('\0');
    try {
        emit(overflow_.data(), overflow_.size());
    } catch (...) {
        overflow_.clear();
        throw;
    }
    overflow_.clear();
    return 0;
}

} // namespace ke
