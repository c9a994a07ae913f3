#include "framework/trace/trace_string_pool.h"

#include <cstring>
#include <vector>

namespace ke {

namespace {

struct Pool {
    Pool() { texts.reserve(4000); }
    ~Pool()
    {
        for (char* text : texts)
            delete[] text;
    }
    std::vector<char*> texts;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

} // namespace

const char* traceStringPool::add(char* text)
{
    pool().texts.push_back(text);
    return text;
}

const char* traceStringPool::copy(const char* text)
{
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    char* buffer = new char[length + 1];
    std::memcpy(buffer, text, length + 1);
    return add(buffer);
}

unsigned long traceStringPool::size()
{
    return static_cast<unsigned long>(pool().texts.size());
}

} // namespace ke
