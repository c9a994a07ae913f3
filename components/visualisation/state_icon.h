#pragma once
// One run-state icon: width x height pixels built from rows of characters
// (a space is the background colour, any other character the colour), made
// into an image by the back end, which releases it again on destruction.

#include <cstdint>

class Visualisation;
class VisBitmap;

class StateIcon {
public:
    StateIcon(Visualisation* backEnd, unsigned width, unsigned height, uint32_t colour, uint32_t background,
              const char* const* rows);
    ~StateIcon();
    StateIcon(const StateIcon&) = delete;
    StateIcon& operator=(const StateIcon&) = delete;

    // Null when the back end made no image.
    VisBitmap* bitmap() const { return bitmap_; }

private:
    Visualisation* backEnd_;
    VisBitmap* bitmap_;
};

// The nine icons a core's run state selects, 11 x 11 each.
struct StateIconRow {
    uint8_t red, green, blue;
    const char* rows[11];
};
constexpr unsigned stateIconCount = 9;
constexpr unsigned stateIconSize = 11;
extern const StateIconRow stateIconRows[stateIconCount];
