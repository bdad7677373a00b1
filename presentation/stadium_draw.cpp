// stadium_draw.cpp -- painting the pitch, the stands and the furniture.
#include "platform/clamp.h"
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/lighting.h"
#include "presentation/pitch_projection.h"
#include "presentation/stadium.h"

// The view window of the match frame: pitch points outside it are not drawn.
#define VIEW_LEFT(cx)   ((cx)-85.0f)
#define VIEW_RIGHT(cx)  ((cx) + 405.0f)
#define VIEW_TOP(cy)    ((cy)-95.0f)
#define VIEW_BOTTOM(cy) ((cy) + 365.0f)

// Sixteen sponsor names; draw_ad_boards picks one with a hash masked by & 15.
static const char* const SPONSORS[16] = {"VELOXA",    "KORDAMAX", "BRINEWELL", "TORQUELL",
                                         "SOLMARIN",  "GRANTOFT", "PELLIRON",  "ZANDOVA",
                                         "MERIGOLD",  "QUANTRIX", "HOLSTEAD",  "LUMIVAX",
                                         "STORMBACK", "NORVANTA", "CRESTBY",   "ARKENFIELD"};

static int view_reaches(float cy, float y0, float y1)
{
    // True when the pitch span y0..y1 overlaps the view's vertical range. For example, with cy =
    // 500 the view covers 405..865, so the bench at 490..544 counts.
    return VIEW_TOP(cy) <= y1 && VIEW_BOTTOM(cy) >= y0;
}

static int screen_x(float x, float y, float cx, float cy)
{
    // Projects the point at ground height and keeps only its screen column.
    return project_pitch_point(x, y, 0.0f, cx, cy).sx;
}

static int crowd_celebrating(const MatchRecord* m)
{
    // The crowd celebrates during a goal celebration, or after the match while the celebration
    // counter is positive.
    return m->phase == PHASE_GOAL_CELEBRATION ||
           (m->phase == PHASE_POST_MATCH && m->celebration > 0);
}

// Pixels a crowd member is lifted this frame.
static int crowd_lift(int celebrating, uint8_t hash, float time)
{
    // While celebrating, people jump 2 pixels in alternate 1/14-second steps, with half the crowd
    // in each phase by hash parity. Otherwise each person rises 1 pixel in one step of 8, at 3
    // steps a second, staggered by hash.
    if (celebrating)
        return (pitch_trunc(time * 14.0f) & 1) == (hash & 1) ? 2 : 0;
    return ((pitch_trunc(time * 3.0f) + hash) & 7) == 0 ? 1 : 0;
}

// A box standing on the ground, far corner (x0, y0) lifted by its height to
// near corner (x1, y1), with its ground shadow. Returns the screen rectangle.
struct ScreenBox
{
    // g0 is the screen row of the far corner at ground level; shadows start from it.
    int x0, top, x1, bottom, g0;
};

static ScreenBox ground_box(float x0, float y0, float x1, float y1, float height, float cx,
                            float cy)
{
    ScreenPoint far_top = project_pitch_point(x0, y0, height, cx, cy);
    ScreenPoint far_ground = project_pitch_point(x0, y0, 0.0f, cx, cy);
    ScreenPoint near_ground = project_pitch_point(x1, y1, 0.0f, cx, cy);
    return {far_top.sx, far_top.sy, near_ground.sx, near_ground.sy, far_ground.sy};
}

static void box_shadow(uint8_t* canvas, const ScreenBox& b)
{
    // With remapped shadows the box is darkened, offset along the light direction; otherwise a
    // flat colour-34 block is drawn 3 pixels right and 2 down.
    if (lighting_shadows_remapped())
        remap_rect(canvas, b.x0 + g_lighting.shadow_dx + 1, b.g0 + g_lighting.shadow_dy,
                   b.x1 + g_lighting.shadow_dx + 3, b.bottom + g_lighting.shadow_dy + 1,
                   g_lighting.shadow_table);
    else
        fill_rect(canvas, b.x0 + 3, b.g0 + 2, b.x1 + 5, b.bottom + 3, 34);
}

// ---- grass ---------------------------------------------------------------------------

