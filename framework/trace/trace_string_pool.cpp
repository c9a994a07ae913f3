#include "framework/trace/trace_string_pool.h"

#include <cstring>
#include <vector>

namespace ke {

namespace {

// Room for the names of a large platform is reserved up front; the list
// grows beyond it when needed.
constexpr size_t reservedNames = 4000;

struct Pool {
    Pool() { texts.reserve(reservedNames); }
    ~Pool()
    {
        for (char* text : texts)
            delete[] text;
        texts.clear();
        texts.shrink_to_fit();
    }
    std::vector<char*> texts;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

// Built at start-up, so its exit clean-up is registered before the objects
// of later units that may still copy names.
Pool& startupPool = pool();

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

unsigned long traceStringPool::capacity()
{
    return static_cast<unsigned long>(pool().texts.capacity());
}

unsigned long traceStringPool::size()
{
    return static_cast<unsigned long>(pool().texts.size());
}

} // namespace ke
