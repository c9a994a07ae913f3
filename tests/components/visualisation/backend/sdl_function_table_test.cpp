/*
 * Checks how the SDL functions are looked up at run time and what the back end does when some or
 * all of them are missing. Three libraries are used: a name that does not exist, a patched copy of
 * the installed library that lacks one symbol, and the installed library itself. Error output is
 * captured around construction because the messages and their order are part of what is tested.
 * The copies are written beside the test program.
 */
#include <dlfcn.h>
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_function_table.h"
#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/vis_raster_layout.h"
#include "host/library_loader.h"

namespace {

// These are 38 names in the order checkFunctions reports them; they are compared line by line, so
// a change of order in the table must be repeated here.
const char* const checkedInTableOrder[] = {
    "SDL_Init", "SDL_Quit", "SDL_GetError", "SDL_RWFromFile", "SDL_CreateWindow", "SDL_CreateRenderer",
    "SDL_CreateTexture", "SDL_CreateTextureFromSurface", "SDL_GetWindowID", "SDL_GetWindowFlags",
    "SDL_HideWindow", "SDL_DestroyWindow", "SDL_DestroyRenderer", "SDL_DestroyTexture",
    "SDL_SetRelativeMouseMode", "SDL_RenderCopy", "SDL_UpdateTexture", "SDL_RenderPresent",
    "SDL_GetWindowPixelFormat", "SDL_ConvertSurface", "SDL_GetWindowSurface", "SDL_PeepEvents",
    "SDL_PumpEvents", "SDL_UpperBlit", "SDL_ShowCursor", "SDL_CreateRGBSurface", "SDL_CreateRGBSurfaceFrom",
    "SDL_LoadBMP_RW", "SDL_MapRGB", "SDL_SetColorKey", "SDL_FillRect", "SDL_PollEvent", "SDL_LockSurface",
    "SDL_UnlockSurface", "SDL_FreeSurface", "SDL_OpenAudio", "SDL_CloseAudio", "SDL_PauseAudio",
};

// A final newline adds no empty line, so the number of lines equals the number of messages.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which the caller's size check turns
    // away.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The installed SDL library's file, found without loading it.
std::string installedSDLPath()
{
    // The first folder with a readable file wins.
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/", "/usr/lib/aarch64-linux-gnu/", "/usr/lib64/",
                               "/usr/lib/", "/lib/x86_64-linux-gnu/"}) {
        const std::string path = std::string(folder) + SDL_LIBRARY_NAME;
        if (std::ifstream(path).good())
            return path;
    }
    return "";
}

// Writes a copy of the SDL library beside the test program whose dynamic
// symbol `name` no longer matches, so the loader cannot find it; answers
// the copy's file name, or "" when no copy could be made.
std::string writeLibraryWithout(const std::string& name)
{
    const std::string source = installedSDLPath();
    if (source.empty())
        return "";
    std::string image = readFile(source);
    if (image.size() < sizeof(Elf64_Ehdr))
        return "";
    Elf64_Ehdr header;
    // Copied out rather than cast, since the string's bytes need not be aligned for the structure.
    // Only 64-bit ELF files are accepted because the 64-bit structures are used throughout.
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return "";
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    // The step between entries is the size stated in the file, while only the known structure is
    // copied from each.
    for (size_t i = 0; i < sections.size(); ++i)
        std::memcpy(&sections[i], image.data() + header.e_shoff + i * header.e_shentsize, sizeof(Elf64_Shdr));
    bool patched = false;
    for (const Elf64_Shdr& section : sections) {
        // A dynamic symbol section names its string table by index in sh_link; an index out of
        // range is passed over.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        // The zero bytes on both sides make the whole name match: SDL_Init must not be found
        // inside SDL_InitSubSystem.
        const std::string needle = std::string(1, '\0') + name + std::string(1, '\0');
        const size_t at = image.find(needle, strings.sh_offset);
        // The search runs on to the end of the image, so a match past the string table is refused.
        if (at == std::string::npos || at + needle.size() > strings.sh_offset + strings.sh_size)
            return "";
        // The match starts at the leading zero byte, so adding the name's length lands on its last
        // character: SDL_Init becomes SDL_Ini~. The length stays the same, so no offset in the
        // file moves.
        image[at + name.size()] = '~'; // the last character of the name
        patched = true;
    }
    if (!patched)
        return "";
    std::string folder;
    if (zv::getExecutableDirectory(folder) != 0)
        return "";
    const std::string fileName = "libSDL2-without-" + name + ".so";
    // Written under another name and renamed when complete, so a test program running at the same
    // time never opens half a library. The inner block closes the stream before the rename.
    const std::string temporary = folder + fileName + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
        if (!out)
            return "";
    }
    if (std::rename(temporary.c_str(), (folder + fileName).c_str()) != 0)
        return "";
    return fileName;
}

} // namespace

