// present.h -- the presentation programs, kept as source text.
//
// One vertex program for the full-window quad and three fragment programs:
// the palette program turns canvas indexes into colours; the RGBA program
// shows the 3D renderer's colour buffer. Both carry the same CRT-style
// stages (warp, aberration, smear, scanlines, aperture mask), which the
// engine sets to neutral values. With neutral stages a window pixel's
// colour depends on its canvas index alone, so the direct program only
// looks the index up in a 256-entry colour table built on the CPU.
#pragma once

// The quad is flat (w = 1), so vUV is interpolated without the perspective
// divide: the same values, less work per pixel for a software renderer.
static const char PRESENT_VERTEX_SRC[] = R"GLSL(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
noperspective out vec2 vUV;
void main()
{
    vUV = uv;
    gl_Position = vec4(pos, 0.0, 1.0);
}
)GLSL";

// The stages both fragment programs share.
#define PRESENT_COMMON_GLSL                                                                        \
    "uniform vec2 u_res;\n"                                                                        \
    "uniform vec2 u_warp;\n"                                                                       \
    "uniform float u_maskDark;\n"                                                                  \
    "uniform float u_maskLight;\n"                                                                 \
    "uniform vec2 u_aberrShift;\n"                                                                 \
    "uniform float u_scanWeight;\n"                                                                \
    "uniform float u_smear;\n"                                                                     \
    "uniform vec3 u_pal[256];\n"                                                                   \
    "vec3 to_linear(vec3 c)\n"                                                                     \
    "{\n"                                                                                          \
    "    vec3 lo = c / 12.92;\n"                                                                   \
    "    vec3 hi = pow((max(c, vec3(0.0)) + 0.055) / 1.055, vec3(2.4));\n"                         \
    "    return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.04045))));\n"                             \
    "}\n"                                                                                          \
    "vec3 to_srgb(vec3 c)\n"                                                                       \
    "{\n"                                                                                          \
    "    vec3 lo = 12.92 * c;\n"                                                                   \
    "    vec3 hi = 1.055 * pow(max(c, vec3(0.0)), vec3(0.41666)) - 0.055;\n"                       \
    "    return mix(hi, lo, vec3(lessThan(c, vec3(0.0031308))));\n"                                \
    "}\n"                                                                                          \
    "const mat3 RGB_TO_YIQ = mat3(0.2989, 0.5959, 0.2115, 0.5870, -0.2744, -0.5229,\n"             \
    "                             0.1140, -0.3216, 0.3114);\n"                                     \
    "const mat3 YIQ_TO_RGB = mat3(1.0, 1.0, 1.0, 0.956, -0.2720, -1.1060,\n"                       \
    "                             0.6210, -0.6474, 1.7046);\n"                                     \
    "bool warp_uv(inout vec2 t)\n"                                                                 \
    "{\n"                                                                                          \
    "    vec2 p = t * 2.0 - 1.0;\n"                                                                \
    "    vec2 q = p;\n"                                                                            \
    "    q.x *= 1.0 + p.y * p.y * u_warp.x;\n"                                                     \
    "    q.y *= 1.0 + p.x * p.x * u_warp.y;\n"                                                     \
    "    t = q * 0.5 + 0.5;\n"                                                                     \
    "    return t.x >= 0.0 && t.x <= 1.0 && t.y >= 0.0 && t.y <= 1.0;\n"                           \
    "}\n"                                                                                          \
    "vec3 smear_yiq(vec3 c0, vec3 c1, vec3 c2, vec3 c3, vec3 c4)\n"                                \
    "{\n"                                                                                          \
    "    vec3 y0 = RGB_TO_YIQ * c0;\n"                                                             \
    "    vec3 m = (y0 + RGB_TO_YIQ * c1 + RGB_TO_YIQ * c2 + RGB_TO_YIQ * c3 + RGB_TO_YIQ * c4)\n"  \
    "             / 5.0;\n"                                                                        \
    "    return YIQ_TO_RGB * vec3(y0.x, m.y, m.z);\n"                                              \
    "}\n"                                                                                          \
    "vec3 scan_and_mask(vec3 c, vec2 tex)\n"                                                       \
    "{\n"                                                                                          \
    "    float d = fract(tex.y) - 0.5;\n"                                                          \
    "    c *= exp2(u_scanWeight * d * d);\n"                                                       \
    "    float m = fract((gl_FragCoord.x + 3.0 * gl_FragCoord.y) / 6.0);\n"                        \
    "    vec3 mask = vec3(u_maskDark);\n"                                                          \
    "    if (m < 0.333)\n"                                                                         \
    "        mask.r = u_maskLight;\n"                                                              \
    "    else if (m < 0.666)\n"                                                                    \
    "        mask.g = u_maskLight;\n"                                                              \
    "    else\n"                                                                                   \
    "        mask.b = u_maskLight;\n"                                                              \
    "    return c * mask;\n"                                                                       \
    "}\n"

