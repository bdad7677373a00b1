// span.h -- the span drawers of the software rasterizer.
#pragma once

#include <stdint.h>

#define DITHER_ROW_LEN 2048

// 4 x 4 ordered dither, each row repeated along 2048 entries: the bytes
// and (63 - byte) x 1024.
struct DitherRows
{
    uint8_t bytes[4][DITHER_ROW_LEN];
    uint32_t words[4][DITHER_ROW_LEN];
};

extern DitherRows g_dither_rows;

// Fills the drawer table once.
void span_init_table(void);