// Taken before any case runs: once a case has loaded SDL it stays loaded
// for the rest of the process.
const bool sdlLoadedAtStart = dlopen(SDL_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST(SDLFunctionTableTest, programStartsWithoutSDLLoaded)
{
    // RTLD_NOLOAD loads nothing and answers only for a library already in the process, so linking
    // the program against SDL would make this fail.
    EXPECT_FALSE(sdlLoadedAtStart);
}

TEST(SDLFunctionTableTest, missingLibraryGivesTheLoaderLinesThenEveryCheckInTableOrder)
{
    testing::internal::CaptureStderr();
    {
        // The inner block destroys the table before the output is read, so anything printed on
        // destruction would be counted as well.
        SDLFunctionTable table("libvelmora-nowhere.so.0");
        EXPECT_FALSE(table.loaded());
        EXPECT_EQ(table.SDL_Init, nullptr);
        EXPECT_STREQ(table.moduleFolder(), "");
        table.checkFunctions();
    }
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 3u + 38u);
    // The wording of the loader's lines is left open; only the library's name must appear in each.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(lines[i].find("libvelmora-nowhere.so.0"), std::string::npos) << lines[i];
    for (size_t i = 0; i < 38; ++i)
        EXPECT_EQ(lines[3 + i], std::string("##########----- Error loading sdl function ") + checkedInTableOrder[i] +
                                    "()");
}

TEST(SDLFunctionTableTest, disabledBackEndAnswersEveryOperationHarmlessly)
{
    testing::internal::CaptureStderr();
    SDLVisualisation vis("nothing", "libvelmora-nowhere.so.0");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(vis.isEnabled());
    VisEvent event;
    // Filled with a pattern so that None and the null region can only come from pollEvent writing
    // them, even when it returns false.
    std::memset(&event, 0x5a, sizeof event);
    EXPECT_FALSE(vis.pollEvent(&event));
    EXPECT_EQ(event.eventType, VisEvent::None);
    EXPECT_EQ(event.region, nullptr);

    vis.configureWindow(640, 480, 32);
    VisRenderRegion* region = vis.createRenderRegion();
    region->setArea(10, 10, 100, 100);
    region->setVisible(true);
    EXPECT_EQ(region->lock(), nullptr);
    region->unlock();
    EXPECT_EQ(region->mapRGB(255, 0, 0), 0u);
    EXPECT_EQ(region->drawString(1, 0, "abc", 5, 5), 15);
    EXPECT_EQ(region->textWidth("abc"), 0);
    region->fillRect(1, 0, 0, 10, 10);
    region->update(0, 0, 10, 10);

    VisBitmap* loaded = vis.loadBitmap("anything.bmp");
    // A disabled back end gives an empty bitmap here rather than null, while the colour key and
    // pixel variants below give null. The empty one must pass through drawing, background and
    // release without a surface.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->surface(), nullptr);
    EXPECT_EQ(loaded->width, 0);
    EXPECT_EQ(loaded->height, 0);
    region->drawBitmap(loaded, 0, 0);
    vis.setBackground(loaded, 0, 0);
    vis.releaseBitmap(loaded);
    EXPECT_EQ(vis.loadBitmapWithColourKey("anything.bmp", 1, 2, 3), nullptr);
    const uint32_t pixels[1] = {0};
    EXPECT_EQ(vis.createBitmap(1, 1, pixels), nullptr);
    EXPECT_FALSE(vis.grabMouse(region));
    vis.releaseMouse();
    // A restart does not bring a disabled back end to life.
    vis.restart();
    EXPECT_FALSE(vis.isEnabled());
    EXPECT_FALSE(vis.quitRequested());
    delete region;
}

TEST(SDLFunctionTableTest, libraryWithoutAnAudioFunctionReportsItOnceAndTheWindowWorks)
{
    const std::string library = writeLibraryWithout("SDL_OpenAudio");
    ASSERT_FALSE(library.empty()) << "no copy of the SDL library could be written";
    testing::internal::CaptureStderr();
    SDLVisualisation vis("without audio", library.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    // Two lines for one function: the first from looking up the symbol, the second from the check
    // of the finished table. Audio is not needed for a window, so the back end stays enabled.
    EXPECT_EQ(errors, "##########----- Could not resolve symbol 'SDL_OpenAudio'\n"
                      "##########----- Error loading sdl function SDL_OpenAudio()\n");
    ASSERT_TRUE(vis.isEnabled());
    vis.configureWindow(64, 32, 32);
    VisRenderRegion* region = vis.createRenderRegion();
    region->setArea(0, 0, 64, 32);
    region->setVisible(true);
    const VisRasterLayout* layout = region->lock();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->width, 64);
    region->unlock();
    delete region;
}

TEST(SDLFunctionTableTest, libraryWithoutInitLeavesTheBackEndDisabled)
{
    // The messages have the same form as for the audio function, but without SDL_Init nothing can
    // start and the back end stays disabled.
    const std::string library = writeLibraryWithout("SDL_Init");
    ASSERT_FALSE(library.empty()) << "no copy of the SDL library could be written";
    testing::internal::CaptureStderr();
    SDLVisualisation vis("without init", library.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "##########----- Could not resolve symbol 'SDL_Init'\n"
                      "##########----- Error loading sdl function SDL_Init()\n");
    EXPECT_FALSE(vis.isEnabled());
    VisEvent event;
    EXPECT_FALSE(vis.pollEvent(&event));
}

TEST(SDLFunctionTableTest, installedLibraryResolvesEverythingAndKnowsTheProgramFolder)
{
    testing::internal::CaptureStderr();
    SDLFunctionTable table;
    // Silence here means that every listed function was found.
    table.checkFunctions();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(table.loaded());
    std::string folder;
    ASSERT_EQ(zv::getExecutableDirectory(folder), 0u);
    EXPECT_EQ(std::string(table.moduleFolder()), folder);
    // This entry is not among the names in checkedInTableOrder, so it is looked at on its own.
    EXPECT_NE(table.SDL_GetWindowWMInfo, nullptr);
}
