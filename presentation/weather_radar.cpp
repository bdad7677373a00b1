// weather_radar.cpp -- the weather over the finished frame, and the radar.
//
// Rain and snow are the toolkit's fixed scatter points moved by the clock
// and wrapped around the screen, so the same few particles fill it all match.
#include <math.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/raw_image.h"
#include "platform/staging.h"
#include "presentation/actors.h"
#include "presentation/pitch_projection.h"
#include "presentation/scene_pixel.h"

// trunc(v) mod m for the non-negative clock products of the weather.
static int wrap_mod(float v, int m)
{
    // C's % keeps the sign of a negative dividend, so a negative remainder is moved up by m: -5
    // with m 320 gives 315.
    int i = pitch_trunc(v) % m;
    return i < 0 ? i + m : i;
}

// Seventy-two streaks share one leftward drift s of 95 pixels per unit of t, and each takes one of
// five fall speeds, 225 to 321 pixels, by j % 5; at t 2 the drift is 190, so a scatter point at x
// 50 lands at 50 - 190 + 320 = 180.
static void draw_rain(uint8_t* c, float t, int before_seven)
{
    const int s = wrap_mod(95.0f * t, 320);
    int F[5];
    for (int k = 0; k < 5; k++)
        F[k] = wrap_mod((float)(24 * k + 225) * t, 240);
    for (int j = 0; j < 72; j++)
    {
        int x = g_scatter_a[j].x - s;
        if (x < 0)
            x += 320;
        // F is 0..239, so a single subtraction of 240 wraps the sum of fall offset and scatter
        // row.
        int y = F[j % 5] + g_scatter_a[j].y;
        if (y >= 240)
            y -= 240;
        // Before kick-off hour 19 odd drops take colour 93 and even ones 88; later, every drop
        // takes 88.
        const uint8_t col = (before_seven && (j & 1)) ? 93 : 88;
        // The direct writes step down to x - 2 and y + 6, so drops within three columns of the
        // left edge or below row 232 go through draw_line instead.
        if (x < 3 || x > 319 || y < 0 || y > 232)
            draw_line(c, x, y, x - 2, y + 6, col);
        else
        {
            uint8_t* p = c + y * DRAW_W + x;
            p[0] = col;
            p[DRAW_W] = col;
            p[2 * DRAW_W - 1] = col;
            p[3 * DRAW_W - 1] = col;
            p[4 * DRAW_W - 1] = col;
            p[5 * DRAW_W - 2] = col;
            p[6 * DRAW_W - 2] = col;
        }
        // Every eighth drop whose head lies in rows 33..213 also leaves a splash pixel below and
        // left of the streak's end.
        if (j % 8 == 0 && y >= 33 && y <= 213)
            scene_pixel(c, x - 3, y + 7, 255);
    }
}

// Sixty-six flakes drift right at 12, 17 or 22 pixels per unit of t by j % 3, fall at 36 to 72 by
// j % 5, and sway up to 10 pixels on a sine whose rate, 1.8 to 3.0, goes by j % 4.
static void draw_snow(uint8_t* c, float t)
{
    int D[3], F[5];
    float P[4];
    for (int k = 0; k < 3; k++)
        D[k] = wrap_mod((float)(5 * k + 12) * t, 320);
    for (int k = 0; k < 5; k++)
        F[k] = wrap_mod((float)(9 * k + 36) * t, 240);
    for (int k = 0; k < 4; k++)
        P[k] = (1.8f + 0.4f * (float)k) * t;
    for (int j = 0; j < 66; j++)
    {
        int x = g_scatter_b[j].x + D[j % 3] + pitch_trunc(10.0f * sinf((float)j + P[j % 4]));
        if (x >= 320)
            x -= 320;
        else if (x < 0)
            x += 320;
        int y = F[j % 5] + g_scatter_b[j].y;
        if (y >= 240)
            y -= 240;
        else if (y < 0)
            y += 240;
        const uint8_t col = (j & 2) ? 255 : 93;
        // Every third flake becomes two pixels with a colour-247 pixel under the first; x < 319
        // and y < 239 keep those neighbours on the canvas.
        if (j % 3 == 0 && x < 319 && y < 239)
        {
            scene_pixel(c, x, y, col);
            scene_pixel(c, x + 1, y, col);
            scene_pixel(c, x, y + 1, 247);
        }
        else
            scene_pixel(c, x, y, col);
    }
}

