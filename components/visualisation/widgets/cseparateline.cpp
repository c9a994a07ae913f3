/*
 * Fills its whole rectangle with the foreground colour held by its base, and paints nothing until
 * redraw is called.
 */
#include "components/visualisation/widgets/cseparateline.h"

#include "components/visualisation/backend/vis_render_region.h"

Cseparateline::Cseparateline(VisRenderRegion* region, int x, int y, int width, int height)
    : Cui(region, x, y, width, height)
{
}

void Cseparateline::redraw()
{
    region_->fillRect(foreground_, x_, y_, width_, height_);
    finishRedraw();
}
