// video_colours.cpp -- the colour table of the direct presentation path.
//
// With neutral presentation parameters the palette program's five samples
// all land on one canvas pixel, the scanline and mask factors are 1, and
// what is left is a function of the palette index: the palette colour in
// linear light, through the YIQ round trip, brightened by 1.5 and back to
// sRGB. It is computed here once per palette, in single precision with the
// program's own constants, and looked up per pixel by the direct program.
#include "platform/video.h"

#include <math.h>

int vga_params_neutral(const PresentParams* p)
{
    return p->warp[0] == 0.0f && p->warp[1] == 0.0f && p->mask_dark == 1.0f &&
           p->mask_light == 1.0f && p->aberr_shift[0] == 0.0f && p->aberr_shift[1] == 0.0f &&
           p->scan_weight == 0.0f && p->smear == 0.0f;
}

static float to_linear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    return powf((c + 0.055f) / 1.055f, 2.4f);
}

static float to_srgb(float c)
{
    if (c < 0.0031308f)
        return 12.92f * c;
    return 1.055f * powf(c, 0.41666f) - 0.055f;
}

// The framebuffer stores 8 bits: clamp, then round to the nearest step.
static uint8_t to_byte(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 255;
    return (uint8_t)(c * 255.0f + 0.5f);
}

void vga_build_colour_table(const float* palette, uint8_t* rgba)
{
    for (int i = 0; i < 256; i++)
    {
        const float* c = palette + i * 3;
        float r = to_linear(c[0]), g = to_linear(c[1]), b = to_linear(c[2]);
        // Y from the pixel itself; I and Q are the mean of five equal samples.
        float y = 0.2989f * r + 0.5870f * g + 0.1140f * b;
        float ci = 0.5959f * r - 0.2744f * g - 0.3216f * b;
        float cq = 0.2115f * r - 0.5229f * g + 0.3114f * b;
        float out[3] = {y + 0.956f * ci + 0.6210f * cq, y - 0.2720f * ci - 0.6474f * cq,
                        y - 1.1060f * ci + 1.7046f * cq};
        for (int k = 0; k < 3; k++)
            rgba[i * 4 + k] = to_byte(to_srgb(out[k] * 1.5f));
        rgba[i * 4 + 3] = 255;
    }
}
