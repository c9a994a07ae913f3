/*
 * Draws bitmaps, text and regions into one SDL window in software and turns SDL's events into
 * VisEvents. Drawing changes the window surface, markDirty gathers the changed area in one
 * rectangle, and pollEvent presents it, so the caller must keep polling for the window to update.
 * configureWindow leaves a configuration pending, which applyConfiguration settles once. Mouse
 * events reach regions through the grabbed, captured and highlighted pointers, which forgetRegion
 * clears when a region dies. While enabled_ is false, drawing calls return without effect.
 */
#include "components/visualisation/backend/sdl_visualisation.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "components/visualisation/backend/sdl_bitmap_font.h"
#include "components/visualisation/backend/sdl_function_table.h"
#include "components/visualisation/backend/sdl_key_table.h"
#include "components/visualisation/backend/sdl_push_button_region.h"
#include "components/visualisation/backend/sdl_render_region.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "components/visualisation/vis_event.h"
#include "host/env_vars.h"

namespace {

constexpr uint32_t videoSubsystem = 0x20;     // SDL_INIT_VIDEO
constexpr int undefinedPosition = 0x1FFF0000; // SDL_WINDOWPOS_UNDEFINED
constexpr uint32_t shownWithFocus = 0x204;    // SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS
constexpr uint32_t hidden = 0x8;              // SDL_WINDOW_HIDDEN
constexpr uint32_t softwareRenderer = 1;      // SDL_RENDERER_SOFTWARE
constexpr int streamingAccess = 1;            // SDL_TEXTUREACCESS_STREAMING
constexpr uint32_t inputFocus = 0x200;        // SDL_WINDOW_INPUT_FOCUS
constexpr uint32_t mouseFocus = 0x400;        // SDL_WINDOW_MOUSE_FOCUS
constexpr uint8_t windowExposed = 3;          // SDL_WINDOWEVENT_EXPOSED
constexpr uint8_t windowClose = 14;           // SDL_WINDOWEVENT_CLOSE

// One table for the whole process, refilled with the same rows by each back end's constructor.
// Zero means that a key has no row.
int32_t keyTable[SDL_KEY_TABLE_SIZE];

void fillKeyTable()
{
    std::memset(keyTable, 0, sizeof keyTable);
    // The scan code is used as an index unchecked, so a row in the table must keep it from 0 to
    // 511.
    for (const SDLKeyEntry& entry : sdlKeyEntries)
        keyTable[entry.scanCode] = entry.keyCode;
}

// Stands in for the default handling while SDL starts, so that SDL installs
// no quit handlers of its own and the program's Ctrl-C path stays its own.
extern "C" void ignoreSignalWhileStarting(int) {}

const int startSignals[2] = {SIGINT, SIGTERM};

bool isDefaultHandling(const struct sigaction& action)
{
    // sa_handler holds a meaningful value only when SA_SIGINFO is clear, so the flag is tested
    // first.
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Empty when unset. Read under the environment's lock, as the back end may
// restart while other threads change variables.
std::string variable(const char* name)
{
    std::string value;
    ke::getEnvVar(name, value, true);
    return value;
}

// The video drivers that can show a window on this host, for SDL to try in
// this order; "" when it has no display. Left to itself SDL probes every
// driver it knows: Wayland's client library then complains on standard
// error that XDG_RUNTIME_DIR is missing, and a failing display is hidden by
// an invisible off-screen window that reports success.
std::string displayDrivers()
{
    // With DISPLAY set and a Wayland socket present the result is "x11,wayland", so X11 is tried
    // first.
    std::string drivers;
    if (!variable("DISPLAY").empty())
        drivers = "x11";
    // A Wayland display named by the user is tried whatever comes of it; the
    // default one only when its socket is there.
    bool wayland = !variable("WAYLAND_DISPLAY").empty();
    if (!wayland) {
        const std::string runtimeFolder = variable("XDG_RUNTIME_DIR");
        struct stat socket {};
        // The order of the tests matters: st_mode is read only once stat has succeeded. A plain
        // file of that name does not count as a display.
        wayland = !runtimeFolder.empty() && stat((runtimeFolder + "/wayland-0").c_str(), &socket) == 0 &&
                  S_ISSOCK(socket.st_mode);
    }
    if (wayland)
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

} // namespace

std::string visualisationTitle(const char* replacement, const char* titleTemplate)
{
    // Replaces the first placeholder only: "Board %cpu%" with "A" gives "Board A". A null
    // replacement removes the placeholder, and a null template gives an empty title.
    std::string title = titleTemplate != nullptr ? titleTemplate : "";
    static const char placeholder[] = "%cpu%";
    // sizeof counts the terminating zero, so the placeholder's length is 6 - 1 = 5.
    if (title.size() >= sizeof placeholder - 1) {
        const size_t at = title.find(placeholder);
        if (at != std::string::npos)
            title.replace(at, sizeof placeholder - 1, replacement != nullptr ? replacement : "");
    }
    return title;
}

Visualisation* createVisualisation(const char* replacement, const char* titleTemplate)
{
    // The caller owns the new back end. It is returned even when no window could be made;
    // isEnabled tells the difference.
    return new SDLVisualisation(visualisationTitle(replacement, titleTemplate).c_str());
}

int32_t SDLVisualisation::keyCodeOf(int scanCode)
{
    // A scan code outside the table gives 0, the same answer as a key without a row.
    return scanCode >= 0 && scanCode < SDL_KEY_TABLE_SIZE ? keyTable[scanCode] : 0;
}

// Loads SDL, starts its video part and tries out a hidden window of one pixel, which is destroyed
// again at once. enabled_ records whether that worked. The visible window is made later, by
// configureWindow.
SDLVisualisation::SDLVisualisation(const char* title, const char* libraryName)
    : functions_(new SDLFunctionTable(libraryName != nullptr ? libraryName : SDL_LIBRARY_NAME)),
      title_(title != nullptr ? title : "")
{
    fillKeyTable();

    struct sigaction empty {};
    empty.sa_handler = &ignoreSignalWhileStarting;
    sigemptyset(&empty.sa_mask);
    bool wasDefault[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        struct sigaction previous {};
        if (sigaction(startSignals[i], &empty, &previous) != 0)
            continue;
        wasDefault[i] = isDefaultHandling(previous);
        if (!wasDefault[i])
            sigaction(startSignals[i], &previous, nullptr);
    }

    functions_->checkFunctions();
    // Everything is drawn in software: left to itself, SDL would present the
    // window surface through an OpenGL texture, starting a GL driver (and
    // its threads) only to copy pixels. A value the user set stands.
    if (!ZMEnvironmentVariables::is_env_present_guarded("SDL_FRAMEBUFFER_ACCELERATION"))
        ZMEnvironmentVariables::set_env_nonempty("SDL_FRAMEBUFFER_ACCELERATION", "0");
    // A driver the user chose stands; otherwise SDL tries only the displays
    // the host has, and none at all without one.
    if (variable("SDL_VIDEODRIVER").empty()) {
        videoDrivers_ = displayDrivers();
        // A library that failed to load also leaves SDL unusable, but that must not be reported as
        // a missing display, hence the second test.
        noDisplay_ = videoDrivers_.empty() && functions_->loaded();
    }
    // SDL_Init is null when the library or the symbol was not found, so it is tested before
    // initVideo calls it.
    if (!noDisplay_ && functions_->SDL_Init != nullptr && initVideo() == 0) {
        // Starting SDL does not prove that a window, renderer, texture and surface can be had, so
        // the whole chain is tried once.
        enabled_ = createWindow(title_.c_str(), 1, 1, false);
        destroyWindowObjects();
    }

    for (int i = 0; i < 2; ++i) {
        if (!wasDefault[i])
            continue;
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(startSignals[i], &standard, nullptr);
    }

    // The map exists only when the start succeeded, which is why drawString and textWidth test the
    // pointer. It keeps one font per pair of foreground and background colours.
    if (enabled_)
        fonts_.reset(new std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<SDLBitmapFont>>());
}

SDLVisualisation::~SDLVisualisation()
{
    // The cursor and mouse mode are put back while SDL is still running.
    if (grabbed_ != nullptr)
        releaseMouse();
    // The background and the fonts free their surfaces through SDL, so they must go before
    // SDL_Quit and before the function table.
    delete background_;
    background_ = nullptr;
    fonts_.reset();
    if (enabled_) {
        destroyWindowObjects();
        functions_->SDL_Quit();
    }
    // Regions the caller still holds must not reach back into a dead back end.
    for (SDLRenderRegion* region : renderRegions_)
        region->detach();
    for (SDLPushButtonRegion* region : pushButtonRegions_)
        region->detach();
    // Last, because the steps above call SDL through this table.
    functions_.reset();
}

// Starts SDL's video part and answers SDL's own result, 0 for success. The constructor and restart
// both use it, so a restart tries the same drivers.
int SDLVisualisation::initVideo()
{
    // An empty list means that there is no choice of drivers to impose, so the environment is not
    // touched.
    if (videoDrivers_.empty())
        return functions_->SDL_Init(videoSubsystem);
    // SDL reads its driver list while it starts; the program's environment
    // is left as it was.
    ZMEnvironmentVariables::set_env_nonempty("SDL_VIDEODRIVER", videoDrivers_.c_str());
    const int result = functions_->SDL_Init(videoSubsystem);
    // Also done after a failed start. videoDrivers_ is filled only when the variable had no value,
    // so no choice of the user is lost here.
    ZMEnvironmentVariables::unset_env("SDL_VIDEODRIVER");
    return result;
}

bool SDLVisualisation::hasNoDisplay() { return noDisplay_; }

// Builds the window, renderer, texture and window surface in that order, each needing an earlier
// one. On failure the objects made so far stay in their members, for destroyWindowObjects to
// release.
bool SDLVisualisation::createWindow(const char* title, int width, int height, bool shown)
{
    SDLFunctionTable& sdl = *functions_;
    window_ = sdl.SDL_CreateWindow(title, undefinedPosition, undefinedPosition, width, height,
                                   shown ? shownWithFocus : hidden);
    if (window_ == nullptr) {
        std::fprintf(stderr, "Window could not be created! SDL Error: %s\n", sdl.SDL_GetError());
        return false;
    }
    renderer_ = sdl.SDL_CreateRenderer(window_, -1, softwareRenderer);
    if (renderer_ == nullptr) {
        std::fprintf(stderr, "Renderer could not be created! SDL Error: %s\n", sdl.SDL_GetError());
        return false;
    }
    // The texture takes the window's pixel format and size, because present copies the surface's
    // raw rows into it.
    texture_ = sdl.SDL_CreateTexture(renderer_, sdl.SDL_GetWindowPixelFormat(window_), streamingAccess, width,
                                     height);
    if (texture_ == nullptr) {
        std::fprintf(stderr, "Texture could not be created! SDL Error: %s\n", sdl.SDL_GetError());
        return false;
    }
    windowSurface_ = sdl.SDL_GetWindowSurface(window_);
    if (windowSurface_ == nullptr) {
        std::fprintf(stderr, "Window surface could not be returned! SDL Error: %s\n", sdl.SDL_GetError());
        return false;
    }
    // A null rectangle means the whole surface, so drawing starts from pixel value 0 everywhere.
    sdl.SDL_FillRect(windowSurface_, nullptr, 0);
    return true;
}

// Releases what createWindow made, complete or not, and can be called again without harm because
// the pointers are reset.
void SDLVisualisation::destroyWindowObjects()
{
    SDLFunctionTable& sdl = *functions_;
    // A renderer takes its textures with it when destroyed, so the texture goes first, then the
    // renderer, then the window.
    if (texture_ != nullptr)
        sdl.SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        sdl.SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        sdl.SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    // SDL owns the window surface and frees it with the window, so the pointer is dropped and not
    // freed.
    windowSurface_ = nullptr;
    windowLocked_ = false;
}

void SDLVisualisation::configureWindow(int width, int height, int bitsPerPixel)
{
    windowWidth_ = width;
    windowHeight_ = height;
    bitsPerPixel_ = bitsPerPixel;
    // Set before the test of enabled_, so the wish is recorded even when there is no window to
    // configure.
    configurationPending_ = true;
    if (!enabled_)
        return;
    // The window is replaced, not resized. If the new one cannot be made, the configuration stays
    // pending.
    destroyWindowObjects();
    if (createWindow(title_.c_str(), windowWidth_, windowHeight_, true))
        applyConfiguration();
}

void SDLVisualisation::applyConfiguration()
{
    // Regions call this on each change of visibility or area; after the first run this test makes
    // further calls free until configureWindow is called again.
    if (!configurationPending_ || !enabled_)
        return;
    // Depths are rounded to two values: 15 becomes 16, and 24 becomes 32.
    bitsPerPixel_ = bitsPerPixel_ < 24 ? 16 : 32;
    windowLayout_.width = windowWidth_;
    windowLayout_.height = windowHeight_;
    // No window icon here: the executable carries no icon resource.
    dirty_ = false;
    // Must come after dirty_ is cleared: restoreBackground marks its area dirty, and clearing the
    // flag later would keep the background off the screen.
    if (background_ != nullptr)
        restoreBackground(backgroundX_, backgroundY_, background_->width, background_->height);
    // What the regions drew went with the old window, so their next lock tells the caller to draw
    // again.
    for (SDLRenderRegion* region : renderRegions_)
        region->markContentsLost();
    configurationPending_ = false;
}

void SDLVisualisation::markDirty(int x, int y, int width, int height)
{
    if (width == 0 || height == 0 || !enabled_)
        return;
    // Both edges are clipped, not the width: x = -10 with width 50 gives 0 to 40 in a window 640
    // wide.
    auto clip = [](int value, int limit) { return value < 0 ? 0 : (value > limit ? limit : value); };
    const int left = clip(x, windowWidth_);
    const int right = clip(x + width, windowWidth_);
    const int top = clip(y, windowHeight_);
    const int bottom = clip(y + height, windowHeight_);
    // The first area after a present replaces the old edges. Later ones widen them to one
    // enclosing rectangle: 10 to 20 and then 30 to 40 gives 10 to 40, untouched middle included.
    if (!dirty_) {
        dirtyLeft_ = left;
        dirtyTop_ = top;
        dirtyRight_ = right;
        dirtyBottom_ = bottom;
    } else {
        dirtyLeft_ = left < dirtyLeft_ ? left : dirtyLeft_;
        dirtyTop_ = top < dirtyTop_ ? top : dirtyTop_;
        dirtyRight_ = right > dirtyRight_ ? right : dirtyRight_;
        dirtyBottom_ = bottom > dirtyBottom_ ? bottom : dirtyBottom_;
    }
    dirty_ = true;
}

// The right and bottom edges lie one past the last pixel. The values mean something only after
// markDirty has run.
void SDLVisualisation::dirtyRect(int& left, int& top, int& right, int& bottom) const
{
    left = dirtyLeft_;
    top = dirtyTop_;
    right = dirtyRight_;
    bottom = dirtyBottom_;
}

void SDLVisualisation::present()
{
    if (!enabled_ || !dirty_)
        return;
    if (texture_ != nullptr && renderer_ != nullptr && windowSurface_ != nullptr) {
        SDLFunctionTable& sdl = *functions_;
        // The whole surface is uploaded, while the copy to the renderer below is limited to the
        // dirty rectangle.
        sdl.SDL_UpdateTexture(texture_, nullptr, windowSurface_->pixels, windowSurface_->pitch);
        // Turns edges into a size: left 10 and right 40 give a width of 30. Source and destination
        // are the same, as texture and window match in size.
        const SDL_Rect rect{dirtyLeft_, dirtyTop_, dirtyRight_ - dirtyLeft_, dirtyBottom_ - dirtyTop_};
        sdl.SDL_RenderCopy(renderer_, texture_, &rect, &rect);
        sdl.SDL_RenderPresent(renderer_);
    }
    dirty_ = false;
}

void SDLVisualisation::restoreBackground(int x, int y, int width, int height)
{
    if (background_ != nullptr && windowSurface_ != nullptr && background_->surface() != nullptr) {
        // Maps window coordinates into the background's surface. With the background placed at
        // (100, 50), a request at (120, 60) reads from (20, 10) within the bitmap.
        SDL_Rect source{background_->x + x - backgroundX_, background_->y + y - backgroundY_, width, height};
        SDL_Rect destination{x, y, 0, 0};
        functions_->SDL_UpperBlit(static_cast<SDL_Surface*>(background_->surface()), &source, windowSurface_,
                                  &destination);
    }
    // Runs without a background too, so that whatever the caller drew in this area is presented.
    markDirty(x, y, width, height);
}

void SDLVisualisation::setBackground(const VisBitmap* bitmap, int x, int y)
{
    delete background_;
    // Keeps its own VisBitmap, so the caller may release the one passed in. Null takes the
    // background away, but does not clear the pixels already drawn.
    background_ = bitmap != nullptr ? new VisBitmap(*bitmap) : nullptr;
    backgroundX_ = x;
    backgroundY_ = y;
    // With a configuration pending, applyConfiguration paints the new background itself; otherwise
    // the whole window is restored here.
    if (configurationPending_)
        applyConfiguration();
    else
        restoreBackground(0, 0, windowWidth_, windowHeight_);
}

// Copies the bitmap without marking anything dirty; the regions that call this mark the area
// afterwards.
void SDLVisualisation::blitBitmap(const VisBitmap* bitmap, int x, int y)
{
    if (bitmap == nullptr || bitmap->surface() == nullptr || windowSurface_ == nullptr || !enabled_)
        return;
    // The bitmap's own x and y select its part of the surface, which is what lets sub-bitmaps
    // share one.
    SDL_Rect source{bitmap->x, bitmap->y, bitmap->width, bitmap->height};
    SDL_Rect destination{x, y, 0, 0};
    functions_->SDL_UpperBlit(static_cast<SDL_Surface*>(bitmap->surface()), &source, windowSurface_, &destination);
}

// The callback that newBitmap stores beside each surface, with the back end as owner. It reads
// enabled_ through that raw pointer, so the back end has to outlive the bitmaps it made.
void SDLVisualisation::freeSurface(void* owner, void* surface)
{
    auto* self = static_cast<SDLVisualisation*>(owner);
    if (surface != nullptr && self->enabled_)
        self->functions_->SDL_FreeSurface(static_cast<SDL_Surface*>(surface));
}

VisBitmap* SDLVisualisation::newBitmap(SDL_Surface* surface, int width, int height)
{
    auto* shared = new VisBitmapSurface{this, 0, surface, &SDLVisualisation::freeSurface};
    return new VisBitmap(shared, 0, 0, width, height);
}

VisBitmap* SDLVisualisation::createBitmap(unsigned width, unsigned height, const uint32_t* pixels)
{
    if (!enabled_ || windowSurface_ == nullptr)
        return nullptr;
    SDLFunctionTable& sdl = *functions_;
    const SDL_PixelFormat* format = windowSurface_->format;
    // Sharing the window's masks lets the caller pass pixel values as mapRGB returns them.
    SDL_Surface* surface = sdl.SDL_CreateRGBSurface(0, static_cast<int>(width), static_cast<int>(height), 32,
                                                    format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (surface == nullptr)
        return nullptr;
    if (pixels != nullptr) {
        for (unsigned row = 0; row < height; ++row) {
            for (unsigned column = 0; column < width; ++column) {
                SDL_Rect pixel{static_cast<int>(column), static_cast<int>(row), 1, 1};
                // The pixels are packed row by row without padding: column 2 of row 1 in a bitmap
                // 10 wide is element 12.
                sdl.SDL_FillRect(surface, &pixel, pixels[row * width + column]);
            }
        }
    }
    return newBitmap(surface, static_cast<int>(width), static_cast<int>(height));
}

VisBitmap* SDLVisualisation::loadBitmap(const char* fileName)
{
    // A disabled back end answers an empty bitmap, so that callers can go on without a window;
    // null is kept for a missing name or a file that could not be loaded.
    if (!enabled_)
        return newBitmap(nullptr, 0, 0);
    if (fileName == nullptr)
        return nullptr;
    SDLFunctionTable& sdl = *functions_;
    auto load = [&sdl](const std::string& path) -> SDL_Surface* {
        SDL_RWops* stream = sdl.SDL_RWFromFile(path.c_str(), "rb");
        // The 1 makes SDL close the stream, also when loading fails.
        return stream != nullptr ? sdl.SDL_LoadBMP_RW(stream, 1) : nullptr;
    };
    SDL_Surface* surface = nullptr;
    // A relative name is looked up in the program's folder first and then, by the second attempt,
    // in the working directory. An absolute one is tried once, as it stands.
    if (fileName[0] != '/')
        surface = load(std::string(sdl.moduleFolder()) + fileName);
    if (surface == nullptr)
        surface = load(fileName);
    if (surface == nullptr)
        return nullptr;
    // The copy keeps the surface's format. If SDL cannot make it, the loaded surface is used
    // instead, so exactly one of the two remains to be freed.
    if (SDL_Surface* copy = sdl.SDL_ConvertSurface(surface, surface->format, 0)) {
        sdl.SDL_FreeSurface(surface);
        surface = copy;
    }
    return newBitmap(surface, surface->w, surface->h);
}

VisBitmap* SDLVisualisation::loadBitmapWithColourKey(const char* fileName, int red, int green, int blue)
{
    VisBitmap* bitmap = loadBitmap(fileName);
    if (bitmap == nullptr)
        return nullptr;
    // This is the empty bitmap of a disabled back end: there is no surface to set a key on, so it
    // is released and the caller gets null.
    if (bitmap->surface() == nullptr) {
        releaseBitmap(bitmap);
        return nullptr;
    }
    auto* surface = static_cast<SDL_Surface*>(bitmap->surface());
    // The key must be in the surface's own format to match its pixels. The casts keep the low 8
    // bits, so 256 counts as 0.
    const uint32_t key = functions_->SDL_MapRGB(surface->format, static_cast<uint8_t>(red),
                                                static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
    functions_->SDL_SetColorKey(surface, SDL_TRUE, key);
    return bitmap;
}

VisBitmap* SDLVisualisation::createSubBitmap(const VisBitmap* bitmap, int x, int y, int width, int height)
{
    if (bitmap == nullptr)
        return nullptr;
    // Offsets add up, so a part at x = 5 of a part at x = 10 starts at 15 in the shared surface.
    // The size is taken as given, without a check against the parent.
    return new VisBitmap(bitmap->shared(), bitmap->x + x, bitmap->y + y, width, height);
}

void SDLVisualisation::releaseBitmap(VisBitmap* bitmap) { delete bitmap; }

VisRenderRegion* SDLVisualisation::createRenderRegion()
{
    auto* region = new SDLRenderRegion(this);
    // The list does not own the region. The caller deletes it, and its destructor removes it from
    // here through forgetRegion.
    renderRegions_.push_back(region);
    return region;
}

VisPushButtonRegion* SDLVisualisation::createPushButtonRegion()
{
    auto* region = new SDLPushButtonRegion(this);
    pushButtonRegions_.push_back(region);
    return region;
}

void SDLVisualisation::forgetRegion(SDLRenderRegion* region)
{
    // erase answers the element after the removed one, so the iterator stays valid while the loop
    // goes on.
    for (auto it = renderRegions_.begin(); it != renderRegions_.end();)
        it = *it == region ? renderRegions_.erase(it) : it + 1;
    if (grabbed_ == region) {
        grabbed_ = nullptr;
        grabIsPushButton_ = false;
    }
    if (captured_ == region)
        captured_ = nullptr;
}

void SDLVisualisation::forgetRegion(SDLPushButtonRegion* region)
{
    for (auto it = pushButtonRegions_.begin(); it != pushButtonRegions_.end();)
        it = *it == region ? pushButtonRegions_.erase(it) : it + 1;
    if (grabbed_ == region) {
        grabbed_ = nullptr;
        grabIsPushButton_ = false;
    }
    if (captured_ == region)
        captured_ = nullptr;
    // Otherwise the next mouse event would call setState on a deleted button.
    if (highlighted_ == region)
        highlighted_ = nullptr;
}

const VisRasterLayout* SDLVisualisation::lockWindowSurface()
{
    if (!enabled_ || windowSurface_ == nullptr)
        return nullptr;
    // Settles the size first, so that the layout handed out is current and the regions know of
    // lost contents before they read the flag.
    applyConfiguration();
    SDLFunctionTable& sdl = *functions_;
    if (sdl.SDL_LockSurface(windowSurface_) != 0)
        return nullptr;
    const SDL_PixelFormat* format = windowSurface_->format;
    if (format->palette == nullptr) {
        // SDL stores how many of 8 bits a channel lacks: in a 5-6-5 format Rloss is 3, which gives
        // 5 red bits.
        windowLayout_.redBits = 8 - format->Rloss;
        windowLayout_.greenBits = 8 - format->Gloss;
        windowLayout_.blueBits = 8 - format->Bloss;
        windowLayout_.redShift = format->Rshift;
        windowLayout_.greenShift = format->Gshift;
        windowLayout_.blueShift = format->Bshift;
        windowLayout_.bytesPerPixel = format->BytesPerPixel;
    } else if (format->BitsPerPixel < 8) {
        // The surface is already locked at this point, so it must be unlocked before null is
        // returned.
        sdl.SDL_UnlockSurface(windowSurface_);
        return nullptr;
    }
    // Read after locking, since SDL vouches for the pixel pointer only while the surface is
    // locked.
    windowLayout_.pixels = windowSurface_->pixels;
    windowLayout_.pitch = windowSurface_->pitch;
    windowLocked_ = true;
    return &windowLayout_;
}

void SDLVisualisation::unlockWindowSurface()
{
    // Makes an unmatched call harmless, also when destroyWindowObjects has dropped the surface in
    // between.
    if (!windowLocked_)
        return;
    functions_->SDL_UnlockSurface(windowSurface_);
    windowLocked_ = false;
}

void SDLVisualisation::fillRect(uint32_t colour, int x, int y, int width, int height)
{
    if (!enabled_ || windowSurface_ == nullptr)
        return;
    // Values are cut to 16 bits: a width of 65537 becomes 1. The fill is not marked dirty, which
    // is left to the caller.
    SDL_Rect rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
                  static_cast<uint16_t>(height)};
    functions_->SDL_FillRect(windowSurface_, &rect, colour);
}

uint32_t SDLVisualisation::mapRGB(int red, int green, int blue)
{
    if (!enabled_ || windowSurface_ == nullptr)
        return 0;
    return functions_->SDL_MapRGB(windowSurface_->format, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                  static_cast<uint8_t>(blue));
}

int SDLVisualisation::drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y)
{
    // Answering x unchanged tells the caller that the text took no room.
    if (!enabled_ || windowSurface_ == nullptr || !fonts_)
        return x;
    // The index operator adds an empty slot for a new colour pair, which the code below must fill
    // or erase. An empty slot left behind would make textWidth follow a null pointer.
    std::unique_ptr<SDLBitmapFont>& font = (*fonts_)[{foreground, background}];
    if (!font) {
        std::unique_ptr<SDLBitmapFont> built(
            new SDLBitmapFont(*functions_, foreground, background, windowSurface_->format));
        if (!built->built()) {
            fonts_->erase({foreground, background});
            return x;
        }
        font = std::move(built);
    }
    return font->drawString(windowSurface_, text, x, y);
}

int SDLVisualisation::textWidth(const char* text)
{
    if (!fonts_ || fonts_->empty() || text == nullptr)
        return 0;
    // Fonts differ in colour but share one advance, so the first will do: "abc" measures 18. Until
    // some text has been drawn there is no font, and the width is 0.
    return static_cast<int>(std::strlen(text)) * fonts_->begin()->second->advance();
}

bool SDLVisualisation::grabMouse(VisRegion* region)
{
    if (enabled_) {
        functions_->SDL_ShowCursor(0);
        // Relative mode keeps reporting motion after the pointer would have reached the edge of
        // the screen.
        functions_->SDL_SetRelativeMouseMode(SDL_TRUE);
    }
    grabbed_ = region;
    // dispatchMouse relies on this flag to treat the grabbed region as a button. A null region
    // gives false.
    grabIsPushButton_ = dynamic_cast<SDLPushButtonRegion*>(region) != nullptr;
    return grabIsPushButton_;
}

void SDLVisualisation::releaseMouse()
{
    if (enabled_) {
        functions_->SDL_SetRelativeMouseMode(SDL_FALSE);
        functions_->SDL_ShowCursor(1);
    }
    grabbed_ = nullptr;
    grabIsPushButton_ = false;
}

bool SDLVisualisation::quitRequested() { return quitSeen_; }

bool SDLVisualisation::isEnabled() { return enabled_; }

// Shuts SDL down and starts it again, repeating the constructor's trial with a hidden window. No
// visible window is left afterwards; configureWindow has to be called to get one.
void SDLVisualisation::restart()
{
    if (!enabled_)
        return;
    destroyWindowObjects();
    SDLFunctionTable& sdl = *functions_;
    sdl.SDL_Quit();
    if (initVideo() == 0) {
        enabled_ = createWindow("", 1, 1, false);
        destroyWindowObjects();
    } else {
        enabled_ = false;
    }
}

bool SDLVisualisation::pollEvent(VisEvent* event)
{
    if (event == nullptr)
        return false;
    *event = VisEvent{};
    if (!enabled_)
        return false;
    // Settled before presenting, so that a restored background appears in the same poll.
    applyConfiguration();
    present();

    SDLFunctionTable& sdl = *functions_;
    // SDL_PeepEvents reads the queue without gathering new input, so the queue is pumped first.
    sdl.SDL_PumpEvents();
    SDL_Event next{};
    // The event is looked at but stays queued, because it may belong to another window. The range
    // from 0 to 0xFFFF covers the event types.
    const int peeked = sdl.SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, 0, 0xFFFF);
    if (peeked == 0)
        return false;
    if (peeked < 0) {
        std::fprintf(stderr, "Error reading the event queue: %s\n", sdl.SDL_GetError());
        return false;
    }

    switch (next.type) {
    case SDL_WINDOWEVENT:
        // SDL has one queue per process, so a close meant for another window is left there for its
        // owner, and this poll ends empty-handed.
        if (next.window.event == windowClose && next.window.windowID != sdl.SDL_GetWindowID(window_))
            return false;
        // present has already run in this poll, so the repaint happens in the next one.
        if (next.window.event == windowExposed)
            dirty_ = true;
        break;
    case SDL_MOUSEMOTION:
        if (next.motion.windowID != sdl.SDL_GetWindowID(window_))
            return false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Buttons go by mouse focus and not by window number, unlike motion above.
        if ((sdl.SDL_GetWindowFlags(window_) & mouseFocus) == 0)
            return false;
        break;
    default:
        // Keys and the remaining event types belong to the window that has the keyboard.
        if ((sdl.SDL_GetWindowFlags(window_) & inputFocus) == 0)
            return false;
        break;
    }

    SDL_Event taken{};
    // Takes the event peeked at above off the queue.
    sdl.SDL_PollEvent(&taken);
    translate(taken, event);
    // True also when the event was translated to None, so a caller can drain the queue until it
    // gets false.
    return true;
}

void SDLVisualisation::translate(const SDL_Event& sdlEvent, VisEvent* event)
{
    switch (sdlEvent.type) {
    case SDL_QUIT:
        quitSeen_ = true;
        event->eventType = VisEvent::QUIT;
        return;
    case SDL_WINDOWEVENT:
        if (sdlEvent.window.event == windowClose) {
            quitSeen_ = true;
            event->eventType = VisEvent::QUIT;
        } else {
            event->eventType = VisEvent::None;
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int scanCode = sdlEvent.key.keysym.scancode;
        // Scan code 0 is SDL's unknown key.
        if (scanCode == 0) {
            event->eventType = VisEvent::None;
            return;
        }
        event->eventType = sdlEvent.type == SDL_KEYDOWN ? VisEvent::KEYDOWN : VisEvent::KEYUP;
        if (scanCode >= 0 && scanCode < SDL_KEY_TABLE_SIZE) {
            // A key within range but without a row is still reported, with keysym 0.
            event->keysym = keyTable[scanCode];
        } else {
            std::fprintf(stderr, "Warning! Undefined scan symbol: '%d'. Event will be discarded!\n", scanCode);
            event->eventType = VisEvent::None;
        }
        return;
    }
    case SDL_MOUSEMOTION:
        event->eventType = VisEvent::MOUSEMOTION;
        dispatchMouse(sdlEvent.type, sdlEvent.motion.x, sdlEvent.motion.y, sdlEvent, event);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event->eventType = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? VisEvent::MOUSEBUTTONDOWN : VisEvent::MOUSEBUTTONUP;
        dispatchMouse(sdlEvent.type, sdlEvent.button.x, sdlEvent.button.y, sdlEvent, event);
        return;
    default:
        event->eventType = VisEvent::None;
        return;
    }
}

void SDLVisualisation::dispatchMouse(uint32_t type, int x, int y, const SDL_Event& sdlEvent, VisEvent* event)
{
    VisRegion* target = nullptr;
    // A press picks its target afresh. Motion and release go to the region that took the press, if
    // there is one, so a drag that leaves a region still ends there.
    if (type == SDL_MOUSEBUTTONDOWN || captured_ == nullptr) {
        if (grabbed_ != nullptr && grabIsPushButton_) {
            target = grabbed_;
            targetIsPushButton_ = true;
        } else {
            // Push buttons come first, then a grabbed render region, then the first render region
            // under the pointer.
            for (SDLPushButtonRegion* button : pushButtonRegions_) {
                if (button->contains(x, y)) {
                    target = button;
                    break;
                }
            }
            targetIsPushButton_ = target != nullptr;
            if (target == nullptr) {
                target = grabbed_;
                for (auto it = renderRegions_.begin(); target == nullptr && it != renderRegions_.end(); ++it)
                    if ((*it)->contains(x, y))
                        target = *it;
            }
        }
        // A press on empty space stores null, so the events after it are matched by position
        // again.
        if (type == SDL_MOUSEBUTTONDOWN)
            captured_ = target;
    } else {
        // targetIsPushButton_ is a member so that its value from the press still describes the
        // captured target here.
        target = captured_;
    }
    // Cleared after the target was chosen, so the release itself still reaches the captured
    // region.
    if (type == SDL_MOUSEBUTTONUP)
        captured_ = nullptr;
    // The pointer has moved on from the highlighted button, which goes back to its normal bitmap.
    if (highlighted_ != nullptr && target != highlighted_) {
        highlighted_->setState(0);
        highlighted_ = nullptr;
    }
    if (target == nullptr) {
        event->eventType = VisEvent::None;
        return;
    }
    if (!targetIsPushButton_) {
        auto* region = dynamic_cast<SDLRenderRegion*>(target);
        if (region == nullptr)
            event->eventType = VisEvent::None;
        else if (type == SDL_MOUSEMOTION)
            region->convertMotion(x, y, sdlEvent.motion.xrel, sdlEvent.motion.yrel, event);
        else
            region->convertButton(x, y, sdlEvent.button.button, event);
        return;
    }
    auto* button = static_cast<SDLPushButtonRegion*>(target);
    if (type == SDL_MOUSEMOTION) {
        // Motion over a button is used up by the highlight; the caller sees None.
        event->eventType = VisEvent::None;
        // Skipping a button that is already highlighted also keeps it looking pressed while the
        // mouse moves with the button held.
        if (highlighted_ != button) {
            button->setState(1);
            highlighted_ = button;
        }
    } else if (type == SDL_MOUSEBUTTONDOWN) {
        // To the caller, a click looks like the key set with setKeyCode going down and up.
        event->eventType = VisEvent::KEYDOWN;
        event->keysym = button->keyCode();
        button->setState(2);
    } else {
        event->eventType = VisEvent::KEYUP;
        event->keysym = button->keyCode();
        // Highlighted rather than normal, on the footing that the pointer is still over the
        // button.
        button->setState(1);
    }
}

std::string SDLVisualisation::describeSurface(const SDL_Surface* surface) const
{
    std::ostringstream text;
    text << "    Surface: \n";
    // A null surface gives the heading alone.
    if (surface == nullptr)
        return text.str();
    text << "        .w: " << surface->w << "\n";
    text << "        .h: " << surface->h << "\n";
    text << "        .pitch: " << surface->pitch << "\n";
    text << "        .format:\n";
    // BitsPerPixel is a byte, which the stream would print as a character without the cast.
    text << "            ->BitsPerPixel: " << static_cast<int>(surface->format->BitsPerPixel) << "\n";
    // Hexadecimal is for the masks; the stream keeps the setting until std::dec ends it.
    text << std::hex;
    text << "            ->Rmask: " << surface->format->Rmask << "\n";
    text << "            ->Gmask: " << surface->format->Gmask << "\n";
    text << "            ->Bmask: " << surface->format->Bmask << "\n";
    text << std::dec;
    text << "        .pixels: " << surface->pixels << "\n";
    return text.str();
}
