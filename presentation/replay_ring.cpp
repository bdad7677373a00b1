// replay_ring.cpp -- the ring of recorded match frames, incident replays and
// the clips cut from them.
#include "presentation/replay_ring.h"

#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "presentation/highlight_clips.h"

// The ring's slots are shared storage written at the match's write_index. The serial counts
// incident replays started by start_incident_replay.
ReplayRing g_replay_ring;
uint32_t g_replay_serial;

// Clamp first, then truncate toward zero; NaN lands on the low end.
static int32_t quantise(float v, float lo, float hi)
{
    // Written as a negated test so that NaN also lands on lo. For example, 130 in -120..120 gives
    // 120 and -3.7 gives -3.
    if (!(v >= lo))
        v = lo;
    if (v > hi)
        v = hi;
    return (int32_t)v;
}

static void sample_player(PlayerSample* s, const PlayerState* p)
{
    s->x = p->x;
    s->y = p->y;
    s->facing_x = p->facing_x;
    s->facing_y = p->facing_y;
    s->stride = p->stride;

    uint8_t flags = 0;
    // Bit 0x01 is set when the squared speed exceeds 22, a speed above about 4.69. The remaining
    // flags fill bits 0x02 to 0x20, and the top two bits take the low two bits of fell_forward.
    if (p->vx * p->vx + p->vy * p->vy > 22.0f)
        flags |= 0x01;
    if (p->slide_timer > 0.0f)
        flags |= 0x02;
    if (p->dive_timer > 0.0f)
        flags |= 0x04;
    if (p->kick_timer > 0.0f)
        flags |= 0x08;
    if (p->off_pitch)
        flags |= 0x10;
    if (p->dive_side >= 0.0f)
        flags |= 0x20;
    flags |= (uint8_t)((p->fell_forward & 3) << 6);
    s->flags = flags;
    s->anim = p->anim;
    // Height is stored in half units, rounded: z 10.3 gives 21.1, stored as 21. Any z above 59.75
    // stores 120.
    s->height = (uint8_t)quantise(p->z * 2.0f + 0.5f, 0.0f, 120.0f);
    // Leans are kept in hundredths, so 0.5 stores 50, and values beyond plus or minus 1.2 are held
    // at the limit. The speeds below are halved: 30 stores 15.
    s->lean_x = (int8_t)quantise(p->lean_x * 100.0f, -120.0f, 120.0f);
    s->lean_y = (int8_t)quantise(p->lean_y * 100.0f, -120.0f, 120.0f);
    s->forward_speed = (int8_t)quantise(p->forward_speed * 0.5f, -120.0f, 120.0f);
    s->side_speed = (int8_t)quantise(p->side_speed * 0.5f, -120.0f, 120.0f);
    s->run_blend = (uint8_t)quantise(p->run_blend * 255.0f, 0.0f, 255.0f);
    float recovery;
    // Only a getting-up player with a duration above 0.01 divides by it. As an example, timer 0.3
    // of 1.2 gives 0.75, then 191.25, stored as 191. Every other player stores landing_squash
    // instead.
    if (p->anim == ANIM_GETTING_UP && p->getup_duration > 0.01f)
    {
        recovery = 1.0f - p->getup_timer / p->getup_duration;
        if (!(recovery >= 0.0f))
            recovery = 0.0f;
        if (recovery > 1.0f)
            recovery = 1.0f;
        recovery *= 255.0f;
    }
    else
    {
        recovery = p->landing_squash * 255.0f;
    }
    s->recovery = (uint8_t)quantise(recovery, 0.0f, 255.0f);
    s->dive_kind = p->dive_kind;
    // Zeroed so a slot last used by the clip player carries nothing old into a reel.
    s->unused[0] = 0;
    s->unused[1] = 0;
}

void record_replay_frame(MatchRecord* match)
{
    if (!match)
        return;
    ReplayState* r = &match->replay;
    int32_t w = r->write_index;
    // An index that is out of range restarts the ring at slot 0 rather than writing outside it.
    if (w < 0 || w >= REPLAY_RING_FRAMES)
        w = 0;
    ReplayFrame* f = &g_replay_ring[w];
    f->ball_x = match->ball.x;
    f->ball_y = match->ball.y;
    f->ball_z = match->ball.z;
    f->ball_roll = match->ball.roll;
    f->camera_x = match->camera_x;
    f->camera_y = match->camera_y;
    f->referee_x = match->officials.ref_x;
    f->referee_y = match->officials.ref_y;
    f->referee_facing_x = match->officials.ref_facing_x;
    f->referee_facing_y = match->officials.ref_facing_y;
    f->net_flash[0] = match->net_flash[0];
    f->net_flash[1] = match->net_flash[1];
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            sample_player(&f->players[t][s], &match->teams[t].players[s]);

    r->write_index = (w + 1) % REPLAY_RING_FRAMES;
    // held saturates at the ring size, while recorded counts every frame ever written. The
    // unsigned step wraps recorded instead of overflowing a signed value.
    if (r->held < REPLAY_RING_FRAMES)
        r->held += 1;
    r->recorded = (int32_t)((uint32_t)r->recorded + 1u);
}

