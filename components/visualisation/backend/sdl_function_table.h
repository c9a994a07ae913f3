#pragma once

#include <string>

#include "components/visualisation/backend/sdl_functions.h"

// The SDL2 library on Debian's run-time package.
constexpr const char* SDL_LIBRARY_NAME = "libSDL2-2.0.so.0";

// Loads SDL2 by name at run time and resolves the functions the back end
// calls. A missing library or function is reported on standard error and
// leaves null entries; nothing throws. A library found stays loaded until
// the process ends.
class SDLFunctionTable : public SDLFunctions {
public:
    explicit SDLFunctionTable(const char* libraryName = SDL_LIBRARY_NAME);
    ~SDLFunctionTable();
    SDLFunctionTable(const SDLFunctionTable&) = delete;
    SDLFunctionTable& operator=(const SDLFunctionTable&) = delete;

    // One line on standard error per null entry, in table order.
    void checkFunctions() const;
    // The folder of the program's module, with a trailing separator.
    const char* moduleFolder() const { return moduleFolder_.c_str(); }
    bool loaded() const { return library_ != nullptr; }

private:
    void* library_ = nullptr;
    std::string moduleFolder_;
};
