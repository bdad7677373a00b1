// make_data3d -- draws the engine's small 3D data set into ASSTS.
//
// Usage: make_data3d ASSTS_DIR
//
// Writes headerless textures into every folder the engine scans at start-up
// (ALBDO with a sub-folder, SKY, HEIGHT, ROUG, METAL, SPEC, NRML, PRTCL), two
// terrain folders of height and blend maps under TERRN, and a handful of .CML
// materials that use every key form. Albedo and sky texels are palette
// indexes in the palette's ramps (see tools/palette): greens 32..63, blues
// 64..95, golds 96..127, earth 0..31, greys 233..255. Everything is drawn
// from hashed noise with fixed seeds, so every build writes the same bytes.

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/hash.h"

namespace
{

// Root folder taken from the command line; every relative path given to write_file is joined onto
// it, so it must be set before any drawing function runs.
std::string g_root;
// Becomes 1 on the first failed write and stays so; later files are still attempted, and main
// returns it as the exit status.
int g_failed = 0;

// Creates any missing parent folders first. Their error code is ignored, so a folder that could
// not be made shows up as a failed fopen instead. A short write also counts as failure, and the
// partial file is left in place.
void write_file(const std::string& rel, const void* data, size_t size)
{
    std::filesystem::path path = std::filesystem::path(g_root) / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size)
    {
        fprintf(stderr, "make_data3d: cannot write %s\n", path.c_str());
        g_failed = 1;
    }
    if (f)
        fclose(f);
}

// Only the characters up to the terminating NUL are written, so text files carry no trailing zero
// byte.
void write_text(const std::string& rel, const char* text)
{
    std::string s(text);
    write_file(rel, s.data(), s.size());
}

