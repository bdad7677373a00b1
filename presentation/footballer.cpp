// footballer.cpp -- the procedural footballer figure.
//
// The upright poses follow the run cycle exactly (rows and columns below are
// what a player sees at 320 x 240); the lying, diving and kneeling poses are
// laid out toward a side with fixed offsets.
#include "presentation/footballer.h"

#include <math.h>

#include "match/match_record.h"
#include "platform/clamp.h"
#include "platform/draw2d.h"
#include "presentation/lighting.h"
#include "presentation/pitch_projection.h"
#include "presentation/scene_pixel.h"

#define FIGURE_PI 3.14159265f

// The colours of one figure, worked out once.
struct FigureLook
{
    uint8_t shirt, shirt_d;
    uint8_t trim;
    uint8_t shorts, shorts_d;
    uint8_t socks, socks_d;
    uint8_t skin;
    uint8_t hair;
    uint8_t hand;
    uint8_t mark;
    int32_t t;    // facing sign -1, 0, +1
    int32_t back; // faces up the screen
    int32_t H;    // height in rows
    int32_t Y;    // size step
};

uint8_t figure_mark_colour(int32_t weather)
{
    if (weather == WEATHER_RAINY)
        return 93;
    if (weather == WEATHER_SNOWY)
        return 255;
    return 24;
}

// Draws an upper segment to the joint, puts a single joint pixel at (x1,y1), and draws a lower
// segment from the row below the joint to the row above the foot. It finishes with a two-column
// dark boot on row y2.
void draw_limb(uint8_t* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               uint8_t upper, uint8_t joint, uint8_t lower)
{
    draw_line(c, x0, y0, x1, y1, upper);
    scene_pixel(c, x1, y1, joint);
    // The lower line is skipped when the foot is within two rows of the joint. For example, y1=10
    // and y2=11 give 10 >= 11, which is false, so only the single pixel at y2-1 is drawn.
    if (y2 - 1 >= y1 + 1)
        draw_line(c, x1, y1 + 1, x2, y2 - 1, lower);
    scene_pixel(c, x2, y2 - 1, lower);
    fill_rect(c, x2, y2, x2 + 1, y2, 0);
}

// Unlike draw_limb, this has no boot, and the joint pixel takes the upper colour. The lower
// segment starts at the joint itself.
void draw_limb_plain(uint8_t* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, uint8_t upper, uint8_t lower)
{
    draw_line(c, x0, y0, x1, y1, upper);
    scene_pixel(c, x1, y1, upper);
    draw_line(c, x1, y1, x2, y2, lower);
    scene_pixel(c, x2, y2, lower);
}

// A white glove, 2 x 3.
static void glove(uint8_t* c, int x, int y)
{
    fill_rect(c, x, y, x + 1, y + 2, 255);
}

// The shadow is shifted H/4 columns right of the feet. In the remapped mode the lighting's offsets
// and table darken the pixels beneath it; otherwise it is a fixed fill two columns right and one
// row down. r and 2 give the ellipse its size.
static void shadow(uint8_t* c, int sx, int sy, int H, int r)
{
    if (lighting_shadows_remapped())
        remap_ellipse(c, sx + H / 4 + g_lighting.shadow_dx, sy + g_lighting.shadow_dy, r, 2,
                      g_lighting.shadow_table);
    else
        fill_ellipse(c, sx + H / 4 + 2, sy + 1, r, 2, 34);
}

// ---- upright poses ----------------------------------------------------------------------

