#pragma once
// A flash loader wired to fake flash devices that move their arrays in
// storage-sized chunks, with the environment's side of "$control" driving
// the phases and taking the messages.

#include "components/flash/flash_loader_impl.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "tests/components/flash/image_folder.h"
#include "tests/framework/fake_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace flashrig {

const uint32_t KiB = 1024;
const uint32_t MiB = 1024 * KiB;
const char* const loaderName = "top.extsys_harness0:extsys_flashloader";
const std::string prefix = "top.extsys_harness0.extsys_flashloader: FlashLoader: ";

using flashimages::Bytes;

// A flash device of `size` bytes moving its array in chunks, as the flash
// does through its storage pointers; 0 before "init", as the flash answers.
struct FakeFlash {
    explicit FakeFlash(uint32_t size, uint32_t chunkSize = 4096) : bytes(size, 0x5a), chunk(chunkSize)
    {
        port.loadFlashFile.bind<&FakeFlash::load>(this);
        port.saveFlashFile.bind<&FakeFlash::save>(this);
    }
    uint32_t load(FlashLoader* loader)
    {
        uint32_t offset = 0;
        while (initialised && offset < bytes.size()) {
            const uint32_t wanted = std::min<uint32_t>(chunk, uint32_t(bytes.size()) - offset);
            const uint32_t n = loader->readData(&bytes[offset], wanted);
            ++calls;
            offset += n;
            if (n < wanted)
                break;
        }
        return offset;
    }
    uint32_t save(FlashLoader* loader)
    {
        uint32_t offset = 0;
        while (initialised && offset < bytes.size()) {
            const uint32_t wanted = std::min<uint32_t>(chunk, uint32_t(bytes.size()) - offset);
            const uint32_t n = loader->writeData(&bytes[offset], wanted);
            ++calls;
            offset += n;
            if (n < wanted)
                break;
        }
        return offset;
    }

    FlashLoaderPort port;
    Bytes bytes;
    uint32_t chunk;
    bool initialised = true;
    uint32_t calls = 0;
};

struct Message {
    std::string text;
    int severity;
    bool operator==(const Message& other) const { return text == other.text && severity == other.severity; }
};

inline std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{" << m.severity << ", \"" << m.text << "\"}";
}

struct LoaderRig {
    LoaderRig(const std::string& fname, const std::string& fnameWrite, std::vector<FakeFlash*> flashes,
              const char* name = loaderName)
    {
        ke::Params params;
        if (fname != "-")
            params["fname"] = fname;
        if (fnameWrite != "-")
            params["fnameWrite"] = fnameWrite;
        loader.reset(new FlashLoaderImpl(name, &env.context, params));
        control.message.bind<&LoaderRig::onMessage>(this);
        control.connect(*loader->findPort("$control"));
        for (size_t i = 0; i < flashes.size(); ++i)
            loader->findPort("flash_device" + std::to_string(i))->connect(flashes[i]->port);
    }
    void onMessage(const std::string& text, int severity) { messages.push_back(Message{text, severity}); }
    std::vector<Message> take()
    {
        std::vector<Message> taken;
        taken.swap(messages);
        return taken;
    }

    fakeenv::Environment env;
    std::unique_ptr<FlashLoaderImpl> loader;
    ke::KEControlProtocol control;
    std::vector<Message> messages;
};

inline Message info(const std::string& text) { return Message{prefix + text + "\n", 1}; }
inline Message warning(const std::string& text) { return Message{prefix + text + "\n", 0}; }
inline Message error(const std::string& text) { return Message{prefix + text + "\n", -1}; }

inline struct stat statusOf(const std::string& path, bool follow = true)
{
    struct stat info {};
    const int got = follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    EXPECT_EQ(0, got) << path;
    return info;
}

// Saves `image` from one 256 KiB flash to `out`; the messages.
inline std::vector<Message> saveTo(const std::string& out, const Bytes& image)
{
    FakeFlash flash(256 * KiB);
    flash.bytes = image;
    LoaderRig r("-", out, {&flash});
    r.control.terminate();
    return r.take();
}

} // namespace flashrig
