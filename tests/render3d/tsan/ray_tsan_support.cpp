// The engine globals the 3D layer reads, for the sanitizer program that
// links the layer without the engine.
#include "platform/fixed.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "simulation/collision.h"
#include "simulation/model.h"

Palette g_palette;
Fixed g_engine_time;
RgbaBuffer g_rgba_buffer;
DepthBuffer g_depth_buffer;
PropRecord g_props[PROP_RECORDS];
PropGrid g_prop_grid;
ModelSlots g_models;