// Idle, Run, Skid, Kick, Airborne, Stumble; also the last get-up stage
// (extra_low: the body one row lower, arms hanging).
static void draw_upright(uint8_t* c, int sx, int sy, const FigurePose* p, const FigureLook* k,
                         int pose, int extra_low)
{
    const int airborne = pose == ANIM_AIRBORNE, skid = pose == ANIM_SKID;
    const int stumble = pose == ANIM_STUMBLE;
    const int kick = pose == ANIM_KICK || p->kicking;
    const float b = scene_sane(p->run_blend, 0.0f, 1.0f);
    const float fx = scene_sane(p->facing_x, -1.0f, 1.0f),
                fy = scene_sane(p->facing_y, -1.0f, 1.0f);
    const float lean_x = scene_sane(p->lean_x, -1.0f, 1.0f),
                lean_y = scene_sane(p->lean_y, -1.0f, 1.0f);

    // 1. the run cycle
    const float theta = scene_sane(p->run_phase, -1.0e6f, 1.0e6f) * FIGURE_PI / 2.0f;
    const int idx = pitch_trunc(theta * 256.0f / (2.0f * FIGURE_PI)) & 255;
    const float s = g_sin256[idx], co = g_cos256[idx];

    // 2.-4. stance, bob, breathing and rows
    const int crouch = p->goalkeeper && p->keeper_readiness >= 26 && !airborne;
    // Because b is at most 1, the bob magnitude is at most trunc(1.9*|s|). The body therefore
    // rises by 0 or 1 row, and does not move while still, airborne or skidding.
    const int bob =
        (b <= 0.08f || airborne || skid) ? 0 : -pitch_trunc(fabsf(s) * (1.3f * b + 0.6f));
    // While standing nearly still on the ground, the body alternates one row up and down as
    // trunc(2.4*time) changes parity.
    const int breathe = ((pitch_trunc(2.4f * p->time) & 1) && b < 0.08f && !airborne) ? 1 : 0;
    // G is the row the feet stand on, H rows above sy and moved by hop. N, J and P are then
    // measured upward from it.
    const int G = sy - k->H + p->hop;
    // landing_squash at its cap of 0.85 lowers the body trunc(2.27)=2 rows, and at 0 it lowers it
    // by none. Hips (J) follow N with bob and crouch added, and shoulders (P) sit 5 rows above the
    // hips. Stumbling lowers the shoulders a row and a larger size step (Y>0) raises them a row.
    const int N = pitch_trunc(2.2f * scene_sane(p->landing_squash, 0.0f, 0.85f) + 0.4f) + G -
                  breathe - k->Y - 6 + extra_low;
    const int J = N + bob + crouch;
    const int P = J - 5 + stumble - (k->Y > 0 ? 1 : 0);

    // 5. lean
    const int kl = pitch_trunc(b * (float)k->t * 0.9f + lean_x * 2.6f);
    const int kc = clamp_i32(kl, -3, 3);
    const int hx = sx + kl / 2, ux = sx + kc;

    // 6. legs: 0 left, 1 right
    int hip_x[2] = {hx - 2, hx + 2};
    int foot_x[2] = {hip_x[0], hip_x[1]};
    int foot_y[2] = {G, G};
    float lift[2] = {0.0f, 0.0f};
    // extra_low, used for the last get-up stage, forces the standing legs even when run_blend is
    // high.
    const int running = b > 0.08f && !airborne && !skid && !stumble && !extra_low;
    float dx = fx, dy = fy;
    if (running)
    {
        float A = 2.4f * b + 1.3f, B = 1.4f * b + 0.9f;
        const float fwd = scene_sane(p->forward_speed, -1000.0f, 1000.0f);
        const float side = scene_sane(p->side_speed, -1000.0f, 1000.0f);
        // When sideways speed dominates, or forward speed is below -14, strides shrink to 82% and
        // the feet swing along the velocity rather than the facing. A velocity near zero keeps the
        // facing.
        if (fabsf(side) > 0.95f * fabsf(fwd) || fwd < -14.0f)
        {
            A *= 0.82f;
            B *= 0.82f;
            const float vx = scene_sane(p->velocity_x, -1000.0f, 1000.0f);
            const float vy = scene_sane(p->velocity_y, -1000.0f, 1000.0f);
            const float v = sqrtf(vx * vx + vy * vy);
            if (v > 0.001f)
            {
                dx = vx / v;
                dy = vy / v;
            }
        }
        // Each foot lifts on its own half of the cycle: the left when cos is positive and the
        // right when it is negative. The lift reaches up to L=2.7 at full blend.
        const float L = 1.9f * b + 0.8f;
        lift[0] = fmaxf(0.0f, co * L);
        lift[1] = fmaxf(0.0f, -co * L);
        // The two feet swing in opposite directions by the same amount, s*A along the stride
        // direction.
        foot_x[0] = hip_x[0] + pitch_trunc(s * A * dx);
        foot_x[1] = hip_x[1] - pitch_trunc(s * A * dx);
        foot_y[0] = G + pitch_trunc(s * B * dy) - pitch_trunc(lift[0] + 0.3f);
        foot_y[1] = G - pitch_trunc(s * B * dy) - pitch_trunc(lift[1] + 0.3f);
    }
    else if (p->goalkeeper)
    {
        const int spread = p->keeper_readiness >= 26 ? 2 : 1;
        foot_x[0] -= spread;
        foot_x[1] += spread;
    }
    // The facing is split into a step of -1, 0 or +1 per axis, with a dead zone of ±0.22.
    const int step_x = fx > 0.22f ? 1 : (fx < -0.22f ? -1 : 0);
    const int step_y = fy > 0.22f ? 1 : (fy < -0.22f ? -1 : 0);
    const int kick_leg = k->t >= 0 ? 1 : 0; // the near foot strikes
    // For a kick, the plant foot steps back a column and the striking foot goes 4 columns ahead of
    // its hip and 2 rows up. That row shifts by 2 more along the vertical facing when |fy| > 0.25,
    // and its lift is cleared so the knee is not raised.
    if (kick && !airborne)
    {
        const int plant = 1 - kick_leg;
        foot_x[plant] -= step_x;
        foot_x[kick_leg] = hip_x[kick_leg] + 4 * step_x;
        foot_y[kick_leg] = G - 2 + (fabsf(fy) > 0.25f ? (fy > 0.0f ? 2 : -2) : 0);
        lift[kick_leg] = 0.0f;
    }
    const float charge = scene_sane(p->charge_ratio, 0.0f, 10.0f);
    // Applied after the kick, so a charge above 0.14 overrides it and pulls the striking leg 2
    // columns behind its hip, or 3 above 0.55. Facing straight up or down still pulls it backward
    // (step taken as 1).
    if (charge > 0.14f && !airborne)
    {
        const int back = kick_leg;
        foot_x[back] = hip_x[back] - (charge > 0.55f ? 3 : 2) * (step_x ? step_x : 1);
        foot_y[back] = G - 2;
    }
    // The front foot is the one on the side of horizontal travel, with a dead zone of 8. The feet
    // split horizontally and vertically (dead zone 12), and two marks are dropped ahead of the
    // front boot.
    if (skid)
    {
        const float vx = scene_sane(p->velocity_x, -1000.0f, 1000.0f);
        const float vy = scene_sane(p->velocity_y, -1000.0f, 1000.0f);
        const int side = vx > 8.0f ? 1 : (vx < -8.0f ? -1 : 0);
        const int front = side >= 0 ? 1 : 0;
        foot_x[front] += 2 * side;
        foot_x[1 - front] -= side;
        const int up = vy > 12.0f ? 1 : (vy < -12.0f ? -1 : 0);
        foot_y[front] += up;
        foot_y[1 - front] -= up;
        const int ahead = side ? side : 1;
        scene_pixel(c, foot_x[front] + 2 * ahead, G, k->mark);
        scene_pixel(c, foot_x[front] + 3 * ahead, G - 1, k->mark);
    }
    // A lean_x of zero counts as a fling to the right.
    const int fling = lean_x >= 0.0f ? 1 : -1;
    if (stumble)
    {
        foot_x[0] += 2 * fling;
        foot_x[1] += 3 * fling;
        foot_y[fling > 0 ? 1 : 0] = G - 1;
    }
    // Airborne feet are tucked up, a row higher for figures taller than 5 rows. A kick raises the
    // right foot 3 more rows and sends it 4 steps along the facing.
    if (airborne)
    {
        const int high = k->H > 5;
        foot_y[0] = G - (high ? 3 : 2);
        foot_y[1] = G - (high ? 2 : 1) - (kick ? 3 : 0);
        if (kick)
        {
            foot_x[1] = hip_x[1] + 4 * step_x;
            foot_y[1] += 4 * step_y;
        }
    }

    // The far leg and arm are drawn before the body, so the body covers them. The left side is far
    // only when facing right or straight and s is non-negative.
    const int far = (k->t >= 0 && s >= 0.0f) ? 0 : 1;
    const int near = 1 - far;
    int knee_x[2], knee_y[2];
    for (int i = 0; i < 2; i++)
    {
        knee_x[i] = (hip_x[i] + foot_x[i]) / 2;
        // Knees sit midway between hip and foot and rise by 0.45 of the lift. The clamps keep each
        // knee below the hips and each foot at least two rows below its knee. For example, with
        // J=100 and foot_y=100, the knee moves to 101 and the foot to 103.
        knee_y[i] = (J + foot_y[i]) / 2 - pitch_trunc(0.45f * lift[i]);
        if (lift[i] > 0.4f)
            knee_x[i] += k->t;
        if (knee_y[i] <= J)
            knee_y[i] = J + 1;
        if (foot_y[i] <= knee_y[i] + 1)
            foot_y[i] = knee_y[i] + 2;
    }

    // 8. arms: shoulder, elbow, hand; 0 left, 1 right
    int hand_x[2], hand_y[2], elbow_x[2], elbow_y[2];
    const int sh_x[2] = {ux - 3, ux + 3};
    // A keeper who is not running holds the arms out by 1 column, or 2 at readiness 26 or more.
    const int out = (p->goalkeeper && !running) ? (p->keeper_readiness >= 26 ? 2 : 1) : 0;
    for (int i = 0; i < 2; i++)
    {
        const int side = i == 0 ? -1 : 1;
        elbow_x[i] = sh_x[i] + side * (1 + out);
        elbow_y[i] = P + 3;
        hand_x[i] = sh_x[i] + side * out;
        hand_y[i] = P + 6;
    }
    if (running)
    {
        // The hands swing vertically against each other by up to trunc(3.1)=3 rows. Horizontally
        // each hand moves opposite to the foot on its side.
        const int swing = pitch_trunc((1.9f * b + 1.2f) * s);
        hand_y[0] -= swing;
        hand_y[1] += swing;
        hand_x[0] -= pitch_trunc(s * dx * 1.5f);
        hand_x[1] += pitch_trunc(s * dx * 1.5f);
        if (b > 0.55f)
        {
            hand_x[0] += step_x;
            hand_x[1] += step_x;
        }
    }
    // The stumbling arms are flung toward the lean, the second arm further out and higher than the
    // first.
    if (stumble)
        for (int i = 0; i < 2; i++)
        {
            elbow_x[i] = ux + fling * (3 + 2 * i);
            elbow_y[i] = P + 1 - i;
            hand_x[i] = ux + fling * (5 + 2 * i);
            hand_y[i] = P - 1 - i;
        }
    if (airborne)
        for (int i = 0; i < 2; i++)
        {
            const int side = i == 0 ? -1 : 1;
            elbow_x[i] = ux + side * 5;
            elbow_y[i] = P;
            hand_x[i] = ux + side * 6;
            hand_y[i] = P - 1;
        }
    // The sleeve shade goes by side: the left arm is full shirt colour and the right arm darker,
    // whichever of them is near.
    const uint8_t sleeve[2] = {k->shirt, k->shirt_d};

    // legs and shorts, the far arm
    draw_limb(c, hip_x[far], J, knee_x[far], knee_y[far], foot_x[far], foot_y[far], k->shorts_d,
              k->skin, k->socks_d);
    draw_limb_plain(c, sh_x[far], P + 1, elbow_x[far], elbow_y[far], hand_x[far], hand_y[far],
                    sleeve[far], k->hand);
    fill_rect(c, hx - 2, J - 2, hx + 1, J + 1, k->shorts);
    fill_rect(c, hx + 2, J - 2, hx + 2, J + 1, k->shorts_d);
    draw_limb(c, hip_x[near], J, knee_x[near], knee_y[near], foot_x[near], foot_y[near], k->shorts,
              k->skin, k->socks);

    // 7. torso
    const int mid = P + 2;
    const int lx = (hx + ux) / 2;
    // The lower torso is drawn only when there are rows between mid and J-3. It is centred between
    // the hips and shoulders, so a lean slants the body.
    if (J - 3 >= mid)
    {
        fill_rect(c, lx - 3, mid, lx + 1, J - 3, k->shirt);
        fill_rect(c, lx + 2, mid, lx + 3, J - 3, k->shirt_d);
    }
    fill_rect(c, ux - 3, P, ux + 1, mid, k->shirt);
    fill_rect(c, ux + 2, P, ux + 3, mid, k->shirt_d);
    fill_rect(c, ux - 2, P, ux + 2, P, k->trim);
    // Only a figure not facing up the screen gets the second trim row. It slides a column with
    // turn_blend beyond ±0.35.
    if (!k->back)
    {
        const float tb = scene_sane(p->turn_blend, -1.0f, 1.0f);
        const int shift = tb > 0.35f ? 1 : (tb < -0.35f ? -1 : 0);
        fill_rect(c, ux - 2 + shift, P + 2, ux + 1 + shift, P + 2, k->trim);
    }

    // the near arm
    draw_limb_plain(c, sh_x[near], P + 1, elbow_x[near], elbow_y[near], hand_x[near], hand_y[near],
                    sleeve[near], k->hand);

    // 9. head
    const int head_x = ux + kc / 3;
    // The chin drops a row once lean_y reaches about 0.91, where 1.1*lean_y truncates to 1.
    const int chin = pitch_trunc(1.1f * lean_y) >= 1 ? P : P - 1;
    fill_rect(c, head_x - 2, chin - 3, head_x + 2, chin, k->skin);
    // From behind, hair covers every head row except the chin. From the front, it stops two rows
    // up, and two dark pixels offset by the facing t go on row chin-1.
    if (k->back)
        fill_rect(c, head_x - 2, chin - 4, head_x + 2, chin - 1, k->hair);
    else
    {
        fill_rect(c, head_x - 2, chin - 4, head_x + 2, chin - 2, k->hair);
        scene_pixel(c, head_x + k->t - 1, chin - 1, 0);
        scene_pixel(c, head_x + k->t + 1, chin - 1, 0);
    }
}

