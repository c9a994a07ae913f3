#pragma once

#include "components/visualisation/widgets/clabel.h"

// A counter shown with thousands separators in a label of `digits` digits;
// a longer value shows only its lowest digits. Drawn by the first setCount.
class Cicount : public Clabel {
public:
    Cicount(VisRenderRegion* region, int x, int y, int digits);

    // False when drawn and unchanged; otherwise shows the value, true.
    bool setCount(unsigned long long value);
    unsigned long long getCount() const { return value_; }

private:
    unsigned long long value_ = 0;
    int digits_;
};
