#pragma once

#include <cstdint>

#include "components/visualisation/backend/vis_push_button_region.h"

class SDLVisualisation;

// A push button of the SDL back end. It changes state only through the back
// end's mouse dispatch and redraws on every change, shown or not.
class SDLPushButtonRegion : public VisPushButtonRegion {
public:
    explicit SDLPushButtonRegion(SDLVisualisation* backEnd);
    ~SDLPushButtonRegion() override;

    void setVisible(bool visible) override;
    void setArea(int x, int y, int width, int height) override;
    void setNormalBitmap(const VisBitmap* bitmap) override { setBitmap(0, bitmap); }
    void setPressedBitmap(const VisBitmap* bitmap) override { setBitmap(2, bitmap); }
    void setHighlightBitmap(const VisBitmap* bitmap) override { setBitmap(1, bitmap); }
    void setKeyCode(int keyCode) override { keyCode_ = keyCode; }

    int32_t keyCode() const { return keyCode_; }
    bool contains(int x, int y) const;
    // The back end went first: nothing left to tell it.
    void detach() { backEnd_ = nullptr; }
    // 0 normal, 1 highlighted, 2 pressed.
    void setState(int32_t state);
    int32_t state() const { return state_; }

private:
    void setBitmap(int32_t state, const VisBitmap* bitmap);
    void redraw();

    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool visible_ = false;
    SDLVisualisation* backEnd_;
    int32_t keyCode_ = 0;
    VisBitmap* bitmaps_[3] = {nullptr, nullptr, nullptr};
    int32_t state_ = 0;
};