static void draw_grass_row(uint8_t* line, int left, int right, int r, float Y, float cx, float cy,
                           const StadiumCache* c, int weather)
{
    const StadiumTheme* t = &c->theme;
    // w is the row's pitch depth measured from the far touchline at Y 92.
    const int w = pitch_trunc(Y - 92.0f);
    const int night = c->night;
    // Pitch x - 84 at the left edge, and its step per pixel, in 16.16.
    const float k = g_row_scale[r];
    // Dividing by the row scale turns the left screen column back into a pitch x. xf then steps
    // through pitch x in 16.16 fixed point, one step per pixel.
    const float px_left = cx + 160.0f + (float)(left - 160) / k;
    int64_t xf = (int64_t)((px_left - 84.0f) * 65536.0f);
    const int64_t step = g_row_inv_scale_fx[r];
    const int pattern = t->mowing_pattern;
    const uint8_t snow_spot = night ? 247 : 255;
    const uint8_t rain_spot = night ? 81 : 88;

    if (pattern == 0 || pattern == 3 || pattern == 5)
    {
        // Patterns 0, 3 and 5 are horizontal stripes, so the whole row takes one colour. With
        // pattern 0 and w = 100, 100 / 44 = 2 is even, so the row is grass_b.
        const int F = pattern == 0 ? 44 : pattern == 3 ? 26 : 62;
        const uint8_t stripe = ((w / F) & 1) ? t->grass_a : t->grass_b;
        const uint8_t dark = (uint8_t)(stripe - 1);
        memset(line + left, stripe, (size_t)(right - left + 1));
        // Only every fourth pixel is examined for weather spots or grain; the pixels between keep
        // the plain stripe.
        for (int s = left; s <= right; s += 4)
        {
            const int X = (int)((xf + (int64_t)(s - left) * step) >> 16);
            const int dark_here = ((w ^ X) & 7) == 0;
            uint8_t v = stripe;
            if (weather == 2 && ((13 * w + 7 * X) & 31) < 5)
                v = snow_spot;
            else if (weather == 1 && ((((3 * w) & 255) ^ (5 * X)) & 31) == 0)
                v = rain_spot;
            else if (weather == 3 && ((((3 * w) & 255) + X) & 15) == 0)
                v = 107;
            else if (dark_here)
                v = dark;
            line[s] = v;
        }
        return;
    }

    // Patterns 1, 2 and 4 vary along the row. E flips the parity every 44 rows for the checker,
    // and shift slants the stripes by the depth for the diagonal.
    const int I = pattern == 2 ? 44 : 48;
    const int E = pattern == 2 ? w / 44 : 0;
    const int shift = pattern == 4 ? w : 0;
    const int per_pixel = weather == 1 || weather == 2;
    const int mark = (w >> 1) & 15;
    for (int s = left; s <= right; s++, xf += step)
    {
        const int X = (int)(xf >> 16);
        int n = X + shift;
        // This is floor division, so negative pitch x continues the stripe sequence. For example,
        // n = -1 with I = 48 gives -1, not 0.
        n = n >= 0 ? n / I : -((-n + I - 1) / I);
        uint8_t v = ((n ^ E) & 1) ? t->grass_a : t->grass_b;
        if (per_pixel)
        {
            if (weather == 2 && ((13 * w + 7 * X) & 31) < 5)
                v = snow_spot;
            else if (weather == 1 && ((((3 * w) & 255) ^ (5 * X)) & 31) == 0)
                v = rain_spot;
            else if ((X & 15) == mark)
                v = (uint8_t)(v - 1);
        }
        line[s] = v;
    }
    // Weather 1 and 2 already drew their spots and grain per pixel in the loop; every other
    // weather gets the dotted grain pass below.
    if (per_pixel)
        return;
    // Clear and heat: a dotted grain every 16 units from the row's mark.
    const int H = (int)(((int64_t)((px_left - 84.0f) * 65536.0f)) >> 16);
    // This finds the first offset at or after H that lies on the row's 16-unit grain. For example,
    // H = 10 and w = 40 give mark 20 and first = 20, followed by 36, 52 and so on.
    const int first = H + ((((w >> 1) & 127) - H) & 15);
    for (int off = first; off <= H + 640; off += 16) // never past the far touchline
    {
        const int s = screen_x(84.0f + (float)off, Y, cx, cy);
        if (s > right)
            break;
        if (s >= left)
            line[s] = (uint8_t)(line[s] - 1);
    }
}

static void draw_rows(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c, float cx,
                      float cy)
{
    const int W = m->conditions.weather;
    const int heat_day = W == 3 && !c->night;
    for (int r = 0; r < 240; r++)
    {
        uint8_t* line = canvas + r * 320;
        uint8_t S = c->surround;
        // At dusk, rows 0..22 take colour 13 and rows 23..25 form a 148 band. A daytime weather-3
        // sky fills rows 0..18 with 107.
        if (c->dusk && r <= 22)
            S = 13;
        else if (c->dusk && r <= 25)
            S = 148;
        else if (heat_day && !c->dusk && r <= 18)
            S = 107;
        const float Y = cy + 120.0f + g_row_depth[r];
        // Rows outside the pitch depth are filled with the surround; the negated test also sends a
        // NaN depth here.
        if (!(Y >= 92.0f && Y <= 1072.0f))
        {
            memset(line, S, 320);
            continue;
        }
        // The clamped columns bound the fill. The raw columns detect a pitch that lies entirely
        // off-screen, which clamping would hide.
        const int left = clamp_i32(screen_x(84.0f, Y, cx, cy), 0, 319);
        const int right = clamp_i32(screen_x(704.0f, Y, cx, cy), 0, 319);
        const int raw_left = screen_x(84.0f, Y, cx, cy);
        const int raw_right = screen_x(704.0f, Y, cx, cy);
        if (raw_right < 0 || raw_left > 319 || left > right)
        {
            memset(line, S, 320);
            continue;
        }
        memset(line, S, (size_t)left);
        memset(line + right + 1, S, (size_t)(319 - right));
        draw_grass_row(line, left, right, r, Y, cx, cy, c, W);
    }
}

// ---- stands --------------------------------------------------------------------------

void draw_crowd_person(uint8_t* canvas, int32_t x, int32_t y, uint8_t colour, uint8_t skin)
{
    // A 3x3 body whose bottom row is y, with one skin pixel above its centre.
    fill_rect(canvas, x - 1, y - 2, x + 1, y, colour);
    fill_rect(canvas, x, y - 3, x, y - 3, skin);
}

