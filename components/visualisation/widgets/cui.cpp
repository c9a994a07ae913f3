#include "components/visualisation/widgets/cui.h"

#include "components/visualisation/backend/vis_render_region.h"

Cui::Cui(VisRenderRegion* region, int x, int y, int width, int height)
    : x_(x), y_(y), width_(width), height_(height), foreground_(region->mapRGB(255, 255, 255)),
      background_(region->mapRGB(0, 0, 0)), region_(region)
{
}

Cui::~Cui() = default;

void Cui::redraw() {}

void Cui::finishRedraw()
{
    region_->update(x_, y_, width_, height_);
    drawn_ = true;
}
