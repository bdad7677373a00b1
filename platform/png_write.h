// png_write.h -- pictures saved as PNG files for people to look at.
//
// Debug dumps only: an indexed picture is written with its palette (the 6-bit VGA
// intensities stretched to 8 bits) as an 8-bit indexed PNG whose image data
// is stored, not compressed, so the writer needs nothing beyond this file.
#pragma once

#include <stdint.h>

struct Palette;

// CRC-32 of the PNG chunks (polynomial 0xEDB88320), continued from crc.
uint32_t png_crc32(uint32_t crc, const uint8_t* data, uint32_t size);

// Writes width x height palette indexes (rows top to bottom) to path.
// 1 on success; 0 for bad arguments or when the file cannot be written.
int png_write_indexed(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                      const Palette* palette);

// Writes width x height pixels of R, G, B, A bytes (rows top to bottom).
int png_write_rgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height);