void draw_end_stands(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c, int32_t far,
                     float time)
{
    if (!canvas || !m || !c)
        return;
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    const StadiumTheme* t = &c->theme;
    // The far stand starts at Y 48 and steps 11 units away from the pitch per row; the near stand
    // starts at 1118 and steps outward the same way.
    const float front = far ? 48.0f : 1118.0f;
    const float step = far ? -11.0f : 11.0f;
    const int front_y = project_pitch_point(394.0f, front, 0.0f, cx, cy).sy;
    if ((far && front_y < -14) || (!far && front_y > 294))
        return;
    const int celebrating = crowd_celebrating(m);
    const int count = t->tier > 0 ? STADIUM_END_PLACES : 28;
    // Rows further back are drawn first, so the nearer, lower rows overdraw their bases.
    for (int i = t->tier; i >= 0; i--)
    {
        const float Y = front + (float)i * step;
        const int bottom = project_pitch_point(394.0f, Y, 6.0f * i, cx, cy).sy;
        const int top = project_pitch_point(394.0f, Y, 6.0f * (i + 1), cx, cy).sy;
        if (bottom < -10 || top > 250)
            continue;
        const int xl = screen_x(72.0f, Y, cx, cy), xr = screen_x(716.0f, Y, cx, cy);
        fill_rect(canvas, xl, top, xr, bottom, (i & 1) ? t->stand_b : t->stand_a);
        draw_line(canvas, xl, top, xr, top, 247);
        if (top < -6 || top > 246)
            continue;
        // The places are spread evenly over 636 units from x 76; for example, 54 places are about
        // 11.8 units apart.
        const float spacing = 636.0f / (float)count;
        for (int j = 0; j < count; j++)
        {
            const int x = screen_x(76.0f + (float)j * spacing, Y, cx, cy);
            if (x < -4)
                continue;
            // Places run left to right, so once one is past the right edge the rest are too.
            if (x > 324)
                break;
            const CrowdPerson* p = &c->end_crowd[far ? 0 : 1][i][j];
            if (!(p->flags & CROWD_PRESENT))
                continue;
            const int y = top - crowd_lift(celebrating, p->hash, time);
            draw_crowd_person(canvas, x, y, p->colour, p->skin);
            // Flag wavers, and jumpers during a celebration, get a home_kit2 pole whose tip swings
            // with j parity and time.
            if ((p->flags & CROWD_FLAG) || ((p->flags & CROWD_JUMPS) && celebrating))
                draw_line(canvas, x + 1, y - 2, x + 2 * ((j & 1) ^ (pitch_trunc(time * 9.0f) & 1)),
                          y - 6, t->home_kit2);
            // At tier 2 and above, a place briefly shows a two-pixel flash when (time*11 + hash) &
            // 63 is zero.
            if (t->tier >= 2 && ((pitch_trunc(time * 11.0f) + p->hash) & 63) == 0)
            {
                fill_rect(canvas, x, top - 4, x, top - 4, 255);
                fill_rect(canvas, x + 1, top - 3, x + 1, top - 3, 121);
            }
        }
    }
    // Only the far end above tier 1 gets the arena banner, drawn two rows above the top stand row.
    if (far && t->tier >= 2)
    {
        const float Y = front + (float)t->tier * step;
        const int row = project_pitch_point(394.0f, Y, 6.0f * (t->tier + 2) + 4.0f, cx, cy).sy;
        if (row >= -10 && row <= 248)
        {
            const int xl = screen_x(68.0f, Y, cx, cy), xr = screen_x(720.0f, Y, cx, cy);
            fill_rect(canvas, xl, row, xr, row + 5, t->banner);
            fill_rect(canvas, xl, row + 6, xr, row + 8, t->home_kit1);
            draw_text(canvas, (xl + xr) / 2 - 28, row, c->banner_arena, 1, 71);
        }
    }
}

void draw_side_stands(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c, float time)
{
    if (!canvas || !m || !c)
        return;
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    const StadiumTheme* t = &c->theme;
    const int celebrating = crowd_celebrating(m);
    for (int s = 0; s < 2; s++)
    {
        const float inner = s == 0 ? 40.0f : 744.0f;
        const float outer = s == 0 ? 6.0f : 780.0f;
        const int inner_x = screen_x(inner, 582.0f, cx, cy);
        // A side whose inner edge projects off-screen at the halfway line is skipped whole.
        if ((s == 0 && inner_x < -10) || (s == 1 && inner_x > 330))
            continue;
        if (t->tier == 0)
        {
            // Tier 0 grounds have a two-line fence and up to 12 trees, each shifted by ±7 units
            // from its hash.
            draw_pitch_line(canvas, inner, 84.0f, 5.0f, inner, 1080.0f, 5.0f, cx, cy, 13);
            draw_pitch_line(canvas, inner, 84.0f, 0.0f, inner, 1080.0f, 0.0f, cx, cy, 6);
            for (int j = 0; j < 12; j++)
            {
                const float y = 112.0f + 82.0f * j;
                if (y < cy - 50.0f || y > cy + 310.0f)
                    continue;
                const uint32_t f = stadium_hash((419u * s + 73u * j) ^ t->seed);
                draw_tree(canvas, outer + (float)(f % 14) - 7.0f, y, cx, cy, f);
            }
            continue;
        }
        const int rows = t->tier > 1 ? 3 : 2;
        for (int j = 0; j < STADIUM_SIDE_SECTIONS; j++)
        {
            const float y = 106.0f + 94.0f * j;
            if (y < cy - 60.0f || y > cy + 320.0f)
                continue;
            // xa is always the left x, so the rectangle runs left to right on both sides.
            const float xa = s == 0 ? outer : inner, xb = s == 0 ? inner : outer;
            const ScreenPoint a = project_pitch_point(xa, y, 0.0f, cx, cy);
            const ScreenPoint b = project_pitch_point(xb, y + 88.0f, 0.0f, cx, cy);
            fill_rect(canvas, a.sx, a.sy, b.sx, b.sy, t->stand_b);
            draw_rect(canvas, a.sx, a.sy, b.sx, b.sy, t->stand_a);
            // The home-colour strip sits on the edge of the stand that faces the pitch.
            if (s == 0)
                fill_rect(canvas, b.sx - 3, a.sy, b.sx, b.sy, t->home_kit1);
            else
                fill_rect(canvas, a.sx, a.sy, a.sx + 3, b.sy, t->home_kit1);
            for (int r = 0; r < rows; r++)
                for (int q = 0; q < STADIUM_SIDE_PLACES; q++)
                {
                    const CrowdPerson* p = &c->side_crowd[s][j][r][q];
                    if (!(p->flags & CROWD_PRESENT))
                        continue;
                    // Each further row sits 10 units further out and 4 units higher; the places
                    // are 14 units apart along the touchline.
                    const float px = s == 1 ? 752.0f + 10.0f * r : 32.0f - 10.0f * r;
                    const ScreenPoint pp =
                        project_pitch_point(px, y + 7.0f + 14.0f * q, 4.0f * (r + 1), cx, cy);
                    if (pp.sx < -4 || pp.sx > 323 || pp.sy < -4 || pp.sy > 243)
                        continue;
                    draw_crowd_person(canvas, pp.sx, pp.sy - crowd_lift(celebrating, p->hash, time),
                                      p->colour, p->skin);
                }
        }
    }
}

