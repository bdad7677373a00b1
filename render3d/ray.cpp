// ray.cpp -- the ray tracer's start and stop.
#include "render3d/ray.h"

int32_t g_ray_enabled = 1;

// Empty until the ray tracer lands.
void ray_init(void) {}

// Empty until the ray tracer lands.
void ray_shutdown(void) {}
