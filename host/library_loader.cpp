#include "host/library_loader.h"

#include "host/text_utils.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <ostream>
#include <vector>

namespace zv {

// The loader's words name the library as given, perhaps by a user's
// variable: shown escaped, whole.
std::string loaderErrorText()
{
    const char* text = dlerror();
    const std::string words = text != nullptr ? std::string(text) : std::string();
    return echoText(words, words.size());
}

// readlink with a buffer grown in steps of 256 bytes until the name fits.
uint32_t readLinkGrowing(const char* link, std::string& out)
{
    std::vector<char> buffer;
    size_t size = 256;
    for (;;) {
        try {
            buffer.resize(size);
        } catch (...) {
            return ERROR_NOT_ENOUGH_MEMORY_CODE;
        }
        const ssize_t n = readlink(link, buffer.data(), buffer.size());
        if (n < 0)
            return uint32_t(errno);
        if (size_t(n) < buffer.size()) {
            out.assign(buffer.data(), size_t(n));
            return 0;
        }
        size += 256; // the name may have been cut
    }
}

namespace {

// The libraries loadLibraryBesideKept keeps, by module folder and name.
struct KeptLibraries {
    std::mutex lock;
    std::map<std::string, void*> handles;
};

KeptLibraries& keptLibraries()
{
    // Never destroyed: the handles stay valid until the process ends.
    static KeptLibraries* const kept = new KeptLibraries;
    return *kept;
}

} // namespace

void* loadLibrary(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* loadLibraryBeside(const void* address, const std::string& name, std::ostream& errors,
                        bool skipModuleFolder)
{
    std::string firstError;
    std::string secondError;
    std::string folder;
    if (!skipModuleFolder && address != nullptr && getModuleDirectory(address, folder) == 0) {
        if (void* h = loadLibrary(folder + name))
            return h;
        firstError = loaderErrorText();
    }
    folder.clear();
    if (getExecutableDirectory(folder) == 0) {
        if (void* h = loadLibrary(folder + name))
            return h;
        secondError = loaderErrorText();
    }
    if (void* h = loadLibrary(name))
        return h;
    const std::string thirdError = name.empty() ? "empty library name" : loaderErrorText();
    errors << firstError << std::endl << secondError << std::endl << thirdError << std::endl;
    return nullptr;
}

void* loadLibraryBesideKept(const void* address, const std::string& name, std::ostream& errors,
                            bool skipModuleFolder)
{
    KeptLibraries& kept = keptLibraries();
    std::string folder;
    if (!skipModuleFolder && address != nullptr)
        getModuleDirectory(address, folder);
    const std::string key = folder + '\0' + name;
    std::lock_guard<std::mutex> guard(kept.lock);
    const auto found = kept.handles.find(key);
    if (found != kept.handles.end())
        return found->second;
    void* library = loadLibraryBeside(address, name, errors, skipModuleFolder);
    if (library != nullptr)
        kept.handles.emplace(key, library);
    return library;
}

void releaseKeptLibrariesForTests()
{
    KeptLibraries& kept = keptLibraries();
    std::lock_guard<std::mutex> guard(kept.lock);
    for (const auto& entry : kept.handles)
        dlclose(entry.second);
    kept.handles.clear();
}

uint32_t getModuleFileName(void* module, std::string& out)
{
    if (module == nullptr)
        return readLinkGrowing("/proc/self/exe", out);
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return ERROR_INVALID_HANDLE_CODE;
    if (map->l_name == nullptr || map->l_name[0] == '\0')
        return readLinkGrowing("/proc/self/exe", out); // the main program
    out = map->l_name;
    return 0;
}

uint32_t getModuleFileNameOfAddress(const void* address, std::string& out)
{
    if (address == nullptr)
        return ERROR_INVALID_HANDLE_CODE;
    Dl_info info;
    link_map* map = nullptr;
    // Finds the module without taking a reference on it.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return ERROR_INVALID_HANDLE_CODE;
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return readLinkGrowing("/proc/self/exe", out);
    out = map->l_name;
    return 0;
}

std::string getDirectoryOfPath(const std::string& path)
{
    const size_t pos = path.rfind('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

uint32_t getExecutableDirectory(std::string& out)
{
    std::string file;
    const uint32_t err = getModuleFileName(nullptr, file);
    if (err == 0)
        out = getDirectoryOfPath(file);
    return err;
}

uint32_t getModuleDirectory(const void* address, std::string& out)
{
    std::string file;
    const uint32_t err = getModuleFileNameOfAddress(address, file);
    if (err == 0)
        out = getDirectoryOfPath(file);
    return err;
}

void* getProcAddress(void* module, const std::string& name)
{
    if (module == nullptr)
        return nullptr;
    return dlsym(module, name.c_str());
}

bool freeLibrary(void* module)
{
    return module != nullptr && dlclose(module) == 0;
}

std::string lastErrorText()
{
    return systemErrorText(uint32_t(errno));
}

std::string systemErrorText(uint32_t code)
{
    char buffer[256];
    // GNU strerror_r may answer a static text instead of filling the buffer.
    const char* text = strerror_r(int(code), buffer, sizeof buffer);
    if (text == nullptr || *text == '\0')
        return "Failed to translate error";
    return text;
}

} // namespace zv