// ---- boards --------------------------------------------------------------------------

static void draw_board(uint8_t* canvas, float x0, float y0, float x1, float y1, float height,
                       float cx, float cy, uint8_t face, uint8_t strip, uint8_t text_colour,
                       const char* text)
{
    ScreenBox b = ground_box(x0, y0, x1, y1, height, cx, cy);
    // A board entirely off-screen draws nothing, shadow included.
    if (b.x1 < 0 || b.x0 > 319 || b.bottom < 0 || b.top > 239)
        return;
    if (lighting_shadows_remapped())
        remap_rect(canvas, b.x0 + g_lighting.shadow_dx + 1, b.bottom + 1,
                   b.x1 + g_lighting.shadow_dx + 2, b.bottom + 3, g_lighting.shadow_table);
    else
        fill_rect(canvas, b.x0 + 3, b.bottom + 1, b.x1 + 4, b.bottom + 4, 34);
    fill_rect(canvas, b.x0, b.top, b.x1, b.bottom, face);
    fill_rect(canvas, b.x0, b.top - 2, b.x1, b.top, strip);
    draw_rect(canvas, b.x0, b.top, b.x1, b.bottom, 255);
    // A null text leaves the board plain.
    if (text)
        draw_text(canvas, b.x0 + 10, b.top + 3, text, 1, text_colour);
}

void draw_ad_boards(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c)
{
    if (!canvas || !m || !c)
        return;
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    const StadiumTheme* t = &c->theme;
    const TvChannel* ch = &c->channel;
    for (int e = 0; e < 2; e++)
    {
        const float y = e == 0 ? 58.0f : 1104.0f;
        for (int j = 0; j < 4; j++)
        {
            // There are four 128-unit boards per end, 148 apart; for example, j = 3 spans x
            // 546..674.
            const float x0 = 102.0f + 148.0f * j, x1 = x0 + 128.0f;
            const int board = j + 1; // boards counted 1..4 from the left
            uint8_t face, strip, text_colour;
            const char* text;
            // The "GO" board is board 1 at the far end and board 2 at the near end. Its text is 71
            // on faces above 243 or equal to 121, and 255 otherwise.
            if ((e == 0 && board == 1) || (e == 1 && board == 2))
            {
                face = t->home_kit1, strip = t->home_kit2;
                text_colour = (t->home_kit1 > 243 || t->home_kit1 == 121) ? 71 : 255;
                text = c->banner_go;
            }
            else if (t->tier > 0 && ((e == 0 && board == 2) || (e == 1 && board == 1)))
            {
                face = ch->colours[0], strip = ch->colours[2], text_colour = ch->colours[3];
                text = ch->short_name;
            }
            else
            {
                text = SPONSORS[(5u * e + 3u * j + t->seed) & 15];
                const int odd = j & 1;
                switch (t->board_style)
                {
                case 0:
                    face = odd ? 71 : 227, strip = 117, text_colour = odd ? 121 : 88;
                    break;
                case 1:
                    face = odd ? 134 : 255, strip = 247, text_colour = odd ? 255 : 134;
                    break;
                case 2:
                    face = odd ? t->home_kit1 : 71;
                    text_colour = (odd && t->home_kit1 >= 244) ? 0 : 121;
                    strip = t->home_kit2;
                    break;
                default:
                    face = odd ? 36 : 81, strip = 121, text_colour = 125;
                    break;
                }
            }
            draw_board(canvas, x0, y, x1, y, 13.0f, cx, cy, face, strip, text_colour, text);
        }
    }
    // When the right touchline at the halfway line projects beyond column 344, the six side boards
    // are skipped.
    if (screen_x(704.0f, 582.0f, cx, cy) > 344)
        return;
    for (int i = 0; i < 6; i++)
    {
        // The side boards run along x 726..734, each 126 units long, every 154 units from y 130.
        const float y0 = 130.0f + 154.0f * i, y1 = y0 + 126.0f;
        ScreenBox b = ground_box(726.0f, y0, 734.0f, y1, 10.0f, cx, cy);
        if (b.x1 < 0 || b.x0 > 319 || b.bottom < 0 || b.top > 239)
            continue;
        const uint8_t face = (i & 1) ? t->home_kit1 : (t->board_style == 1 ? 134 : 71);
        if (lighting_shadows_remapped())
            remap_rect(canvas, b.x0 + g_lighting.shadow_dx, b.g0 + 2, b.x1 + g_lighting.shadow_dx,
                       b.bottom + 2, g_lighting.shadow_table);
        else
            fill_rect(canvas, b.x0 + 2, b.g0 + 2, b.x1 + 2, b.bottom + 2, 34);
        fill_rect(canvas, b.x0, b.top, b.x1, b.bottom, face);
        draw_rect(canvas, b.x0, b.top, b.x1, b.bottom, 255);
    }
}

// ---- furniture -----------------------------------------------------------------------

