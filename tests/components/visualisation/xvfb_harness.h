#pragma once

// Runs display tests against a private X server: starts Xvfb on a free
// display, points the process's environment at it for a while, runs the X
// utilities (xdotool, xwd) against it and reads back window images. Header-only so that every display test folder can use it.

#include "tests/host/default_signals.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xvfb {

// Starts a program from an argument vector (no shell); its standard output
// goes to `outputFd` when that is not negative. Answers the pid, or -1.
inline pid_t spawn(const std::vector<std::string>& argv, int outputFd, int closeInChild = -1)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Xvfb at the default SIGUSR1 and SIGTERM: one it inherited ignored
    // would make it signal the test when ready, or outlive the test's end.
    hosttest::putSignalsToDefault(attributes);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs a program to its end; answers its standard output, and its exit
// status in `status` (-1 when it could not be started).
inline std::string run(const std::vector<std::string>& argv, int& status)
{
    int out[2];
    status = -1;
    if (pipe(out) != 0)
        return "";
    const pid_t pid = spawn(argv, out[1], out[0]);
    close(out[1]);
    std::string text;
    if (pid > 0) {
        char buffer[65536];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
        int wstatus = 0;
        if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
            status = WEXITSTATUS(wstatus);
    }
    close(out[0]);
    return text;
}

// Sets environment variables for the lifetime of the object (a null value
// unsets one) and puts back what was there before, so a test that points
// SDL at its private server leaves later tests the environment it found.
class ScopedEnvironment {
public:
    struct Setting {
        const char* name;
        const char* value;
    };
    explicit ScopedEnvironment(std::initializer_list<Setting> settings)
    {
        for (const Setting& setting : settings) {
            const char* before = std::getenv(setting.name);
            saved_.push_back({setting.name, before != nullptr, before != nullptr ? before : ""});
            if (setting.value != nullptr)
                setenv(setting.name, setting.value, 1);
            else
                unsetenv(setting.name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Last first, so a variable named twice ends as it began.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// A private X server for the lifetime of the object.
class Server {
public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    // Answers "" when the server runs, else why it could not be started.
    // `screen` is WIDTHxHEIGHTxDEPTH; a window must fit on it to be read back whole.
    std::string start(const std::string& screen = "640x480x24")
    {
        int ready[2];
        if (pipe(ready) != 0)
            return std::string("no pipe: ") + std::strerror(errno);
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten",
                      "tcp"},
                     -1, ready[0]);
        close(ready[1]);
        if (pid_ <= 0) {
            close(ready[0]);
            pid_ = -1;
            return "Xvfb could not be started (is the xvfb package installed?)";
        }
        std::string number;
        pollfd waiting{ready[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (poll(&waiting, 1, 200) <= 0)
                continue;
            char c[16];
            const ssize_t n = read(ready[0], c, sizeof c);
            if (n <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos)
            return "Xvfb did not report a display";
        display_ = ":" + number.substr(0, number.find('\n'));
        return "";
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The id of the first window with exactly this title, "" when none shows
// within the time given.
inline std::string findWindow(const std::string& title, int seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const std::string out = run({"xdotool", "search", "--name", "^" + title + "$"}, status);
        if (status == 0 && !out.empty())
            return out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// The size of a window as the server has it; false when it is gone.
inline bool windowSize(const std::string& windowId, int& width, int& height)
{
    int status = 0;
    const std::string out = run({"xdotool", "getwindowgeometry", "--shell", windowId}, status);
    const size_t w = out.find("WIDTH="), h = out.find("HEIGHT=");
    if (status != 0 || w == std::string::npos || h == std::string::npos)
        return false;
    width = std::atoi(out.c_str() + w + 6);
    height = std::atoi(out.c_str() + h + 7);
    return true;
}

// The id of a shown window with exactly this title and size, "" when none
// shows within the time given. A program may make and drop windows of the
// same title while it starts, so every round searches afresh.
inline std::string findWindow(const std::string& title, int width, int height, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const std::string out = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, status);
        for (size_t at = 0; status == 0 && at < out.size();) {
            const size_t end = out.find('\n', at);
            const std::string id = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
            int w = 0, h = 0;
            if (!id.empty() && windowSize(id, w, h) && w == width && h == height)
                return id;
            at = end == std::string::npos ? out.size() : end + 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}

// A window image read through xwd, as 0xRRGGBB per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t bigEndian32(const std::string& data, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Answers "" on success, else what went wrong.
inline std::string grab(const std::string& windowId, Image& image)
{
    int status = 0;
    const std::string dump = run({"xwd", "-silent", "-id", windowId}, status);
    if (status != 0 || dump.size() < 100)
        return "xwd failed";
    const uint32_t headerSize = bigEndian32(dump, 0);
    const uint32_t width = bigEndian32(dump, 16);
    const uint32_t height = bigEndian32(dump, 20);
    const uint32_t byteOrder = bigEndian32(dump, 28);
    const uint32_t bitsPerPixel = bigEndian32(dump, 44);
    const uint32_t bytesPerLine = bigEndian32(dump, 48);
    const uint32_t redMask = bigEndian32(dump, 56);
    const uint32_t greenMask = bigEndian32(dump, 60);
    const uint32_t blueMask = bigEndian32(dump, 64);
    const uint32_t colours = bigEndian32(dump, 76);
    if (bitsPerPixel != 32)
        return "unexpected xwd depth " + std::to_string(bitsPerPixel);
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (dump.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return "short xwd image";
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    auto component = [](uint32_t value, uint32_t mask) {
        if (mask == 0)
            return 0u;
        while ((mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return value & mask & 0xFF;
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(dump.data() + start + y * bytesPerLine + x * 4);
            const uint32_t value = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                                        uint32_t(p[3]) << 24
                                                  : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
                                                        uint32_t(p[0]) << 24;
            image.pixels[y * width + x] = component(value, redMask) << 16 | component(value, greenMask) << 8 |
                                          component(value, blueMask);
        }
    }
    return "";
}

} // namespace xvfb