// The window's last frame is the newest. With d frames recorded since the pass, the pass frame
// sits at length - 1 - d.
void offside_replay_window(MatchRecord* match, int32_t pass_count, int32_t max_frames,
                           int32_t* out_length, int32_t* out_key)
{
    int32_t length = 0, key = 0;
    if (match)
    {
        const ReplayState* r = &match->replay;
        int32_t c = r->held < max_frames ? r->held : max_frames;
        if (c < 0)
            c = 0;
        bool done = false;
        uint32_t recorded = (uint32_t)r->recorded;
        uint32_t pass = (uint32_t)pass_count;
        // A pass count of 0, or one ahead of recorded, cannot be located, so the fallback window
        // is used.
        if (pass != 0 && recorded >= pass)
        {
            uint32_t d = recorded - pass;
            // The pass must lie inside the held frames with two to spare. For example, held 100
            // and max 96 give c 96; recorded 500 and pass 470 give d 30, length max(50, 48) = 50,
            // and key 50 - 30 - 1 = 19.
            if (c >= 2 && d < (uint32_t)(c - 2))
            {
                int32_t di = (int32_t)d;
                int32_t want = di + 20 > 48 ? di + 20 : 48;
                length = want < c ? want : c;
                key = length - di - 1;
                if (key < 2)
                    key = 2;
                if (key > length - 3)
                    key = length - 3;
                done = true;
            }
        }
        if (!done)
        {
            // The fallback is at most 68 frames, keyed 18 from the end (c 68 gives key 50) or at
            // the middle when 20 or fewer.
            length = c < 68 ? c : 68;
            key = length <= 20 ? length / 2 : length - 18;
        }
    }
    if (out_length)
        *out_length = length;
    if (out_key)
        *out_key = key;
}

static int32_t incident_frames(const MatchRecord* match, int32_t cap)
{
    return match->replay.held < cap ? match->replay.held : cap;
}

