#pragma once

#include <cstdint>

// The shared, reference-counted surface behind bitmap handles. The owning
// back end frees the surface when the last handle goes.
struct VisBitmapSurface {
    void* owner;
    int32_t references;
    void* surface; // null when the back end is disabled
    void (*freeSurface)(void* owner, void* surface);
};

// A bitmap handle: a rectangle of a shared surface. Copies share the
// surface, so whoever keeps a copy may let the caller release its own.
class VisBitmap {
public:
    VisBitmap(VisBitmapSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height);
    VisBitmap(const VisBitmap& other);
    VisBitmap& operator=(const VisBitmap& other);
    ~VisBitmap();

    void* surface() const { return shared_ != nullptr ? shared_->surface : nullptr; }
    VisBitmapSurface* shared() const { return shared_; }

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

private:
    void release();
    VisBitmapSurface* shared_;
};
