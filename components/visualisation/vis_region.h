#pragma once
// A region of the dashboard window. An LCD region lends its raster out
// between lock and unlock.

struct VisRasterLayout;

class VisRegion {
public:
    virtual ~VisRegion() = default;
    virtual const VisRasterLayout* lock() = 0;
    virtual void unlock() = 0;
};