// ---- lying, diving and kneeling poses -----------------------------------------------

// Columns counted from sx toward side d.
#define X(o) (sx + d * (o))

// Here B is mid-height (H/2 above sy). The slide points toward t, or toward the facing sign when t
// is 0.
static void draw_slide(uint8_t* c, int sx, int sy, const FigurePose* p, const FigureLook* k)
{
    const int B = sy - k->H / 2;
    const int d = k->t != 0 ? k->t : (p->facing_x >= 0.0f ? 1 : -1);
    // head at the back, torso, trailing arm
    fill_rect(c, X(-7), B - 6, X(-5), B - 4, k->skin);
    fill_rect(c, X(-7), B - 7, X(-5), B - 7, k->hair);
    draw_limb_plain(c, X(-3), B - 4, X(-4), B - 2, X(-5), B, k->shirt_d, k->hand);
    fill_rect(c, X(-4), B - 5, X(0), B - 1, k->shirt);
    fill_rect(c, X(-4), B - 5, X(0), B - 5, k->trim);
    // shorts, the bent trailing leg, the front leg stretched with its boot
    fill_rect(c, X(1), B - 3, X(2), B - 1, k->shorts);
    draw_line(c, X(2), B - 3, X(4), B - 5, k->shorts_d);
    draw_line(c, X(4), B - 4, X(5), B - 3, k->socks_d);
    scene_pixel(c, X(6), B - 3, 0);
    fill_rect(c, X(3), B - 2, X(9), B - 1, k->socks);
    fill_rect(c, X(10), B - 3, X(11), B - 1, 0);
    const float vx = scene_sane(p->velocity_x, -1000.0f, 1000.0f);
    const float vy = scene_sane(p->velocity_y, -1000.0f, 1000.0f);
    // The spray appears only above a speed of about 69.3 (squared 4800). It flickers as
    // trunc(time*18) changes parity.
    if (vx * vx + vy * vy > 4800.0f)
    {
        const int f = pitch_trunc(p->time * 18.0f) & 1;
        scene_pixel(c, X(12), B - 1 - f, k->mark);
        scene_pixel(c, X(13), B - 2 + f, k->mark);
        if (f)
            scene_pixel(c, X(12), B - 3, k->mark);
    }
}

