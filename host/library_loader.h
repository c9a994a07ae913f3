#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// Run-time library loading, looking beside the code that needs a library
// before the dynamic loader's own search. Failures are reported by result:
// a null handle or entry point, or a non-zero error code.
namespace zv {

// Produced here: no module address given, a name buffer that cannot grow.
constexpr uint32_t ERROR_INVALID_HANDLE_CODE = 6;
constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY_CODE = 8;

// Tries `name` in the folder of the module holding `address` (unless
// `skipModuleFolder` or no address), then in the executable's folder, then
// by the name alone. After three failures writes the three error texts, one
// per line, to `errors` and answers null.
void* loadLibraryBeside(const void* address, const std::string& name, std::ostream& errors,
                        bool skipModuleFolder);
// As loadLibraryBeside, for a library the process keeps to its end: the
// first success is remembered, and later calls for the same name from the
// same module folder answer that handle without loading again. A failure is
// not remembered (each one writes its errors). Such a handle is never
// given to freeLibrary.
void* loadLibraryBesideKept(const void* address, const std::string& name, std::ostream& errors,
                            bool skipModuleFolder);
// For tests that load several builds of one library in one process: forgets
// every kept library and gives back the one reference each holds, so the
// next loadLibraryBesideKept loads from disk again. Nothing of those
// libraries (handles, entry points, objects they made) may be in use. The
// program itself never calls this: its kept libraries stay to its end.
void releaseKeptLibrariesForTests();
// Null for an empty name, else the loader's result.
void* loadLibrary(const std::string& name);

// The full file name of a loaded module (null: the executable).
uint32_t getModuleFileName(void* module, std::string& out);
// The full file name of the module that holds `address`.
uint32_t getModuleFileNameOfAddress(const void* address, std::string& out);
// What the symbolic link `link` holds, however long; on failure (the
// system's error code) `out` is unchanged.
uint32_t readLinkGrowing(const char* link, std::string& out);
// The folder part of a path, with its trailing separator ("" when none).
std::string getDirectoryOfPath(const std::string& path);
// On failure these leave `out` unchanged.
uint32_t getExecutableDirectory(std::string& out);
uint32_t getModuleDirectory(const void* address, std::string& out);

void* getProcAddress(void* module, const std::string& name);
// The dynamic loader's words about its last failure (dlerror), escaped as
// a message shows a user's text (they name the library as it was given);
// empty when it has none.
std::string loaderErrorText();
// True when the handle was not null and the loader released it.
bool freeLibrary(void* module);

std::string lastErrorText();
std::string systemErrorText(uint32_t code);

} // namespace zv
