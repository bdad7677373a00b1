// span.cpp -- the span drawers of the software rasterizer.
#include "render3d/span.h"

DitherRows g_dither_rows;

// Empty until the span drawers land.
void span_init_table(void) {}