static void draw_dive(uint8_t* c, int sx, int sy, const FigurePose* p, const FigureLook* k)
{
    const int B = sy - k->H / 2;
    // A dive_side of zero counts as a dive to the right.
    const int d = scene_sane(p->dive_side, -1.0f, 1.0f) >= 0.0f ? 1 : -1;
    switch (p->dive_kind)
    {
    case 2: // high: legs low, the body rising, both arms up toward the side
        fill_rect(c, X(-5), B - 1, X(-4), B, 0);
        draw_line(c, X(-4), B - 2, X(-2), B - 4, k->socks);
        draw_line(c, X(-3), B - 1, X(-1), B - 3, k->socks_d);
        fill_rect(c, X(-2), B - 6, X(0), B - 4, k->shorts);
        fill_rect(c, X(-1), B - 9, X(2), B - 6, k->shirt);
        fill_rect(c, X(0), B - 10, X(3), B - 9, k->trim);
        fill_rect(c, X(3), B - 12, X(5), B - 10, k->skin);
        fill_rect(c, X(3), B - 13, X(5), B - 13, k->hair);
        draw_line(c, X(2), B - 8, X(6), B - 8, k->shirt_d);
        draw_line(c, X(3), B - 10, X(5), B - 12, k->shirt);
        // A glove covers x..x+1, so on the left side it starts one column further out. This
        // mirrors the right side exactly, e.g. columns sx+7..sx+8 become sx-8..sx-7.
        glove(c, d > 0 ? X(7) : X(8), B - 9);
        glove(c, d > 0 ? X(5) : X(6), B - 14);
        break;
    case 1: // low: flat on the ground, one glove ahead
        fill_rect(c, X(-10), B - 1, X(-9), B - 1, 0);
        fill_rect(c, X(-8), B - 2, X(-4), B - 1, k->socks);
        fill_rect(c, X(-3), B - 3, X(-2), B - 1, k->shorts);
        fill_rect(c, X(-1), B - 4, X(4), B - 1, k->shirt);
        fill_rect(c, X(-1), B - 4, X(4), B - 4, k->trim);
        fill_rect(c, X(5), B - 5, X(7), B - 2, k->skin);
        fill_rect(c, X(5), B - 5, X(7), B - 5, k->hair);
        draw_line(c, X(5), B - 1, X(9), B - 1, k->shirt_d);
        glove(c, d > 0 ? X(10) : X(11), B - 3);
        scene_pixel(c, X(-11), B, k->mark);
        scene_pixel(c, X(14), B, k->mark);
        break;
    case 3: // low near
    case 5: // smother: kneeling, arms spread sideways and up
    {
        // Kinds 3 and 5 share one drawing and differ only in the glove row: 8 rows above B for
        // kind 3 and 11 for kind 5.
        const int g = p->dive_kind == 5 ? B - 11 : B - 8;
        fill_rect(c, X(-5), B - 1, X(-4), B, 0);
        fill_rect(c, X(-3), B - 1, X(0), B, k->socks);
        draw_line(c, X(0), B - 2, X(1), B - 4, k->shorts_d);
        // Only the legs go toward the dive side. The kneeling body, head and arms stay centred on
        // sx.
        fill_rect(c, sx - 2, B - 6, sx + 2, B - 4, k->shorts);
        fill_rect(c, sx - 3, B - 12, sx + 3, B - 7, k->shirt);
        fill_rect(c, sx - 2, B - 12, sx + 2, B - 12, k->trim);
        fill_rect(c, sx - 2, B - 16, sx + 2, B - 13, k->skin);
        fill_rect(c, sx - 2, B - 17, sx + 2, B - 15, k->hair);
        draw_line(c, sx - 4, B - 11, sx - 7, g + 1, k->shirt);
        draw_line(c, sx + 4, B - 11, sx + 7, g + 1, k->shirt_d);
        glove(c, sx - 9, g);
        glove(c, sx + 8, g);
        break;
    }
    case 4: // catch jump: upright, both arms straight up
    {
        // The catch jump stands on G = sy - H like the upright poses, but without the hop or
        // squash offsets.
        const int G = sy - k->H;
        draw_limb(c, sx - 2, G - 6, sx - 3, G - 3, sx - 2, G, k->shorts_d, k->skin, k->socks_d);
        draw_limb(c, sx + 2, G - 6, sx + 4, G - 4, sx + 2, G - 1, k->shorts, k->skin, k->socks);
        fill_rect(c, sx - 2, G - 8, sx + 2, G - 5, k->shorts);
        fill_rect(c, sx - 3, G - 13, sx + 3, G - 9, k->shirt);
        fill_rect(c, sx - 2, G - 13, sx + 2, G - 13, k->trim);
        fill_rect(c, sx - 2, G - 17, sx + 2, G - 14, k->skin);
        fill_rect(c, sx - 2, G - 18, sx + 2, G - 16, k->hair);
        draw_line(c, sx - 3, G - 13, sx - 3, G - 18, k->shirt);
        draw_line(c, sx + 3, G - 13, sx + 3, G - 18, k->shirt_d);
        glove(c, sx - 4, G - 21);
        glove(c, sx + 3, G - 21);
        break;
    }
    default: // mid (and any unknown kind): horizontal, arms ahead
        fill_rect(c, X(-10), B - 5, X(-10), B - 4, 0);
        fill_rect(c, X(-9), B - 5, X(-5), B - 4, k->socks);
        fill_rect(c, X(-4), B - 6, X(-2), B - 3, k->shorts);
        fill_rect(c, X(-1), B - 7, X(4), B - 2, k->shirt);
        fill_rect(c, X(-1), B - 7, X(4), B - 7, k->trim);
        fill_rect(c, X(5), B - 8, X(7), B - 5, k->skin);
        fill_rect(c, X(5), B - 8, X(7), B - 8, k->hair);
        draw_line(c, X(4), B - 6, X(8), B - 8, k->shirt_d);
        glove(c, d > 0 ? X(9) : X(10), B - 10);
        break;
    }
}