void draw_corner_flag(uint8_t* canvas, float x, float y, float cx, float cy, uint8_t colour1,
                      uint8_t colour2, float time)
{
    if (!canvas)
        return;
    // The shadow line runs from the flag's base along the light's offset.
    const float tip_x = x + 2.0f * (float)g_lighting.shadow_dx + 2.0f;
    const float tip_y = y + (float)g_lighting.shadow_dy + 2.0f;
    if (lighting_shadows_remapped())
        remap_pitch_line(canvas, x, y, 0.0f, tip_x, tip_y, 0.0f, cx, cy, g_lighting.shadow_table);
    else
        draw_pitch_line(canvas, x, y, 0.0f, tip_x, tip_y, 0.0f, cx, cy, 34);
    const ScreenPoint base = project_pitch_point(x, y, 0.0f, cx, cy);
    // The pole is 13 units tall; the two-colour flag sits at its top, with a flutter pixel
    // alternating 7 times a second.
    const ScreenPoint tip = project_pitch_point(x, y, 13.0f, cx, cy);
    draw_line(canvas, base.sx, base.sy, tip.sx, tip.sy, 255);
    const int top = tip.sy;
    fill_rect(canvas, base.sx + 1, top, base.sx + 4, top + 1, colour1);
    fill_rect(canvas, base.sx + 1, top + 2, base.sx + 4, top + 3, colour2);
    const int flutter = top + 1 + (pitch_trunc(time * 7.0f) & 1);
    fill_rect(canvas, base.sx + 5, flutter, base.sx + 5, flutter, colour1);
}

void draw_tree(uint8_t* canvas, float x, float y, float cx, float cy, uint32_t flags)
{
    if (!canvas)
        return;
    const ScreenPoint p = project_pitch_point(x, y, 0.0f, cx, cy);
    const int sx = p.sx, sy = p.sy;
    if (sx < -16 || sx > 335 || sy < -24 || sy > 256)
        return;
    if (lighting_shadows_remapped())
        remap_ellipse(canvas, sx + g_lighting.shadow_dx + 1, sy + g_lighting.shadow_dy, 7, 3,
                      g_lighting.shadow_table);
    else
        fill_ellipse(canvas, sx + 3, sy + 1, 7, 3, 34);
    fill_rect(canvas, sx - 1, sy - 6, sx + 1, sy, 6);
    // Flag bits 1 and 2 choose the shades of the two foliage blobs.
    fill_ellipse(canvas, sx, sy - 11, 8, 6, (flags & 1) ? 36 : 34);
    fill_ellipse(canvas, sx - 2, sy - 13, 5, 4, (flags & 2) ? 50 : 43);
}

void draw_floodlight_tower(uint8_t* canvas, float x, float y, float cx, float cy, int32_t night,
                           int32_t dusk, float time)
{
    if (!canvas)
        return;
    const ScreenPoint base = project_pitch_point(x, y, 0.0f, cx, cy);
    const ScreenPoint head = project_pitch_point(x, y, 36.0f, cx, cy);
    const int sx = base.sx, sy = base.sy, top = head.sy;
    if (sx < -18 || sx > 338 || sy < -44 || top > 254)
        return;
    uint8_t lamp;
    // At night the lamp blinks between 93 and 255 at 6 steps a second; at dusk it stays 121; by
    // day it alternates 255 and 125 at 5 steps a second.
    if (night)
        lamp = (pitch_trunc(time * 6.0f) & 1) ? 93 : 255;
    else if (dusk)
        lamp = 121;
    else
        lamp = (pitch_trunc(time * 5.0f) & 1) ? 255 : 125;
    if (lighting_shadows_remapped())
        remap_line(canvas, sx, sy, sx + 4 * g_lighting.shadow_dx + 4,
                   sy + 3 * g_lighting.shadow_dy + 2, g_lighting.shadow_table);
    else
        draw_line(canvas, sx, sy, sx + 14, sy + 7, 34);
    draw_line(canvas, sx - 1, sy, sx - 1, top, 240);
    draw_line(canvas, sx + 1, sy, sx + 1, top, 247);
    fill_rect(canvas, sx - 6, top - 4, sx + 6, top + 1, 227);
    draw_rect(canvas, sx - 6, top - 4, sx + 6, top + 1, 247);
    fill_rect(canvas, sx - 4, top - 3, sx + 4, top, lamp);
    fill_rect(canvas, sx - 2, top - 2, sx - 2, top - 2, 121);
    fill_rect(canvas, sx + 2, top - 2, sx + 2, top - 2, 121);
    // With the lights off at night or dusk, a frame and a dotted beam point toward the pitch
    // centre (394, 582): 14 dots at night, 7 at dusk.
    if ((night || dusk) && !g_lighting.on)
    {
        draw_rect(canvas, sx - 7, top - 5, sx + 7, top + 2, night ? 93 : 125);
        const int dir_x = x < 394.0f ? 1 : -1;
        const int dir_y = y < 582.0f ? 1 : -1;
        const int n = night ? 14 : 7;
        for (int i = 1; i <= n; i++)
        {
            const int px = sx + 2 * i * dir_x, py = top + i * dir_y;
            fill_rect(canvas, px, py, px, py, night ? 93 : 125);
            if (night && (i & 1) == 0)
                fill_rect(canvas, px + 2 * dir_x, py + dir_y, px + 2 * dir_x, py + dir_y, 125);
        }
    }
}

