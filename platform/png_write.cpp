// png_write.cpp -- an uncompressed indexed PNG writer.
#include "platform/png_write.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/palette.h"

uint32_t png_crc32(uint32_t crc, const uint8_t* data, uint32_t size)
{
    static uint32_t table[256];
    static int ready;
    if (!ready)
    {
        for (uint32_t n = 0; n < 256; n++)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = 1;
    }
    // Inverting on entry and on return lets a call carry on from the value an earlier call
    // returned: pass 0 for a fresh CRC, then each result into the next call, as write_chunk does
    // for the type and then the data.
    crc = ~crc;
    for (uint32_t i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 255] ^ (crc >> 8);
    return ~crc;
}

static void put_be32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// Length, type, data and the CRC over type and data.
static int write_chunk(FILE* f, const char* type, const uint8_t* data, uint32_t size)
{
    uint8_t head[8];
    // The length field counts only the data; the CRC covers the four type bytes and the data but
    // not the length.
    put_be32(head, size);
    memcpy(head + 4, type, 4);
    uint32_t crc = png_crc32(0, head + 4, 4);
    crc = png_crc32(crc, data, size);
    uint8_t tail[4];
    put_be32(tail, crc);
    // An empty chunk such as IEND comes with null data, so the data write is skipped when size is
    // 0.
    return fwrite(head, 1, 8, f) == 8 && (size == 0 || fwrite(data, 1, size, f) == size) &&
           fwrite(tail, 1, 4, f) == 4;
}

// Writes height rows of row_bytes bytes as a PNG of the given colour type
// (3 indexed with plte, 6 RGBA without).
static int png_write_rows(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                          uint32_t row_bytes, uint8_t colour_type, const uint8_t* plte)
{
    // The zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
    const uint32_t raw_size = (row_bytes + 1) * (uint32_t)height; // a filter byte per row
    // Rounds up to whole stored blocks: a 320 x 240 indexed picture gives raw_size 321 x 240 =
    // 77040, so 2 blocks and z_size 2 + 10 + 77040 + 4 = 77056.
    const uint32_t blocks = (raw_size + 65534) / 65535;
    const uint32_t z_size = 2 + blocks * 5 + raw_size + 4;
    uint8_t* raw = (uint8_t*)malloc(raw_size);
    uint8_t* z = (uint8_t*)malloc(z_size);
    if (!raw || !z)
    {
        free(raw);
        free(z);
        return 0;
    }
    for (int32_t y = 0; y < height; y++)
    {
        raw[(uint32_t)y * (row_bytes + 1)] = 0; // no filter
        memcpy(raw + (uint32_t)y * (row_bytes + 1) + 1, pixels + (size_t)y * row_bytes, row_bytes);
    }
    // Adler-32 over the filtered rows, filter bytes included, since that is the stream the stored
    // blocks carry.
    uint32_t a = 1, b = 0;
    for (uint32_t i = 0; i < raw_size; i++)
    {
        a = (a + raw[i]) % 65521;
        b = (b + a) % 65521;
    }
    // The zlib header: deflate with a 32 KB window, and 0x7801 is a multiple of 31 as the header
    // check requires.
    uint8_t* o = z;
    *o++ = 0x78;
    *o++ = 0x01;
    // Each stored block starts with one byte whose low bit marks the last block (type bits 00,
    // stored), then LEN and its complement NLEN, both little-endian.
    for (uint32_t done = 0; done < raw_size;)
    {
        const uint32_t n = raw_size - done < 65535 ? raw_size - done : 65535;
        *o++ = done + n == raw_size ? 1 : 0;
        *o++ = (uint8_t)n;
        *o++ = (uint8_t)(n >> 8);
        *o++ = (uint8_t)~n;
        *o++ = (uint8_t)(~n >> 8);
        memcpy(o, raw + done, n);
        o += n;
        done += n;
    }
    // The checksum follows the last block big-endian, the b sum in the high half.
    put_be32(o, (b << 16) | a);
    free(raw);

    uint8_t ihdr[13];
    put_be32(ihdr, (uint32_t)width);
    put_be32(ihdr + 4, (uint32_t)height);
    ihdr[8] = 8; // bits per channel or index
    ihdr[9] = colour_type;
    ihdr[10] = 0; // deflate
    ihdr[11] = 0; // adaptive filters
    ihdr[12] = 0; // no interlace

    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FILE* f = fopen(path, "wb");
    int ok = f != nullptr;
    ok = ok && fwrite(SIGNATURE, 1, 8, f) == 8;
    ok = ok && write_chunk(f, "IHDR", ihdr, 13);
    // PLTE is written only for the indexed type, always all 256 entries.
    ok = ok && (!plte || write_chunk(f, "PLTE", plte, 768));
    ok = ok && write_chunk(f, "IDAT", z, z_size);
    ok = ok && write_chunk(f, "IEND", nullptr, 0);
    // A failing fclose fails the write too, since buffered data may only reach the file there.
    if (f && fclose(f) != 0)
        ok = 0;
    free(z);
    return ok;
}

int png_write_indexed(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                      const Palette* palette)
{
    // The 4096 limits keep raw_size within 32 bits even for RGBA: (4096 x 4 + 1) x 4096 =
    // 67,112,960.
    if (!path || !pixels || !palette || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return 0;
    uint8_t plte[768];
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            plte[i * 3 + c] = (uint8_t)((palette->rgb[i][c] & 63) * 255 / 63);
    return png_write_rows(path, pixels, width, height, (uint32_t)width, 3, plte);
}

int png_write_rgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height)
{
    if (!path || !rgba || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return 0;
    return png_write_rows(path, rgba, width, height, (uint32_t)width * 4, 6, nullptr);
}
