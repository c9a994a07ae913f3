#include "host/platform_failure.h"

#include "host/library_loader.h"

#include <cstdio>
#include <cstdlib>

void reportFailedCall(const char* call, int errorCode, const char* subject)
{
    std::fprintf(stderr, "FATAL ERROR: call to %s() failed", call);
    if (subject != nullptr)
        std::fprintf(stderr, " on %s", subject);
    const std::string text = zv::systemErrorText(static_cast<uint32_t>(errorCode));
    if (text.empty())
        std::fprintf(stderr, " [%u]\n", static_cast<unsigned>(errorCode));
    else
        std::fprintf(stderr, " [%u - %s]\n", static_cast<unsigned>(errorCode), text.c_str());
    std::fflush(stderr);
    std::exit(1);
}

void reportRefusedSharedMemory(const char* file, const char* reason)
{
    std::fprintf(stderr, "FATAL ERROR: the shared memory %s is not used: %s\n", file, reason);
    std::fflush(stderr);
    std::exit(1);
}

void globalPointerFatal(const char* text)
{
    std::fprintf(stderr, "FATAL ERROR: ZOLVAR - GlobalPointer \"%s\"\n", text);
    std::fflush(stderr);
    std::abort();
}

void objectRegistryFatal(const char* text)
{
    std::fprintf(stderr, "FATAL ERROR: ZOLVAR - ObjectRegistry \"%s\"\n", text);
    std::fflush(stderr);
    std::abort();
}
