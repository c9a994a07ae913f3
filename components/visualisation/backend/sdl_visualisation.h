#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/visualisation/backend/visualisation.h"
#include "components/visualisation/vis_raster_layout.h"

class SDLBitmapFont;
class SDLFunctionTable;
class SDLPushButtonRegion;
class SDLRenderRegion;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

// The SDL2 back end: one window drawn in software, one dirty rectangle
// presented per poll, keys translated to ATKeyCode numbers and mouse events
// routed to regions.
class SDLVisualisation : public Visualisation {
public:
    explicit SDLVisualisation(const char* title, const char* libraryName = nullptr);
    ~SDLVisualisation() override;
    SDLVisualisation(const SDLVisualisation&) = delete;
    SDLVisualisation& operator=(const SDLVisualisation&) = delete;

    void configureWindow(int width, int height, int bitsPerPixel) override;
    VisBitmap* createBitmap(unsigned width, unsigned height, const uint32_t* pixels) override;
    VisBitmap* loadBitmap(const char* fileName) override;
    VisBitmap* loadBitmapWithColourKey(const char* fileName, int red, int green, int blue) override;
    VisBitmap* createSubBitmap(const VisBitmap* bitmap, int x, int y, int width, int height) override;
    void releaseBitmap(VisBitmap* bitmap) override;
    void setBackground(const VisBitmap* bitmap, int x, int y) override;
    VisRenderRegion* createRenderRegion() override;
    VisPushButtonRegion* createPushButtonRegion() override;
    bool pollEvent(VisEvent* event) override;
    bool grabMouse(VisRegion* region) override;
    void releaseMouse() override;
    bool quitRequested() override;
    bool isEnabled() override;
    void restart() override;
    bool hasNoDisplay() override;

    // Services of the regions.
    void applyConfiguration();
    void blitBitmap(const VisBitmap* bitmap, int x, int y);
    void markDirty(int x, int y, int width, int height);
    void restoreBackground(int x, int y, int width, int height);
    const VisRasterLayout* lockWindowSurface();
    void unlockWindowSurface();
    void fillRect(uint32_t colour, int x, int y, int width, int height);
    uint32_t mapRGB(int red, int green, int blue);
    int drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y);
    int textWidth(const char* text);
    // Called by a region's destructor: forgets every reference to it.
    void forgetRegion(SDLRenderRegion* region);
    void forgetRegion(SDLPushButtonRegion* region);

    // Inspection, for diagnostics and tests.
    SDLFunctionTable& functions() { return *functions_; }
    SDL_Surface* windowSurface() const { return windowSurface_; }
    bool dirty() const { return dirty_; }
    void dirtyRect(int& left, int& top, int& right, int& bottom) const;
    std::string describeSurface(const SDL_Surface* surface) const;

    // ATKeyCode of an SDL scan code below 512, 0 when it has none.
    static int32_t keyCodeOf(int scanCode);

private:
    // SDL_Init of the video subsystem with the drivers chosen at construction.
    int initVideo();
    bool createWindow(const char* title, int width, int height, bool shown);
    void destroyWindowObjects();
    void present();
    void translate(const SDL_Event& sdlEvent, VisEvent* event);
    void dispatchMouse(uint32_t type, int x, int y, const SDL_Event& sdlEvent, VisEvent* event);
    VisBitmap* newBitmap(SDL_Surface* surface, int width, int height);
    static void freeSurface(void* owner, void* surface);

    std::unique_ptr<SDLFunctionTable> functions_;
    std::vector<SDLRenderRegion*> renderRegions_;
    std::vector<SDLPushButtonRegion*> pushButtonRegions_;
    VisBitmap* background_ = nullptr;
    int32_t backgroundX_ = 0;
    int32_t backgroundY_ = 0;
    VisRegion* grabbed_ = nullptr;
    VisRegion* captured_ = nullptr;
    SDLPushButtonRegion* highlighted_ = nullptr;
    bool grabIsPushButton_ = false;
    bool targetIsPushButton_ = false;
    bool enabled_ = false;
    // Neither DISPLAY, WAYLAND_DISPLAY nor a Wayland socket, and no driver
    // chosen by the user: SDL was not started.
    bool noDisplay_ = false;
    // What SDL_VIDEODRIVER holds while SDL starts; "" leaves the user's value.
    std::string videoDrivers_;
    bool quitSeen_ = false;
    bool dirty_ = true;
    bool configurationPending_ = true;
    int32_t windowWidth_ = 640;
    int32_t windowHeight_ = 20;
    int32_t bitsPerPixel_ = 32;
    int32_t dirtyLeft_ = 0;
    int32_t dirtyTop_ = 0;
    int32_t dirtyRight_ = 640;
    int32_t dirtyBottom_ = 20;
    std::unique_ptr<std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<SDLBitmapFont>>> fonts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* windowSurface_ = nullptr;
    bool windowLocked_ = false;
    VisRasterLayout windowLayout_{};
    std::string title_;
};

// The back end of one window, titled by the template with its first
// "%cpu%" replaced by `replacement`.
Visualisation* createVisualisation(const char* replacement, const char* titleTemplate);
// The title createVisualisation gives.
std::string visualisationTitle(const char* replacement, const char* titleTemplate);
