// ray.h -- the ray tracer's start and stop.
#pragma once

#include <stdint.h>

// 1 at program start: engine_init starts the tracer as its last step while
// set. The shell clears it right after engine_init.
extern int32_t g_ray_enabled;

void ray_init(void);
// Safe when the tracer never started.
void ray_shutdown(void);
