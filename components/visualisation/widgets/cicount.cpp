/*
 * Turns a number into grouped decimal text and hands it to the label it derives from, which stores
 * and paints it.
 */
#include "components/visualisation/widgets/cicount.h"

#include <algorithm>
#include <string>

Cicount::Cicount(VisRenderRegion* region, int x, int y, int digits)
    : Clabel(region, digits + (digits - 1) / 3, x, y), digits_(digits)
{
    // The base constructor has already drawn an empty label; without this reset a first
    // setCount(0) could pass for unchanged.
    drawn_ = false;
}

bool Cicount::setCount(unsigned long long value)
{
    if (drawn_ && value == value_)
        return false;
    value_ = value;
    std::string text;
    int shown = 0;
    // Digits come out lowest first: 1234567 with digits_ 4 builds "765,4", reversed below to
    // "4,567".
    while (shown < digits_) {
        text += static_cast<char>('0' + value % 10);
        value /= 10;
        ++shown;
        if (value == 0)
            break;
        if (shown % 3 == 0 && shown < digits_)
            text += ',';
    }
    std::reverse(text.begin(), text.end());
    setLabel(text.c_str());
    return true;
}