void draw_pitchside_person(uint8_t* canvas, float x, float y, float cx, float cy, uint8_t colour,
                           uint8_t accent)
{
    if (!canvas)
        return;
    const ScreenPoint p = project_pitch_point(x, y, 0.0f, cx, cy);
    const int sx = p.sx, sy = p.sy;
    if (sx < -10 || sx > 329 || sy < -10 || sy > 249)
        return;
    if (lighting_shadows_remapped())
        remap_ellipse(canvas, sx + g_lighting.shadow_dx / 2, sy + 1, 4, 2, g_lighting.shadow_table);
    else
        fill_ellipse(canvas, sx + 1, sy + 1, 4, 2, 34);
    // Two tripod legs meet at the camera body, with a lens pixel and a top pixel; the operator
    // stands to the left in the given colour, with a skin-toned head.
    draw_line(canvas, sx - 2, sy, sx, sy - 5, 247);
    draw_line(canvas, sx + 2, sy, sx, sy - 5, 247);
    fill_rect(canvas, sx - 2, sy - 8, sx + 2, sy - 5, 227);
    fill_rect(canvas, sx + 3, sy - 7, sx + 3, sy - 7, accent);
    fill_rect(canvas, sx, sy - 9, sx, sy - 9, 143);
    fill_rect(canvas, sx - 5, sy - 6, sx - 3, sy - 1, colour);
    fill_rect(canvas, sx - 5, sy - 8, sx - 3, sy - 7, 217);
}

// ---- the whole background ------------------------------------------------------------

static void draw_pitch_spot(uint8_t* canvas, float x, float y, int half_w, int half_h, float cx,
                            float cy)
{
    const ScreenPoint p = project_pitch_point(x, y, 0.0f, cx, cy);
    fill_rect(canvas, p.sx - half_w, p.sy - half_h, p.sx + half_w, p.sy + half_h, 255);
}

static void draw_arc(uint8_t* canvas, const float (*points)[2], float cx, float cy)
{
    // Draws 18 segments, so the points array needs at least 19 entries.
    for (int k = 0; k < 18; k++)
        draw_pitch_line(canvas, points[k][0], points[k][1], 0.0f, points[k + 1][0],
                        points[k + 1][1], 0.0f, cx, cy, 255);
}

static void draw_bench(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c, int team,
                       float y0, float y1)
{
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    if (!view_reaches(cy, y0, y1))
        return;
    static const uint8_t BODY[3] = {71, 227, 6};
    static const uint8_t OUTLINE[3] = {93, 247, 13};
    // The roof style is clamped so that only the three entries of BODY and OUTLINE are read.
    const int roof = clamp_i32(c->theme.bench_roof_style, 0, 2);
    const uint8_t kit = m->teams[team].kit_shirt;
    ScreenBox b = ground_box(48.0f, y0, 66.0f, y1, 12.0f, cx, cy);
    box_shadow(canvas, b);
    fill_rect(canvas, b.x0, b.top, b.x1, b.bottom, BODY[roof]);
    draw_rect(canvas, b.x0, b.top, b.x1, b.bottom, OUTLINE[roof]);
    fill_rect(canvas, b.x0 + 1, b.top + 1, b.x1 - 1, b.top + 3, kit);
    // Up to four seated figures, 10 pixels apart, are drawn while each still fits above the box's
    // bottom.
    for (int n = 0; n < 4 && b.top + 11 + 10 * n < b.bottom; n++)
    {
        fill_rect(canvas, b.x0 + 4, b.top + 8 + 10 * n, b.x0 + 7, b.top + 11 + 10 * n, kit);
        fill_rect(canvas, b.x0 + 5, b.top + 7 + 10 * n, b.x0 + 5, b.top + 7 + 10 * n, 217);
    }
}