static void draw_fallen(uint8_t* c, int sx, int sy, const FigurePose* p, const FigureLook* k)
{
    // Unlike the slide and dive, B here is the full-height row sy - H.
    const int B = sy - k->H;
    int d = scene_sane(p->lean_x, -1.0f, 1.0f) >= 0.0f ? 1 : -1;
    // fall_style 2 is drawn propped up. Style 1 lies with the head toward the lean, and every
    // other style flips d and adds one dark pixel on the head.
    if (p->fall_style == 2)
    {
        // propped up on an arm, knees bent, the head bobbing
        const int bob = pitch_trunc(p->time * 6.0f) & 1;
        draw_limb(c, X(1), B - 2, X(4), B - 5, X(6), B, k->shorts, k->skin, k->socks);
        fill_rect(c, sx - 1, B - 3, sx + 1, B - 1, k->shorts);
        fill_rect(c, X(-4), B - 9, X(-1), B - 4, k->shirt);
        fill_rect(c, X(-4), B - 9, X(-1), B - 9, k->trim);
        draw_limb_plain(c, X(-3), B - 8, X(-6), B - 4, X(-7), B, k->shirt_d, k->hand);
        fill_rect(c, X(-5), B - 13 + bob, X(-2), B - 10 + bob, k->skin);
        fill_rect(c, X(-5), B - 14 + bob, X(-2), B - 13 + bob, k->hair);
    }
    else
    {
        // lying flat: forwards with the head toward the lean, backwards away
        if (p->fall_style != 1)
            d = -d;
        fill_rect(c, X(-11), B - 2, X(-11), B - 1, 0);
        fill_rect(c, X(-10), B - 2, X(-5), B - 1, k->socks);
        fill_rect(c, X(-4), B - 3, X(-3), B - 1, k->shorts);
        fill_rect(c, X(-2), B - 4, X(3), B - 1, k->shirt);
        fill_rect(c, X(-2), B - 4, X(3), B - 4, k->trim);
        draw_line(c, X(2), B - 1, X(6), B, k->shirt_d);
        scene_pixel(c, X(7), B, k->hand);
        fill_rect(c, X(4), B - 4, X(6), B - 1, k->skin);
        fill_rect(c, X(4), B - 4, X(6), B - 4, k->hair);
        if (p->fall_style != 1)
            scene_pixel(c, X(5), B - 2, 0);
    }
    const float vx = scene_sane(p->velocity_x, -1000.0f, 1000.0f);
    const float vy = scene_sane(p->velocity_y, -1000.0f, 1000.0f);
    // The scuff marks need a speed above about 42.4 (squared 1800) and flicker as trunc(time*16)
    // changes parity.
    if (vx * vx + vy * vy > 1800.0f)
    {
        const int f = pitch_trunc(p->time * 16.0f) & 1;
        scene_pixel(c, X(-12), B - f, k->mark);
        scene_pixel(c, X(-13), B - 1 + f, k->mark);
    }
}

