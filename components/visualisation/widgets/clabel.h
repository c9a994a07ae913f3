#pragma once

#include <memory>

#include "components/visualisation/widgets/cui.h"

// A line of text of a fixed most length, 6 pixels per character and 14
// high, grey on black, left- or right-justified. Draws itself when made.
class Clabel : public Cui {
public:
    Clabel(VisRenderRegion* region, const char* text, int x, int y);
    // An empty text of `length` characters.
    Clabel(VisRenderRegion* region, int length, int x, int y);
    ~Clabel() override;

    // At most length characters of `text` (the rest cleared), then a redraw.
    void setLabel(const char* text);
    // One character, when index < length; no redraw.
    void setLabelChar(unsigned index, char c);
    unsigned getLength() const;
    // Which edge the next redraw aligns the text to; no redraw.
    void setLeftJustify();
    void setRightJustify();
    const char* getText() const { return text_.get(); }

    void redraw() override;

private:
    bool rightJustified_ = false;
    std::unique_ptr<char[]> text_;
    unsigned length_;
};