void draw_pitch_and_stadium(uint8_t* canvas, const MatchRecord* m, const StadiumCache* c,
                            float time)
{
    if (!canvas || !m || !c)
        return;
    init_canvas_tables();
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    const StadiumTheme* t = &c->theme;

    // Drawing order matters, because later parts overdraw earlier ones: grass, then track, wear,
    // stands, boards, towers, the touchline furniture, markings, flags and finally the attention
    // marker.
    draw_rows(canvas, m, c, cx, cy);

    if (t->running_track)
    {
        draw_pitch_rect(canvas, 56.0f, 64.0f, 732.0f, 1100.0f, cx, cy, 134);
        draw_pitch_rect(canvas, 64.0f, 72.0f, 724.0f, 1092.0f, cx, cy, 125);
        draw_pitch_rect(canvas, 72.0f, 80.0f, 716.0f, 1084.0f, cx, cy, 125);
    }

    // Worn goalmouth patches appear for mowing pattern 5 and on tier 0 grounds.
    if (t->mowing_pattern == 5 || t->tier == 0)
    {
        if (VIEW_TOP(cy) <= 122.0f)
        {
            const ScreenPoint p = project_pitch_point(394.0f, 106.0f, 0.0f, cx, cy);
            fill_ellipse(canvas, p.sx, p.sy, 24, 5, 13);
        }
        if (VIEW_BOTTOM(cy) >= 1042.0f)
        {
            const ScreenPoint p = project_pitch_point(394.0f, 1058.0f, 0.0f, cx, cy);
            fill_ellipse(canvas, p.sx, p.sy, 24, 5, 13);
        }
    }

    draw_end_stands(canvas, m, c, 1, time);
    draw_end_stands(canvas, m, c, 0, time);
    draw_side_stands(canvas, m, c, time);
    draw_ad_boards(canvas, m, c);

    // Floodlight towers appear above tier 1 or at night or dusk; the TV cameras appear only above
    // tier 1. Trees are reached only at tier 0 in daylight outside dusk.
    if (t->tier > 1 || c->night || c->dusk)
    {
        for (int k = 0; k < FLOODLIGHT_COUNT; k++)
            draw_floodlight_tower(canvas, (float)FLOODLIGHT_TOWERS[k][0],
                                  (float)FLOODLIGHT_TOWERS[k][1], cx, cy, c->night, c->dusk, time);
        if (t->tier > 1)
        {
            static const float CAMERAS[4][2] = {{284, 72}, {504, 72}, {284, 1094}, {504, 1094}};
            for (int k = 0; k < 4; k++)
                draw_pitchside_person(canvas, CAMERAS[k][0], CAMERAS[k][1], cx, cy,
                                      c->channel.colours[1], c->channel.colours[2]);
        }
    }
    else if (t->tier == 0)
    {
        static const float TREES[4][2] = {{56, 38}, {732, 38}, {56, 1128}, {732, 1128}};
        for (int k = 0; k < 4; k++)
            draw_tree(canvas, TREES[k][0], TREES[k][1], cx, cy, t->seed + 1u + (uint32_t)k);
    }

    // The touchline furniture is drawn only while the view's left edge reaches x 74, that is, when
    // cx is 159 or less.
    if (VIEW_LEFT(cx) <= 74.0f)
    {
        if (view_reaches(cy, 552.0f, 612.0f))
        {
            ScreenBox b = ground_box(40.0f, 566.0f, 66.0f, 598.0f, 15.0f, cx, cy);
            box_shadow(canvas, b);
            const uint8_t body = t->tier == 0 ? 6 : t->tier == 1 ? 71 : t->home_kit1;
            fill_rect(canvas, b.x0, b.top, b.x1, b.bottom, body);
            draw_rect(canvas, b.x0, b.top, b.x1, b.bottom, 255);
            fill_rect(canvas, b.x1 - 7, b.top + 4, b.x1 - 1, b.bottom - 2, 0);
            // From competition stage 2 the strip takes colour 117; before that it takes the
            // channel's colour.
            fill_rect(canvas, b.x0 + 1, b.top + 1, b.x1 - 1, b.top + 3,
                      m->competition_stage >= 2 ? 117 : c->channel.colours[2]);
            draw_line(canvas, b.x0 + 6, b.top + 1, b.x0 + 6, b.bottom - 1, 227);
            draw_line(canvas, b.x0 + 12, b.top + 1, b.x0 + 12, b.bottom - 1, 227);
            if (m->phase == PHASE_WALK_OUT)
                draw_pitchside_person(canvas, 78.0f, 606.0f, cx, cy, c->channel.colours[1],
                                      c->channel.colours[2]);
        }
        draw_bench(canvas, m, c, 0, 490.0f, 544.0f);
        draw_bench(canvas, m, c, 1, 614.0f, 668.0f);
    }

    // The touchlines enclose x 84..704 and y 92..1072; the halfway line is at 582.
    draw_pitch_rect(canvas, 84.0f, 92.0f, 704.0f, 1072.0f, cx, cy, 255);
    if (view_reaches(cy, 582.0f, 582.0f))
        draw_pitch_line(canvas, 84.0f, 582.0f, 0.0f, 704.0f, 582.0f, 0.0f, cx, cy, 255);
    if (view_reaches(cy, 518.0f, 646.0f))
    {
        draw_pitch_circle(canvas, 394.0f, 582.0f, 64.0f, cx, cy);
        draw_pitch_spot(canvas, 394.0f, 582.0f, 2, 1, cx, cy);
    }
    if (VIEW_TOP(cy) <= 248.0f)
    {
        // The upper penalty area spans y 92..214 and the goal area 92..136, with the spot at 178.
        draw_pitch_rect(canvas, 260.0f, 92.0f, 528.0f, 214.0f, cx, cy, 255);
        draw_pitch_rect(canvas, 328.0f, 92.0f, 460.0f, 136.0f, cx, cy, 255);
        draw_pitch_spot(canvas, 394.0f, 178.0f, 1, 1, cx, cy);
        draw_arc(canvas, g_arc_upper, cx, cy);
    }
    if (VIEW_BOTTOM(cy) >= 916.0f)
    {
        // The lower penalty area spans y 950..1072 and the goal area 1028..1072, with the spot at
        // 986.
        draw_pitch_rect(canvas, 260.0f, 950.0f, 528.0f, 1072.0f, cx, cy, 255);
        draw_pitch_rect(canvas, 328.0f, 1028.0f, 460.0f, 1072.0f, cx, cy, 255);
        draw_pitch_spot(canvas, 394.0f, 986.0f, 1, 1, cx, cy);
        draw_arc(canvas, g_arc_lower, cx, cy);
    }

    static const float FLAGS[4][2] = {{84, 92}, {704, 92}, {84, 1072}, {704, 1072}};
    for (int k = 0; k < 4; k++)
    {
        const float fx = FLAGS[k][0], fy = FLAGS[k][1];
        // A corner flag is drawn only when its corner lies inside the view window.
        if (fx >= VIEW_LEFT(cx) && fx <= VIEW_RIGHT(cx) && fy >= VIEW_TOP(cy) &&
            fy <= VIEW_BOTTOM(cy))
            draw_corner_flag(canvas, fx, fy, cx, cy, t->home_kit1, t->home_kit2, time);
    }

    // While the officials' attention timer runs, a marker is painted at the attention point.
    if (m->officials.attention_timer > 0.0f)
    {
        const ScreenPoint p =
            project_pitch_point(m->officials.attention_x, m->officials.attention_y, 0.0f, cx, cy);
        fill_ellipse(canvas, p.sx, p.sy, 5, 2, 24);
        fill_rect(canvas, p.sx - 4, p.sy - 2, p.sx - 4, p.sy - 2, 125);
        fill_rect(canvas, p.sx + 4, p.sy - 1, p.sx + 4, p.sy - 1, 125);
    }
}

// ---- goals ---------------------------------------------------------------------------

