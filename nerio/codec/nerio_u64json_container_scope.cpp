#include "nerio/codec/nerio_u64json_container_scope.h"

namespace nerio {
namespace r0main {

NerioU64JsonReader::ContainerScope::ContainerScope(ContainerScope&& other) noexcept
    : reader(other.reader), count(other.count), end(other.end), first(other.first)
{
    other.reader = nullptr;
}

NerioU64JsonReader::ContainerScope& NerioU64JsonReader::ContainerScope::operator=(ContainerScope&& other) noexcept
{
    if (this != &other) {
        if (reader)
            reader->pos = end;
        reader = other.reader;
        count = other.count;
        end = other.end;
        first = other.first;
        other.reader = nullptr;
    }
    return *this;
}

NerioU64JsonReader::ContainerScope::~ContainerScope()
{
    if (reader)
        reader->pos = end;
}

} // namespace r0main
} // namespace nerio
