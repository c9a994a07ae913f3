#include "framework/trace/trace_string_pool.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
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
        copies.clear();
        for (char* text : texts)
            delete[] text;
        texts.clear();
        texts.shrink_to_fit();
    }
    std::vector<char*> texts;
    // The copies made so far, by content: a tree built again names the
    // same values, and each text is kept once for the whole process.
    std::unordered_set<std::string_view> copies;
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
    Pool& kept = pool();
    auto found = kept.copies.find(std::string_view(text));
    if (found != kept.copies.end())
        return found->data();
    size_t length = std::strlen(text);
    char* buffer = new char[length + 1];
    std::memcpy(buffer, text, length + 1);
    add(buffer);
    kept.copies.insert(std::string_view(buffer, length));
    return buffer;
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