// Value noise in 0..1 on a wrapping grid of the given cell size.
float noise(uint32_t seed, int x, int y, int side, int cell)
{
    // cell must be non-zero, and should divide side evenly so the last cell wraps onto the first.
    // Negative corners wrap through the double modulo: with cells = 4, cx = -1 gives ((-1 % 4) +
    // 4) % 4 = 3.
    int cells = side / cell;
    auto at = [&](int cx, int cy)
    {
        cx = ((cx % cells) + cells) % cells;
        cy = ((cy % cells) + cells) % cells;
        // The low 16 bits of the hash of seed and cell position are scaled to 0..1, so each
        // lattice corner keeps one fixed value for a given seed.
        return (float)(hash_lowbias32(seed ^ (uint32_t)(cy * 977 + cx)) & 0xFFFF) / 65535.0f;
    };
    float fx = (float)x / cell, fy = (float)y / cell;
    int x0 = (int)floorf(fx), y0 = (int)floorf(fy);
    float tx = fx - x0, ty = fy - y0;
    // The smoothstep fade t*t*(3-2t) keeps the blend flat at cell edges; for example tx = 0.25
    // becomes 0.0625 * 2.5 = 0.15625, while 0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

// Three octaves with weights 0.5 + 0.3 + 0.2 = 1, so the sum stays in 0..1. side must be at least
// 8 so the first two cell sizes are non-zero; side 16 gives cells of 4, 2 and 1.
float fbm(uint32_t seed, int x, int y, int side)
{
    float v = 0.5f * noise(seed, x, y, side, side / 4) +
              0.3f * noise(seed + 1, x, y, side, side / 8) +
              0.2f * noise(seed + 2, x, y, side, side / 16 > 0 ? side / 16 : 1);
    return v;
}

// Maps t in 0..1 onto palette indexes first..first+count-1, clamping out-of-range t. ramp(36, 10,
// 0.5) gives 36 + 5 = 41, and t = 1 gives index 10, clamped to 9, so 45.
uint8_t ramp(int first, int count, float t)
{
    int i = (int)(t * count);
    i = i < 0 ? 0 : (i >= count ? count - 1 : i);
    return (uint8_t)(first + i);
}

typedef std::vector<uint8_t> Bytes;

// A map of side x side bytes; with two_byte each texel is followed by a
// filler byte (the second byte of the two-byte form, which readers skip).
Bytes as_file(const Bytes& texels, bool two_byte)
{
    if (!two_byte)
        return texels;
    Bytes out(texels.size() * 2);
    for (size_t i = 0; i < texels.size(); i++)
    {
        out[2 * i] = texels[i];
        // The filler is a hash of the texel index alone, so the filler bytes are the same on every
        // run.
        out[2 * i + 1] = (uint8_t)(hash_lowbias32((uint32_t)i) & 0xFF);
    }
    return out;
}

void put(const std::string& rel, const Bytes& texels, bool two_byte = false)
{
    Bytes b = as_file(texels, two_byte);
    write_file(rel, b.data(), b.size());
}

// ---- height fields and their normals -------------------------------------------

Bytes stone_height(int side)
{
    // Cobbles: each cell of a jittered grid is a dome, the gaps between low.
    Bytes h(side * side);
    // An 8 x 8 grid of cobbles; side 128 gives cells of 16 texels.
    int cell = side / 8;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
        {
            float best = 1e9f;
            int cx = x / cell, cy = y / cell;
            // The nearest jittered centre can lie in a neighbouring cell, so all 3 x 3 cells
            // around the texel's own cell are searched.
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                {
                    int gx = cx + dx, gy = cy + dy;
                    // (g + 64) & 7 wraps grid indexes -1..8 back to 0..7. Edge cells therefore
                    // share centres with the opposite side, and the map tiles without a seam.
                    uint32_t r =
                        hash_lowbias32((uint32_t)(((gy + 64) & 7) * 8 + ((gx + 64) & 7)) + 77);
                    // Each centre sits in the middle half of its cell, 0.25 to 0.75 of a cell from
                    // its corner.
                    float px = gx * cell + cell * (0.25f + 0.5f * (float)(r & 255) / 255.0f);
                    float py = gy * cell + cell * (0.25f + 0.5f * (float)((r >> 8) & 255) / 255.0f);
                    float d = (x - px) * (x - px) + (y - py) * (y - py);
                    best = d < best ? d : best;
                }
            // Height falls from 1 at a centre to 0 at three quarters of a cell. With cell 16 and
            // distance 6, t = 1 - 6/12 = 0.5, giving 100 plus up to 55 of noise; the most is 200 +
            // 55 = 255, so the byte never overflows.
            float t = 1.0f - sqrtf(best) / (cell * 0.75f);
            t = t < 0 ? 0 : t;
            h[y * side + x] = (uint8_t)(t * 200 + fbm(5, x, y, side) * 55);
        }
    return h;
}

// Noise rescaled to the lo..hi fraction of 255; with lo 0.3, hi 0.7 and noise 0.5 the texel is
// 127.
Bytes field(uint32_t seed, int side, float lo, float hi)
{
    Bytes h(side * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            h[y * side + x] = (uint8_t)(255.0f * (lo + (hi - lo) * fbm(seed, x, y, side)));
    return h;
}

// Three bytes per texel: x, y, z of the surface normal, each 128 + 127 n.
Bytes normals_from(const Bytes& h, int side, float strength)
{
    Bytes n(side * side * 3);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
        {
            // Neighbour lookups wrap at the edges, so a tiling height map gives tiling normals.
            auto at = [&](int u, int v)
            { return (float)h[((v + side) % side) * side + (u + side) % side]; };
            // Central differences scaled by strength. The normal is (-dx, -dy, 1) normalised, so
            // flat ground encodes as (128, 128, 255).
            float dx = (at(x + 1, y) - at(x - 1, y)) * strength / 255.0f;
            float dy = (at(x, y + 1) - at(x, y - 1)) * strength / 255.0f;
            float len = sqrtf(dx * dx + dy * dy + 1.0f);
            uint8_t* o = &n[(y * side + x) * 3];
            o[0] = (uint8_t)lroundf(128 - 127 * dx / len);
            o[1] = (uint8_t)lroundf(128 - 127 * dy / len);
            o[2] = (uint8_t)lroundf(128 + 127 / len);
        }
    return n;
}

Bytes shade(const Bytes& h, int first, int count)
{
    Bytes out(h.size());
    for (size_t i = 0; i < h.size(); i++)
        out[i] = ramp(first, count, h[i] / 256.0f);
    return out;
}

// ---- textures ------------------------------------------------------------------

void albedo_textures()
{
    // Turf in mown stripes.
    Bytes grass(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            // Rows alternate in 16-texel bands, with 0.35 added on every second band to draw the
            // mowing stripes.
            float t = 0.35f * ((y / 16) & 1) + 0.65f * fbm(11, x, y, 64);
            grass[y * 64 + x] = ramp(36, 10, t);
        }
    put("TEXTR/ALBDO/GRASS.RAW", grass);

    // Cobbles in greys, stored in the two-byte form.
    put("TEXTR/ALBDO/STONE.RAW", shade(stone_height(128), 233, 14), true);

    // Riveted plate.
    Bytes plate(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            int rx = x % 32, ry = y % 32;
            // Rivets are the texels within squared distance 3 of (4, 4) in each 32 x 32 tile;
            // seams are each tile's first row and column.
            bool rivet = (rx - 4) * (rx - 4) + (ry - 4) * (ry - 4) <= 3;
            bool seam = rx == 0 || ry == 0;
            plate[y * 64 + x] = rivet ? 250 : seam ? 229 : ramp(238, 8, fbm(21, x, y, 64));
        }
    put("TEXTR/ALBDO/PLATE.RAW", plate);

    // Water in blue ripples.
    Bytes water(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            float t =
                0.5f + 0.25f * sinf((x + y) * 0.39269908f) + 0.25f * (fbm(31, x, y, 64) - 0.5f);
            water[y * 64 + x] = ramp(70, 16, t);
        }
    put("TEXTR/ALBDO/WATER.RAW", water);

    // A floodlight lens: gold, brightest at the centre.
    Bytes lamp(32 * 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
        {
            // d is normalised by 16, so corners pass 1. Their negative t is clamped by ramp to the
            // first index, 100.
            float d = sqrtf((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)) / 16.0f;
            lamp[y * 32 + x] = ramp(100, 28, 1.0f - d);
        }
    put("TEXTR/ALBDO/LAMP.RAW", lamp);

    // A sub-folder: its textures take the group ROCKS.
    put("TEXTR/ALBDO/ROCKS/PEBBLE.RAW", shade(field(41, 32, 0.2f, 1.0f), 10, 14));
    put("TEXTR/ALBDO/ROCKS/MOSS.RAW", shade(field(43, 16, 0.0f, 0.9f), 40, 12));
}

void sky_textures()
{
    // Dusk: deep blue at the top to a brown glow at the horizon, light cloud.
    Bytes sky(128 * 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
        {
            float t = y / 127.0f;
            float cloud = fbm(51, x, y, 128);
            // The upper three quarters blend the blue ramp with cloud. The bottom quarter ignores
            // cloud, and its last row reaches t = 1, clamped to index 15.
            sky[y * 128 + x] = t < 0.75f ? ramp(64, 20, t / 0.75f * 0.8f + 0.2f * cloud)
                                         : ramp(8, 8, (t - 0.75f) / 0.25f);
        }
    put("TEXTR/SKY/DUSK.RAW", sky);
}

void surface_maps()
{
    // One stone height map feeds the height, roughness and normal files. stone_height is
    // deterministic, so it also matches the STONE albedo drawn earlier.
    Bytes stone_h = stone_height(128);
    Bytes grass_h = field(61, 64, 0.3f, 0.7f);
    put("TEXTR/HEIGHT/STONE_H.RAW", stone_h);
    put("TEXTR/HEIGHT/GRASS_H.RAW", grass_h);

    // Roughness: the cobbles' tops are worn smooth.
    Bytes stone_r(64 * 64);
    for (int i = 0; i < 64 * 64; i++)
        stone_r[i] = (uint8_t)(255 - stone_h[(i / 64) * 2 * 128 + (i % 64) * 2] / 2);
    put("TEXTR/ROUG/STONE_R.RAW", stone_r);
    put("TEXTR/ROUG/PLATE_R.RAW", field(71, 64, 0.15f, 0.45f));

    Bytes plate_m(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            plate_m[y * 64 + x] = (x % 32 == 0 || y % 32 == 0) ? 90 : 235;
    put("TEXTR/METAL/PLATE_M.RAW", plate_m);
    put("TEXTR/SPEC/PLATE_S.RAW", field(81, 16, 0.5f, 1.0f));

    put("TEXTR/NRML/STONE_N.RAW", normals_from(stone_h, 128, 4.0f));
    put("TEXTR/NRML/GRASS_N.RAW", normals_from(grass_h, 64, 1.5f));
    Bytes ripples(32 * 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ripples[y * 32 + x] = (uint8_t)(128 + 100 * sinf((x + 2 * y) * 0.19634954f));
    put("TEXTR/NRML/WATER_N.RAW", normals_from(ripples, 32, 0.8f));
}

void particle_textures()
{
    // Soft puff (two-byte form), sharp spark, dust grains.
    Bytes smoke(16 * 16), spark(32 * 32), dust(64 * 64);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
        {
            float d = sqrtf((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f)) / 8.0f;
            // Texels outside the puff's radius are 0, the value SMOKE.CML names as its colorkey.
            smoke[y * 16 + x] = d >= 1.0f ? 0 : ramp(236, 12, 1.0f - d);
        }
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
        {
            // Folds each quadrant onto the centre, so ax and ay count texels from the middle gap.
            // The rays are the 2-texel-wide axes and the two diagonals.
            int ax = x < 16 ? 15 - x : x - 16, ay = y < 16 ? 15 - y : y - 16;
            bool ray = ax <= 1 || ay <= 1 || ax == ay;
            float d = sqrtf((float)(ax * ax + ay * ay)) / 16.0f;
            spark[y * 32 + x] = (ray && d < 1.0f) ? ramp(110, 18, 1.0f - d) : 0;
        }
    for (int i = 0; i < 64 * 64; i++)
        dust[i] = (hash_lowbias32((uint32_t)i + 901) & 31) == 0 ? ramp(16, 8, (i % 7) / 7.0f) : 0;
    put("TEXTR/PRTCL/SMOKE.RAW", smoke, true);
    put("TEXTR/PRTCL/SPARK.RAW", spark);
    put("TEXTR/PRTCL/DUST.RAW", dust, true);
}

// ---- terrain ---------------------------------------------------------------------

// Layer numbers by height band: layer in bits 5..7, bit 4 set.
Bytes blend_from(const Bytes& h)
{
    Bytes b(h.size());
    for (size_t i = 0; i < h.size(); i++)
        b[i] = (uint8_t)(((h[i] >> 5) & 7) * 32 + 16);
    return b;
}

void terrain()
{
    // The world terrain: a shallow bowl for a ground, with noise.
    Bytes world(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            // The distance is divided by 45, slightly more than the centre-to-corner distance of
            // about 44.5, so r stays below 1. Any t over 1 is still clamped to 255.
            float r = sqrtf((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f)) / 45.0f;
            float t = 0.15f + 0.6f * r * r + 0.25f * fbm(91, x, y, 64);
            world[y * 64 + x] = (uint8_t)(t > 1.0f ? 255 : t * 255);
        }
    put("TEXTR/TERRN/WORLD/HEIGHT0000_64x64.RAW", world);
    put("TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW", blend_from(world));

    // Rolling hills, 128 x 64, found by the size tag in their names.
    Bytes hills(128 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++)
        {
            // The sine hills keep t within 0.5 ± 0.3 ± 0.1, so the byte cast never exceeds 255.
            float t = 0.5f + 0.3f * sinf(x * 0.09817477f) * cosf(y * 0.09817477f) +
                      0.2f * (noise(93, x, y, 128, 16) - 0.5f);
            hills[y * 128 + x] = (uint8_t)(t * 255);
        }
    put("TEXTR/TERRN/HILLS/HEIGHT_128x64.RAW", hills);
    put("TEXTR/TERRN/HILLS/BLEND_128x64.RAW", blend_from(hills));
}

// ---- materials ---------------------------------------------------------------------

void materials()
{
    write_text("MATL/GRASS.CML", "# Pitch-side turf: mown stripes, slightly bumpy.\n"
                                 "texture = GRASS.RAW\n"
                                 "lod_texture = MOSS.RAW\n"
                                 "lod_distance = 48.5\n"
                                 "normalmap = GRASS_N.RAW\n"
                                 "heightmap = GRASS_H.RAW\n"
                                 "heightmap_amp = 8\n"
                                 "roughness = 220\n"
                                 "uv_scale = 8\n"
                                 "semantic_id = 1\n"
                                 "albedo_idx = 40\n"
                                 "albedo_rgb = 70, 120, 50\n"
                                 "flags = terrain | grass\n");
    write_text("MATL/STONE.CML", "; Cobbles of the stadium forecourt.\n"
                                 "Texture = STONE.RAW\n"
                                 "normalmap = STONE_N.RAW\n"
                                 "heightmap = STONE_H.RAW\n"
                                 "roughmap = STONE_R.RAW\n"
                                 "metalness = 0\n"
                                 "semantic_id = 2\n"
                                 "flags = twosided opaque   # both faces, never see-through\n");
    write_text("MATL/PLATE.CML", "# Riveted steel of the stand's roof.\n"
                                 "texture = PLATE.RAW\n"
                                 "metalmap = PLATE_M.RAW\n"
                                 "roughmap = PLATE_R.RAW\n"
                                 "specmap = PLATE_S.RAW\n"
                                 "metallic = 230\n"
                                 "roughness = 60\n"
                                 "albedo = 180 184 190\n"
                                 "flags = specular, aniso\n");
    // The texture name is in lower case while the file written above is WATER.RAW.
    write_text("MATL/WATER.CML", "# The reservoir behind the away end.\n"
                                 "texture = water.raw\n"
                                 "normalmap = WATER_N.RAW\n"
                                 "flags = liquid caustics\n"
                                 "ior = 1.33\n"
                                 "transmission = 180\n"
                                 "absorption = 200,90,30,64\n"
                                 "wave = 40 72 60\n"
                                 "alpha = 200\n");
    write_text("MATL/LAMP.CML", "# Floodlight lens.\n"
                                "texture = LAMP.RAW\n"
                                "emissive = 255,220,150,200\n"
                                "emissive_threshold = 32\n"
                                "flags = emissive\n");
    write_text("MATL/SMOKE.CML", "# Smoke puffs fade out in a dither.\n"
                                 "flags = dither\n"
                                 "colorkey = 0\n");
    // ior is written as a whole number here but as a decimal in WATER.CML.
    write_text("MATL/GLASS.CML", "# The press box glazing: no texture of its own.\n"
                                 "name = GLASS\n"
                                 "color_rgb = 200 220 230\n"
                                 "transmission = 220\n"
                                 "ior = 152\n"
                                 "absorb = 10 20 30\n"
                                 "emissive_rgb = 0 0 0\n"
                                 "emissive_intensity = 0\n"
                                 "flags = transparent|twosided\n");
    write_text("MATL/SKYDOME.CML", "# The dusk sky, drawn behind everything.\n"
                                   "flags = sky\n"
                                   "color_key = -1\n"
                                   "albedo_idx = 70\n");
    write_text("MATL/FLAG.CML", "# Corner flags: cloth that moves.\n"
                                "flags = animated, hair\n"
                                "albedo_rgb = 230,200,40\n"
                                "color_key = 0\n");
}

} // namespace

int main(int argc, char** argv)
{
    // A missing or extra argument exits with 2, which keeps it apart from the 0 or 1 that g_failed
    // gives.
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_data3d ASSTS_DIR\n");
        return 2;
    }
    g_root = argv[1];
    // Each writer only needs g_root. The order sets nothing up for later calls except shared
    // failure reporting.
    albedo_textures();
    sky_textures();
    surface_maps();
    particle_textures();
    terrain();
    materials();
    return g_failed;
}