static void draw_getting_up(uint8_t* c, int sx, int sy, const FigurePose* p, const FigureLook* k)
{
    const float q = scene_sane(p->getup_progress, 0.0f, 1.0f);
    // Progress below 0.36 draws hands and knees, below 0.72 one knee, and from 0.72 the upright
    // idle. That idle stands one row low until 0.86.
    if (q >= 0.72f)
    {
        // A copy with run, kick and charge cleared makes draw_upright show a still stance, without
        // changing the caller's pose.
        FigurePose stand = *p;
        stand.run_blend = 0.0f;
        stand.kicking = 0;
        stand.charge_ratio = 0.0f;
        draw_upright(c, sx, sy, &stand, k, ANIM_IDLE, q < 0.86f ? 1 : 0);
        return;
    }
    const int B = sy - k->H;
    int d = k->t;
    if (d == 0)
        d = scene_sane(p->lean_x, -1.0f, 1.0f) >= 0.0f ? 1 : -1;
    if (q < 0.36f)
    {
        // on hands and knees
        fill_rect(c, X(-7), B - 1, X(-7), B, 0);
        fill_rect(c, X(-6), B - 1, X(-3), B, k->socks);
        draw_line(c, X(-3), B - 2, X(-2), B - 3, k->shorts_d);
        fill_rect(c, X(-3), B - 5, X(-2), B - 3, k->shorts);
        fill_rect(c, X(-1), B - 7, X(2), B - 3, k->shirt);
        fill_rect(c, X(-1), B - 7, X(2), B - 7, k->trim);
        draw_limb_plain(c, X(2), B - 5, X(3), B - 2, X(4), B, k->shirt_d, k->hand);
        draw_limb_plain(c, X(1), B - 5, X(2), B - 2, X(3), B, k->shirt, k->hand);
        fill_rect(c, X(3), B - 9, X(6), B - 6, k->skin);
        fill_rect(c, X(3), B - 10, X(6), B - 9, k->hair);
    }
    else
    {
        // on one knee, the other foot planted ahead, a hand on the front knee
        fill_rect(c, X(-5), B, X(-4), B, 0);
        draw_line(c, X(-1), B - 6, X(-2), B - 1, k->shorts_d);
        draw_line(c, X(-2), B, X(-4), B, k->socks_d);
        draw_limb(c, X(1), B - 6, X(4), B - 6, X(4), B, k->shorts, k->skin, k->socks);
        fill_rect(c, sx - 2, B - 7, sx + 2, B - 5, k->shorts);
        fill_rect(c, sx - 3, B - 11, sx + 3, B - 7, k->shirt);
        fill_rect(c, sx - 2, B - 11, sx + 2, B - 11, k->trim);
        draw_limb_plain(c, X(3), B - 10, X(4), B - 8, X(4), B - 7, k->shirt_d, k->hand);
        fill_rect(c, sx - 2, B - 15, sx + 2, B - 12, k->skin);
        fill_rect(c, sx - 2, B - 16, sx + 2, B - 14, k->hair);
    }
}

