/*
 * Holds text in a buffer sized once at construction and paints it inside a rectangle of matching
 * fixed width. setLabel replaces the text and redraws, whereas setLabelChar and the justify calls
 * only change state that the next redraw picks up.
 */
#include "components/visualisation/widgets/clabel.h"

#include <cstring>

#include "components/visualisation/backend/vis_render_region.h"

namespace {

constexpr int charWidth = 6;
constexpr int labelHeight = 14;

unsigned lengthOf(int length) { return length > 0 ? static_cast<unsigned>(length) : 0u; }

} // namespace

Clabel::Clabel(VisRenderRegion* region, const char* text, int x, int y)
    : Cui(region, x, y, charWidth * static_cast<int>(std::strlen(text)), labelHeight),
      text_(new char[std::strlen(text) + 1]), length_(static_cast<unsigned>(std::strlen(text)))
{
    foreground_ = region->mapRGB(192, 192, 192);
    std::memcpy(text_.get(), text, length_ + 1);
    redraw();
}

Clabel::Clabel(VisRenderRegion* region, int length, int x, int y)
    : Cui(region, x, y, charWidth * static_cast<int>(lengthOf(length)), labelHeight),
      text_(new char[lengthOf(length) + 1]()), length_(lengthOf(length))
{
    foreground_ = region->mapRGB(192, 192, 192);
    redraw();
}

Clabel::~Clabel() = default;

void Clabel::setLabel(const char* text)
{
    // strncpy fills up a short text with zeros but adds no terminator to one of length_ or more
    // characters, hence the next line.
    std::strncpy(text_.get(), text, length_);
    text_[length_] = '\0';
    redraw();
}

void Clabel::setLabelChar(unsigned index, char c)
{
    if (index < length_)
        text_[index] = c;
}

unsigned Clabel::getLength() const { return length_; }

void Clabel::setLeftJustify() { rightJustified_ = false; }

void Clabel::setRightJustify() { rightJustified_ = true; }

void Clabel::redraw()
{
    // Clearing the full width removes what a longer earlier text left.
    region_->fillRect(background_, x_, y_, width_, height_);
    int textX = x_;
    // With x_ 100, width_ 60 and the text "abc", drawing starts at 100 + 60 - 18 = 142.
    if (rightJustified_)
        textX = x_ + width_ - charWidth * static_cast<int>(std::strlen(text_.get()));
    region_->drawString(foreground_, background_, text_.get(), textX, y_);
    finishRedraw();
}
