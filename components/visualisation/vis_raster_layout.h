#pragma once
// The pixel layout of a display buffer that an LCD region lends out while it
// is locked. The display component owns its content; the protocols only pass
// pointers to it.

struct VisRasterLayout {
};