#undef X

// ---- the figure -----------------------------------------------------------------------

void draw_footballer(uint8_t* canvas, int32_t sx, int32_t sy, const FigurePose* p)
{
    if (!canvas || !p)
        return;
    // Figures whose anchor is more than 26 columns outside the 320-wide canvas, 32 rows above it
    // or 24 rows below it are skipped.
    if (sx < -26 || sx > 346 || sy < -32 || sy > 264)
        return;
    // This must run before g_darker_colour is read below and before draw_upright reads the sine
    // tables.
    init_canvas_tables();

    FigureLook k;
    k.shirt = p->shirt;
    k.shirt_d = g_darker_colour[p->shirt];
    k.trim = p->trim;
    k.shorts = p->shorts;
    k.shorts_d = g_darker_colour[p->shorts];
    k.socks = p->socks;
    k.socks_d = g_darker_colour[p->socks];
    k.skin = p->skin;
    k.hair = p->hair;
    k.hand = p->goalkeeper ? 255 : p->skin;
    k.mark = figure_mark_colour(p->weather);
    const float fx = scene_sane(p->facing_x, -1.0f, 1.0f),
                fy = scene_sane(p->facing_y, -1.0f, 1.0f);
    k.t = fx > 0.22f ? 1 : (fx < -0.22f ? -1 : 0);
    k.back = fy < -0.32f;
    // H is height scaled by 0.6708 and rounded, e.g. height 30 gives trunc(20.624)=20 rows.
    k.H = pitch_trunc(scene_sane(p->height, -100.0f, 1000.0f) * 0.6708f + 0.5f);
    float scale = scene_sane(p->height_scale, 0.0f, 10.0f);
    // A scale at or below 0.5 becomes 1, so Y ends up -1 only for scales above 0.5 and at most
    // 0.94.
    if (scale <= 0.5f)
        scale = 1.0f;
    k.Y = scale > 1.04f ? 1 : (scale >= 0.1f && scale <= 0.94f ? -1 : 0);

    int pose = p->pose;
    if (pose > ANIM_GETTING_UP)
        pose = ANIM_IDLE; // an unknown pose from a damaged reel stands still

    // Lying poses get radius 8 and getting up 7 and then 6. Upright figures shrink with height,
    // floored at 3: H=9 gives 4 and H=20 gives 3.
    int r;
    if (pose == ANIM_SLIDE || pose == ANIM_KEEPER_DIVE || pose == ANIM_FALLEN)
        r = 8;
    else if (pose == ANIM_GETTING_UP)
        r = scene_sane(p->getup_progress, 0.0f, 1.0f) < 0.5f ? 7 : 6;
    else
    {
        r = 5 - k.H / 9;
        if (r < 3)
            r = 3;
    }
    // The shadow is drawn before the figure so the body covers it.
    shadow(canvas, sx, sy, k.H, r);

    // Idle, run, skid, kick, airborne, stumble and the idle fallback all take the default upright
    // path.
    switch (pose)
    {
    case ANIM_SLIDE:
        draw_slide(canvas, sx, sy, p, &k);
        break;
    case ANIM_KEEPER_DIVE:
        draw_dive(canvas, sx, sy, p, &k);
        break;
    case ANIM_FALLEN:
        draw_fallen(canvas, sx, sy, p, &k);
        break;
    case ANIM_GETTING_UP:
        draw_getting_up(canvas, sx, sy, p, &k);
        break;
    default:
        draw_upright(canvas, sx, sy, p, &k, pose, 0);
        break;
    }
}