void draw_goal(uint8_t* canvas, const MatchRecord* m, const StadiumTheme* theme, int32_t far)
{
    if (!canvas || !m || !theme)
        return;
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    // The far goal is skipped once cy passes 178, and the near goal once cy passes 1188.
    if (far && cy - 70.0f > 108.0f)
        return;
    if (!far && cy - 70.0f > 1118.0f)
        return;
    // This culls a goal that lies below the view; for the near goal that happens when cy is under
    // 722.
    if ((far ? 52.0f : 1062.0f) > cy + 340.0f)
        return;
    const float G = far ? 92.0f : 1072.0f;
    // G is the goal line and B is the back of the net, 30 units behind it.
    const float B = far ? G - 30.0f : G + 30.0f;
    float e = m->net_flash[far ? 0 : 1];
    if (!(e > -100.0f && e < 100.0f)) // a wild value from a clip file draws an undented net
        e = 0.0f;
    // The dented back line is B + 4e; for example, e = 1.5 at the far goal moves it from 62 to 68.
    const float back = B + 4.0f * e;
    // Net style 1 uses the home kit colours for the netting; the other styles use greys.
    const uint8_t N1 = theme->net_style == 1 ? theme->home_kit1 : 240;
    const uint8_t N2 = theme->net_style == 1 ? theme->home_kit2 : 247;

    if (lighting_shadows_remapped())
    {
        const float sx = 3.0f * g_lighting.shadow_dx + 2.0f;
        const float sy = 2.0f * g_lighting.shadow_dy + 2.0f;
        const uint8_t* tab = g_lighting.shadow_table;
        remap_pitch_line(canvas, 342.0f, G, 0.0f, 342.0f + sx, G + sy, 0.0f, cx, cy, tab);
        remap_pitch_line(canvas, 446.0f, G, 0.0f, 446.0f + sx, G + sy, 0.0f, cx, cy, tab);
        remap_pitch_line(canvas, 342.0f + sx, G + sy, 0.0f, 446.0f + sx, G + sy, 0.0f, cx, cy, tab);
        remap_pitch_line(canvas, 342.0f + 0.4f * sx, B + sy / 2.0f, 0.0f, 446.0f + 0.4f * sx,
                         B + sy / 2.0f, 0.0f, cx, cy, tab);
    }
    else
    {
        draw_pitch_line(canvas, 342.0f, G, 0.0f, 352.0f, G + 6.0f, 0.0f, cx, cy, 34);
        draw_pitch_line(canvas, 446.0f, G, 0.0f, 456.0f, G + 6.0f, 0.0f, cx, cy, 34);
        draw_pitch_line(canvas, 352.0f, G + 6.0f, 0.0f, 456.0f, G + 6.0f, 0.0f, cx, cy, 34);
        draw_pitch_line(canvas, 346.0f, B + 3.0f, 0.0f, 450.0f, B + 3.0f, 0.0f, cx, cy, 34);
    }

    // Eleven strands, 10.4 units apart, span the 104-unit mouth. The inner nine follow the dented
    // back and the two outer ones stay at B.
    for (int i = 0; i <= 10; i++)
    {
        const float x = 342.0f + 10.4f * (float)i;
        const float strand_back = (i >= 1 && i <= 9) ? back : B;
        draw_pitch_line(canvas, x, strand_back, 0.0f, x, strand_back, 23.8f, cx, cy,
                        (i & 1) ? N1 : N2);
        // Each roof strand runs from crossbar height 28 at the goal line down to 23.8 at the back.
        draw_pitch_line(canvas, x, G, 28.0f, x, strand_back, 23.8f, cx, cy, N2);
    }
    // Three horizontal levels divide the back height of 23.8 into quarters.
    static const float LEVELS[3] = {5.95f, 11.9f, 17.85f};
    for (int n = 0; n < 3; n++)
    {
        const float h = LEVELS[n];
        draw_pitch_line(canvas, 342.0f, back, h, 446.0f, back, h, cx, cy, N1);
        draw_pitch_line(canvas, 342.0f, G, h, 342.0f, B, h, cx, cy, N1);
        draw_pitch_line(canvas, 446.0f, G, h, 446.0f, B, h, cx, cy, N1);
    }
    draw_pitch_line(canvas, 342.0f, B, 0.0f, 446.0f, B, 0.0f, cx, cy, 247);
    draw_pitch_line(canvas, 342.0f, G, 0.0f, 342.0f, B, 0.0f, cx, cy, 247);
    draw_pitch_line(canvas, 446.0f, G, 0.0f, 446.0f, B, 0.0f, cx, cy, 247);
    // Net style 2 gives the side bars colour 121.
    const uint8_t side_bar = theme->net_style == 2 ? 121 : 255;
    draw_pitch_line(canvas, 342.0f, G, 28.0f, 342.0f, B, 23.8f, cx, cy, side_bar);
    draw_pitch_line(canvas, 446.0f, G, 28.0f, 446.0f, B, 23.8f, cx, cy, side_bar);
    draw_pitch_line(canvas, 342.0f, back, 23.8f, 446.0f, back, 23.8f, cx, cy, 247);

    const ScreenPoint l0 = project_pitch_point(342.0f, G, 0.0f, cx, cy);
    const ScreenPoint l1 = project_pitch_point(342.0f, G, 28.0f, cx, cy);
    const ScreenPoint r0 = project_pitch_point(446.0f, G, 0.0f, cx, cy);
    const ScreenPoint r1 = project_pitch_point(446.0f, G, 28.0f, cx, cy);
    // The posts and crossbar are drawn last, as two-pixel columns and a doubled line over the
    // netting.
    fill_rect(canvas, l0.sx, l1.sy, l0.sx + 1, l0.sy, 255);
    fill_rect(canvas, r0.sx - 1, r1.sy, r0.sx, r0.sy, 255);
    draw_line(canvas, l1.sx, l1.sy, r1.sx, r1.sy, 255);
    draw_line(canvas, l1.sx, l1.sy + 1, r1.sx, r1.sy + 1, 247);
}
