// trailer.cpp -- the self-running showcase mode.
#include "shell/trailer.h"

#include <string.h>

TrailerConfig g_trailer;

int32_t parse_trailer_options(TrailerConfig* config, int argc, char** argv)
{
    // Empty until the trailer mode lands: the record stays off.
    (void)argc;
    (void)argv;
    memset(config, 0, sizeof(*config));
    return config->enabled;
}

// Empty until the trailer mode lands.
void start_trailer_scene(TrailerConfig* config, ShellContext* ctx)
{
    (void)config;
    (void)ctx;
}

int32_t update_trailer(TrailerConfig* config, ShellContext* ctx, float dt)
{
    // Empty until the trailer mode lands.
    (void)config;
    (void)ctx;
    (void)dt;
    return 0;
}

// Empty until the trailer mode lands.
void draw_trailer_hud(uint8_t* target, const TrailerConfig* config)
{
    (void)target;
    (void)config;
}