void draw_weather_fx(uint8_t* canvas, const MatchRecord* m, float time)
{
    if (!canvas || !m)
        return;
    init_canvas_tables();
    // time == time fails only for NaN, which, like a negative time, falls to 0.
    const float t = time == time && time > 0.0f ? time : 0.0f;
    const int hour = m->conditions.kickoff_hour;
    switch (m->conditions.weather)
    {
    case WEATHER_RAINY:
        draw_rain(canvas, t, hour < 19);
        break;
    case WEATHER_SNOWY:
        draw_snow(canvas, t);
        break;
    case WEATHER_HOT:
        // Hot daytime weather draws 14 shimmer strokes 10 pixels wide and 22 apart, on rows 26, 30
        // and 34 in turn, each swaying up to 5 pixels.
        if (hour < 19)
            for (int i = 0; i < 14; i++)
            {
                const int r = 26 + 4 * (i % 3);
                const int x = 22 * i + pitch_trunc(5.0f * sinf((float)i + 2.4f * t));
                fill_rect(canvas, x + 12, r, x + 21, r, (i & 1) ? 121 : 125);
            }
        break;
    default:
        break;
    }
    // From hour 19 on, in any weather, eight pixels on a diagonal at each top corner blink between
    // 93 and 125, changing every quarter unit of t.
    if (hour >= 19)
    {
        const uint8_t col = (pitch_trunc(4.0f * t) & 1) ? 93 : 125;
        for (int i = 0; i < 8; i++)
        {
            scene_pixel(canvas, 2 + 3 * i, 24 + 2 * i, col);
            scene_pixel(canvas, 317 - 3 * i, 24 + 2 * i, col);
        }
    }
}

// ---- radar ----------------------------------------------------------------------------

#define RADAR_X0 274
#define RADAR_Y0 172
#define RADAR_X1 315
#define RADAR_Y1 235

int32_t radar_column(float x)
{
    // x 84 maps to column 276 and each 620 units add 37 columns, so x 704 gives 313.
    return 276 + pitch_trunc((x - 84.0f) * 0.05967742f);
}

int32_t radar_row(float y)
{
    // y 92 maps to row 174 and each 980 units add 59 rows, so y 1072 gives 233.
    return 174 + pitch_trunc((y - 92.0f) * 0.06020408f);
}

static void radar_marker(uint8_t* c, float x, float y, uint8_t colour)
{
    if (!(x == x) || !(y == y))
        return;
    const int px = radar_column(x), py = radar_row(y);
    // The marker is 2 by 2, so its corner must stay within 0..318 and 0..238; NaN positions were
    // dropped just before.
    if (px < 0 || px > 318 || py < 0 || py > 238)
        return;
    fill_rect(c, px, py, px + 1, py + 1, colour);
}

void draw_pitch_radar(uint8_t* canvas, const MatchRecord* m, float time)
{
    if (!canvas || !m)
        return;
    const RawImage* img = &g_raw_images[RAW_RADAR];
    if (img->pixels && img->width > 0 && img->height > 0)
    {
        // When the canvas is the active staging canvas, every pixel the radar image covers is also
        // marked 1 in the staging mask.
        uint8_t* mask = (canvas == g_staging.pixels && g_staging.active) ? g_staging.mask : nullptr;
        // The image goes at 274, 172 and is clipped to the canvas size.
        for (int j = 0; j < img->height && RADAR_Y0 + j < DRAW_H; j++)
            for (int i = 0; i < img->width && RADAR_X0 + i < DRAW_W; i++)
            {
                const int o = (RADAR_Y0 + j) * DRAW_W + RADAR_X0 + i;
                canvas[o] = img->pixels[j * img->width + i];
                if (mask)
                    mask[o] = 1;
            }
    }
    else
    {
        // Without a loaded radar image, a colour-36 box with a colour-240 line across row 204
        // stands in.
        fill_rect(canvas, RADAR_X0, RADAR_Y0, RADAR_X1, RADAR_Y1, 36);
        fill_rect(canvas, 275, 204, 314, 204, 240);
    }
    // The white one-pixel frame is drawn in either case.
    fill_rect(canvas, RADAR_X0, RADAR_Y0, RADAR_X1, RADAR_Y0, 255);
    fill_rect(canvas, RADAR_X0, RADAR_Y1, RADAR_X1, RADAR_Y1, 255);
    fill_rect(canvas, RADAR_X0, RADAR_Y0, RADAR_X0, RADAR_Y1, 255);
    fill_rect(canvas, RADAR_X1, RADAR_Y0, RADAR_X1, RADAR_Y1, 255);

    for (int t = 0; t < 2; t++)
    {
        const TeamState* team = &m->teams[t];
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &team->players[s];
            // Players marked off the pitch leave no marker; slot 0 wears the keeper kit.
            if (p->off_pitch)
                continue;
            radar_marker(canvas, p->x, p->y, s == 0 ? team->kit_keeper : team->kit_shirt);
        }
    }
    // The referee is drawn after the players and the ball last, so the ball sits on top.
    radar_marker(canvas, m->officials.ref_x, m->officials.ref_y, m->referee_mode ? 88 : 0);
    // The ball blinks between 121 and 255, changing every tenth of a unit of time.
    radar_marker(canvas, m->ball.x, m->ball.y, (pitch_trunc(10.0f * time) & 1) ? 121 : 255);
}