// Per window pixel: warp_uv bends the quad coordinates, and any sample landing outside 0..1 goes
// black; tex is the warped point in canvas pixels. pal_linear snaps to the canvas texel centre,
// rebuilds the index from the R8 value (times 255, rounded, clamped to 0..255) and returns that
// palette entry in linear light. aberrated takes red from tex − u_aberrShift and blue from tex +
// u_aberrShift. smear_yiq keeps the centre sample's luminance and averages the chroma of it and
// four samples 0.5 to 1.1 × u_smear to the left. scan_and_mask dims by exp2(u_scanWeight·d²), d
// being the offset from the canvas row's centre, and the 1.5 gain always precedes sRGB encoding.
static const char PRESENT_PALETTE_SRC[] = "#version 330 core\n"
                                          "noperspective in vec2 vUV;\n"
                                          "out vec4 fragColor;\n"
                                          "uniform sampler2D u_index;\n" PRESENT_COMMON_GLSL R"GLSL(
vec3 pal_linear(vec2 q)
{
    vec2 uv = (floor(q) + 0.5) / u_res;
    int i = clamp(int(round(texture(u_index, uv).r * 255.0)), 0, 255);
    return to_linear(u_pal[i]);
}
vec3 aberrated(vec2 q)
{
    return vec3(pal_linear(q - u_aberrShift).r, pal_linear(q).g, pal_linear(q + u_aberrShift).b);
}
void main()
{
    vec2 t = vUV;
    if (!warp_uv(t))
    {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 tex = t * u_res;
    vec3 c = smear_yiq(aberrated(tex), aberrated(tex - vec2(0.5 * u_smear, 0.0)),
                       aberrated(tex - vec2(0.7 * u_smear, 0.0)),
                       aberrated(tex - vec2(0.9 * u_smear, 0.0)),
                       aberrated(tex - vec2(1.1 * u_smear, 0.0)));
    c = scan_and_mask(c, tex);
    fragColor = vec4(to_srgb(c * 1.5), 1.0);
}
)GLSL";

// texel lets a nonzero overlay index replace the colour buffer with its palette entry, so overlay
// index 0 is see-through; with the overlay off only u_rgba is read. When CRT, smear and aberration
// are all off, the pixel is that texel as stored, with no warp and no linear round trip. Otherwise
// warp, scanlines, mask and the 1.5 gain apply only with u_crt_enabled, and the smear only for
// u_smear > 0, so aberration alone still passes through to_linear and to_srgb. Unlike the palette
// program, the gain here is tied to the CRT stages.
static const char PRESENT_RGBA_SRC[] =
    "#version 330 core\n"
    "noperspective in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D u_rgba;\n"
    "uniform sampler2D u_overlay;\n"
    "uniform int u_crt_enabled;\n"
    "uniform int u_overlay_enabled;\n" PRESENT_COMMON_GLSL R"GLSL(
vec3 texel(vec2 q)
{
    vec2 uv = (floor(q) + 0.5) / u_res;
    if (u_overlay_enabled != 0)
    {
        int i = clamp(int(round(texture(u_overlay, uv).r * 255.0)), 0, 255);
        if (i > 0)
            return u_pal[i];
    }
    return texture(u_rgba, uv).rgb;
}
vec3 aberrated(vec2 q)
{
    return vec3(to_linear(texel(q - u_aberrShift)).r, to_linear(texel(q)).g,
                to_linear(texel(q + u_aberrShift)).b);
}
void main()
{
    vec2 t = vUV;
    if (u_crt_enabled == 0 && u_smear == 0.0 && length(u_aberrShift) == 0.0)
    {
        fragColor = vec4(texel(t * u_res), 1.0);
        return;
    }
    if (u_crt_enabled != 0 && !warp_uv(t))
    {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 tex = t * u_res;
    vec3 c = aberrated(tex);
    if (u_smear > 0.0)
        c = smear_yiq(c, aberrated(tex - vec2(0.5 * u_smear, 0.0)),
                      aberrated(tex - vec2(0.7 * u_smear, 0.0)),
                      aberrated(tex - vec2(0.9 * u_smear, 0.0)),
                      aberrated(tex - vec2(1.1 * u_smear, 0.0)));
    if (u_crt_enabled != 0)
        c = scan_and_mask(c, tex) * 1.5;
    fragColor = vec4(to_srgb(c), 1.0);
}
)GLSL";

// One index fetch and one table lookup per window pixel. The index texture
// is sampled nearest, so each window pixel takes the canvas pixel the
// palette program's fetch lands on; the index n (n / 255 from the R8 texel)
// is mapped to the centre of entry n of the 256-entry colour table.
static const char PRESENT_DIRECT_SRC[] = R"GLSL(#version 330 core
noperspective in vec2 vUV;
out vec4 fragColor;
uniform sampler2D u_index;
uniform sampler1D u_colours;
void main()
{
    float f = texture(u_index, vUV).r;
    fragColor = texture(u_colours, f * (255.0 / 256.0) + 0.5 / 256.0);
}
)GLSL";
