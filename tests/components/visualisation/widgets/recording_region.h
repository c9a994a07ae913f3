/*
 * Captures drawing in memory so that tests can examine it without a display. Fills, texts and
 * updates are appended to one public vector in the order they arrive, while visibility, area,
 * locking and bitmaps leave no trace. A test hands the region to a widget, clears the vector when
 * only later calls matter, then reads it directly or through the filtering helpers.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/visualisation/backend/vis_render_region.h"

// A render region that records what is drawn into it. Colours are 0xRRGGBB.
class RecordingRegion : public VisRenderRegion {
public:
    struct Call {
        std::string what; // "fill", "text" or "update"
        uint32_t colour;  // fill colour, text foreground
        uint32_t background;
        int x, y, width, height;
        std::string text;
    };

    void setVisible(bool) override {}
    void setArea(int, int, int, int) override {}
    const VisRasterLayout* lock() override { return nullptr; }
    void unlock() override {}
    void update(int x, int y, int width, int height) override
    {
        calls.push_back({"update", 0, 0, x, y, width, height, ""});
    }
    int drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y) override
    {
        calls.push_back({"text", foreground, background, x, y, 0, 0, text});
        // Each character counts as 6 pixels wide, as in textWidth(), so "Core" drawn at x 10
        // answers 34.
        return x + 6 * static_cast<int>(std::string(text).size());
    }
    int textWidth(const char* text) override { return 6 * static_cast<int>(std::string(text).size()); }
    void drawBitmap(const VisBitmap*, int, int) override {}
    uint32_t mapRGB(int red, int green, int blue) override
    {
        // Packs the components just as rgb() below does, so recorded colours can be compared with
        // it directly.
        return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
    }
    void fillRect(uint32_t colour, int x, int y, int width, int height) override
    {
        calls.push_back({"fill", colour, 0, x, y, width, height, ""});
    }

    std::vector<Call> of(const std::string& what) const
    {
        // Holds copies, so a result stays valid after `calls` is cleared or grows.
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.what == what)
                found.push_back(c);
        return found;
    }
    // The text drawn last at this row, or "".
    std::string lastTextAt(int y) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == "text" && it->y == y)
                return it->text;
        return "";
    }

    std::vector<Call> calls;
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
