// le_bytes.h -- little-endian words read out of byte buffers, whatever the
// host's own byte order: the game's files and the WAV and icon files it loads.
#pragma once

#include <stdint.h>

static inline uint32_t le_read_u32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