void start_incident_replay(MatchRecord* match)
{
    if (!match)
        return;
    int32_t n = incident_frames(match, 68);
    // With fewer than 10 held frames, nothing changes and the phase stays as it was.
    if (n < 10)
        return;
    const StoppageCall* call = &match->stoppage;
    int32_t kind = call->replay_class;
    int32_t length, key;
    if (kind == HIGHLIGHT_OFF)
    {
        offside_replay_window(match, match->offside_replay_count, 96, &length, &key);
    }
    else
    {
        length = n;
        // Non-offside incidents are keyed 12 frames before the newest: n 68 gives 56, and n 12
        // gives 6.
        key = n <= 16 ? n / 2 : n - 12;
    }

    ReplayState* r = &match->replay;
    r->window_length = length;
    r->playhead = 0.0f;
    r->kind = kind;
    r->freeze = 0.0f;
    r->key_paused = 0;
    r->speed = 0.85f;
    r->focus_x = call->ref_target_x;
    r->focus_y = call->ref_target_y;
    r->line_def_y = match->offside_replay_line;
    r->line_att_y = match->offside_replay_attacker;
    // C's % can be negative, so the ring size is added and the remainder taken again. For example,
    // write_index 5 and length 68 give slot N - 63 when the ring holds N frames with N above 63.
    r->window_start =
        ((r->write_index - length) % REPLAY_RING_FRAMES + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
    r->key_frame = key;

    const char* title;
    const char* caption;
    switch (kind)
    {
    case HIGHLIGHT_OFF:
        title = "OFFSIDE REPLAY";
        caption = "PASS RELEASE - VIRTUAL OFFSIDE LINE";
        break;
    case HIGHLIGHT_PEN:
        title = "PENALTY INCIDENT";
        caption = call->detail[0] ? call->detail : "FOUL INSIDE PENALTY BOX";
        break;
    case HIGHLIGHT_CARD:
        title = call->card == 2 ? "RED CARD REPLAY" : "YELLOW CARD REPLAY";
        caption = call->detail[0] ? call->detail : "DISCIPLINARY CHALLENGE";
        break;
    default:
        title = "FOUL REPLAY";
        caption = call->detail[0] ? call->detail : "DANGEROUS FREE KICK";
        break;
    }
    // Both strings are bounded by snprintf to their own buffers, so a long detail is cut rather
    // than overrun.
    snprintf(r->title, sizeof(r->title), "%.*s", (int)sizeof(r->title) - 1, title);
    snprintf(r->caption, sizeof(r->caption), "%.*s", (int)sizeof(call->detail), caption);
    // Only after the window and texts are set does the match enter the replay phase.
    match->phase = PHASE_REPLAY;
    g_replay_serial++;
}

void save_incident_highlight(MatchRecord* match)
{
    if (!match)
        return;
    int32_t n = incident_frames(match, 68);
    const StoppageCall* call = &match->stoppage;
    // A replay_class of zero or below marks an incident that has no highlight.
    if (n < 10 || call->replay_class <= 0)
        return;
    int32_t kind = call->replay_class;
    int32_t length, key;
    char title[40];
    char caption[48];
    if (kind == HIGHLIGHT_OFF)
    {
        // The offside clip uses the same window rule as the live replay, but with a cap of 76
        // frames instead of 96.
        offside_replay_window(match, match->offside_replay_count, 76, &length, &key);
        snprintf(title, sizeof(title), "OFFSIDE CHECK");
        snprintf(caption, sizeof(caption), "PASS RELEASE - VIRTUAL OFFSIDE LINE");
    }
    else
    {
        length = n;
        key = n <= 16 ? n / 2 : n - 12;
        const char* t;
        const char* fallback;
        if (kind == HIGHLIGHT_PEN)
        {
            t = "PENALTY INCIDENT";
            fallback = "FOUL INSIDE PENALTY BOX";
        }
        else if (kind == HIGHLIGHT_CARD)
        {
            t = call->card == 2 ? "RED CARD" : "YELLOW CARD";
            fallback = "DISCIPLINARY CHALLENGE";
        }
        else
        {
            t = "DANGEROUS FOUL";
            fallback = "DANGEROUS FREE KICK";
        }
        snprintf(title, sizeof(title), "%s", t);
        snprintf(caption, sizeof(caption), "%.*s", (int)sizeof(call->detail),
                 call->detail[0] ? call->detail : fallback);
    }
    // capture_highlight receives the same focus point and offside lines that the live replay
    // stores in its state.
    capture_highlight(match, kind, length, key, call->ref_target_x, call->ref_target_y,
                      match->offside_replay_line, match->offside_replay_attacker, title, caption);
}

void save_penalty_highlight(MatchRecord* match, int32_t team, int32_t scored, int32_t shootout)
{
    // team must be 0 or 1, since 1 - team picks the other side.
    if (!match || (team != 0 && team != 1))
        return;
    int32_t n = incident_frames(match, 56);
    // This needs at least 8 frames and keeps at most 56.
    if (n < 8)
        return;
    const TeamState* kicker = &match->teams[team];
    const TeamState* other = &match->teams[1 - team];
    const TeamState* home = &match->teams[0];
    const TeamState* away = &match->teams[1];
    char title[40];
    char caption[48];
    if (scored)
    {
        if (shootout)
        {
            snprintf(title, sizeof(title), "SHOOTOUT GOAL! (%.3s)", kicker->code);
            snprintf(caption, sizeof(caption), "PENS %.3s %d - %d %.3s", home->code,
                     home->shootout_goals, away->shootout_goals, away->code);
        }
        else
        {
            snprintf(title, sizeof(title), "PENALTY GOAL! (%.3s)", kicker->code);
            snprintf(caption, sizeof(caption), "%.3s %d - %d %.3s", home->code, home->goals,
                     away->goals, away->code);
        }
    }
    else
    {
        snprintf(title, sizeof(title), shootout ? "SHOOTOUT SAVE! (%.3s)" : "PENALTY SAVED! (%.3s)",
                 other->code);
        // The keeper is taken as the other side's players[0]. The name is cut to 18 characters and
        // each team code to 3.
        snprintf(caption, sizeof(caption), "GK %.18s DENIES %.3s", other->players[0].name,
                 kicker->code);
    }
    // Keyed 6 frames before the newest, so n 56 gives 50. A scored kick is filed as a goal, and a
    // missed one as a penalty centred on the ball.
    int32_t key = n <= 8 ? n / 2 : n - 6;
    capture_highlight(match, scored ? HIGHLIGHT_GOAL : HIGHLIGHT_PEN, n, key, match->ball.x,
                      match->ball.y, 0.0f, 0.0f, title, caption);
}
