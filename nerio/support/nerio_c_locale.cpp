#include "nerio/support/nerio_c_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace nerio {
namespace r0main {

namespace {

// The "C" locale object; glibc hands out a static one, so this cannot fail
// in practice. Without it the calls fall back to the thread's locale.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The "C" rules on this thread while it lives; the thread's own locale after.
class ThreadCLocale {
public:
    ThreadCLocale() : previous(cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~ThreadCLocale()
    {
        if (previous)
            uselocale(previous);
    }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t previous;
};

} // namespace

double cStrtod(const char* text, char** end)
{
    const locale_t locale = cLocale();
    return locale ? strtod_l(text, end, locale) : std::strtod(text, end);
}

int cSnprintf(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = cVsnprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int cVsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    const ThreadCLocale scope;
    return std::vsnprintf(buffer, size, format, args);
}

} // namespace r0main
} // namespace nerio
