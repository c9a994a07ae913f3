#include "components/visualisation/backend/sdl_function_table.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/library_loader.h"

namespace {

struct FunctionEntry {
    const char* name;
    size_t offset;
};

// Table order, the order of the checks.
const FunctionEntry functionEntries[] = {
#define VELMORA_SDL_ENTRY(name) {#name, offsetof(SDLFunctions, name)},
    VELMORA_SDL_FUNCTIONS(VELMORA_SDL_ENTRY)
#undef VELMORA_SDL_ENTRY
};

// Resolution order; the window-manager query comes early.
const char* const resolutionOrder[] = {
    "SDL_Init", "SDL_Quit", "SDL_GetError", "SDL_RWFromFile", "SDL_GetWindowWMInfo", "SDL_CreateWindow",
    "SDL_CreateRenderer", "SDL_CreateTexture", "SDL_GetWindowID", "SDL_GetWindowFlags", "SDL_HideWindow",
    "SDL_CreateTextureFromSurface", "SDL_DestroyWindow", "SDL_DestroyRenderer", "SDL_DestroyTexture",
    "SDL_SetRelativeMouseMode", "SDL_RenderCopy", "SDL_UpdateTexture", "SDL_RenderPresent",
    "SDL_GetWindowPixelFormat", "SDL_ConvertSurface", "SDL_GetWindowSurface", "SDL_PeepEvents",
    "SDL_PumpEvents", "SDL_UpperBlit", "SDL_ShowCursor", "SDL_CreateRGBSurface", "SDL_CreateRGBSurfaceFrom",
    "SDL_LoadBMP_RW", "SDL_MapRGB", "SDL_SetColorKey", "SDL_FillRect", "SDL_PollEvent", "SDL_LockSurface",
    "SDL_UnlockSurface", "SDL_FreeSurface", "SDL_OpenAudio", "SDL_CloseAudio", "SDL_PauseAudio",
};

// Never checked: on this host nothing depends on it.
const char* const uncheckedFunction = "SDL_GetWindowWMInfo";

void** slotOf(SDLFunctions* functions, size_t offset)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(functions) + offset);
}

const FunctionEntry* entryNamed(const char* name)
{
    for (const FunctionEntry& entry : functionEntries)
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

// An address inside the program's own code anchors the library search.
void anchor() {}

} // namespace

static_assert(sizeof(resolutionOrder) / sizeof(resolutionOrder[0]) ==
                  sizeof(functionEntries) / sizeof(functionEntries[0]),
              "every function is resolved once");

SDLFunctionTable::SDLFunctionTable(const char* libraryName)
{
    const void* address = reinterpret_cast<const void*>(&anchor);
    std::ostringstream errors;
    // Kept loaded: each tree builds a dashboard, and unloading SDL would
    // unload the dozens of libraries it brings in, for the next tree to load
    // them again. Each back end still starts and quits SDL itself.
    library_ = zv::loadLibraryBesideKept(address, libraryName != nullptr ? libraryName : "", errors, false);
    if (library_ == nullptr) {
        std::fprintf(stderr, "%s", errors.str().c_str());
        std::fflush(stderr);
        return;
    }
    zv::getModuleDirectory(address, moduleFolder_);
    for (const char* name : resolutionOrder) {
        void* entryPoint = zv::getProcAddress(library_, name);
        if (entryPoint == nullptr) {
            std::fprintf(stderr, "##########----- Could not resolve symbol '%s'\n", name);
            std::fflush(stderr);
            continue;
        }
        *slotOf(this, entryNamed(name)->offset) = entryPoint;
    }
}

SDLFunctionTable::~SDLFunctionTable() = default;

void SDLFunctionTable::checkFunctions() const
{
    SDLFunctions* functions = const_cast<SDLFunctionTable*>(this);
    for (const FunctionEntry& entry : functionEntries) {
        if (std::strcmp(entry.name, uncheckedFunction) == 0)
            continue;
        if (*slotOf(functions, entry.offset) == nullptr)
            std::fprintf(stderr, "##########----- Error loading sdl function %s()\n", entry.name);
    }
}
