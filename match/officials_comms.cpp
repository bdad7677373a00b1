// officials_comms.cpp -- the officials' headset lines and the VAR review.
//
// When an incident is raised the assistant, the fourth official and the VAR
// each give their reading of it, sometimes disagreeing (a split call); the
// lines stay until the incident is decided. Between incidents they chat about
// the state of play and prompt the user when a dead ball waits too long.
#include "match/officials_comms.h"

#include <stdarg.h>
#include <stdio.h>

#include "match/officials.h"
#include "match/referee_mode.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "platform/clamp.h"

// Formats into a fixed buffer with vsnprintf, which cuts long text at cap - 1 characters and still
// ends it with a terminator. The format attribute lets the compiler check each call's arguments
// against its format string.
__attribute__((format(printf, 3, 4))) static void line(char* dst, int32_t cap, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsnprintf(dst, (size_t)cap, fmt, args);
    va_end(args);
}

// These macros need a local MatchRecord* named m in scope. sizeof of the member supplies the
// capacity, so they rely on each line being an array member of the record.
#define SET_A(...) line(m->assistant_line, sizeof(m->assistant_line), __VA_ARGS__)
#define SET_F(...) line(m->fourth_line, sizeof(m->fourth_line), __VA_ARGS__)
#define SET_V(...) line(m->var_line, sizeof(m->var_line), __VA_ARGS__)

// Any team value other than 0 or 1, such as an incident with no offender, prints the fallback text
// instead of indexing teams out of range.
static const char* team_code(const MatchRecord* m, int32_t team, const char* fallback)
{
    return team == 0 || team == 1 ? m->teams[team].code : fallback;
}

// Counts every kind whose value lies between the careless and serious foul kinds, inclusive, as a
// foul. Adding a kind inside that range would silently make it a foul.
static bool is_foul_kind(int32_t k)
{
    return k >= INCIDENT_CARELESS_FOUL && k <= INCIDENT_SERIOUS_FOUL;
}

// One draw of the AI noise table at (hash XOR index).
static float noise_at(uint32_t hash, uint32_t index)
{
    // The XOR result is masked to 0..255, so only its low eight bits choose the table entry, and
    // the entry is scaled down by 256.
    return (float)g_ai_noise[(hash ^ index) & 255u] / 256.0f;
}

// n is the assistant's number (1 or 2), r1 picks which side of a split each official takes, and
// the goal_check_buildup kind picks the script. Offside, tight-onside and foul buildups keep
// var_advised set; only a clean goal clears it.
static void compose_goal(MatchRecord* m, int32_t n, float r1, int32_t split)
{
    const Incident* inc = &m->incident;
    const char* att = team_code(m, inc->offender_team, "ATT");
    int32_t b = m->goal_check_buildup;
    m->var_advised = 1;
    if (b == INCIDENT_OFFSIDE)
    {
        if (!split)
        {
            SET_A("AR%d: FLAG UP! OFFSIDE GOAL!", n);
            SET_F("4TH: HOLD WHISTLE - CHECK VAR!");
        }
        else if (r1 < 0.5f)
        {
            SET_A("AR%d: FLAG UP! OFFSIDE %s!", n, att);
            SET_F("4TH: LOOKED LEVEL - CHECK [V]!");
        }
        else
        {
            SET_A("AR%d: KEPT DOWN - GOOD GOAL?", n);
            SET_F("4TH: NO! %s OFFSIDE IN BUILDUP!", att);
        }
        SET_V("VAR: POSSIBLE OFFSIDE GOAL [V]");
    }
    else if (b == INCIDENT_TIGHT_ONSIDE)
    {
        if (split)
        {
            SET_A("AR%d: TIGHT LINE! FLAG UP!", n);
            SET_F("4TH: LOOKED ONSIDE - GOOD GOAL!");
            SET_V("VAR: RAZOR-THIN GOAL LINE [V]");
        }
        else
        {
            SET_A("AR%d: VERY TIGHT - CHECK LINE", n);
            SET_F("4TH: LOOKED LEVEL - CHECK [V]");
            SET_V("VAR: RAZOR-THIN GOAL LINE [V]");
        }
    }
    else if (is_foul_kind(b))
    {
        if (split)
        {
            SET_A("AR%d: FOUL BY %s IN BUILDUP!", n, att);
            SET_F("4TH: SOFT CONTACT - GOOD GOAL?");
        }
        else
        {
            SET_A("AR%d: ATTACKING FOUL IN BUILDUP!", n);
            SET_F("4TH: CHECK FOUL BEFORE GOAL [V]");
        }
        SET_V("VAR: BUILDUP FOUL CHECK [V]");
    }
    else
    {
        // A clean goal shows no disagreement (the heat of a drawn split stays).
        m->incident.split_call = 0;
        // The caller has already set split_call and added heat for a split draw. Clearing both
        // split copies here hides the disagreement, but that heat is not given back.
        m->split_call_copy = 0;
        m->var_advised = 0;
        SET_A("AR%d: CLEAN GOAL %s - GOOD!", n, att);
        SET_F("4TH: BALL IN NET - BLOW [SPC]!");
        SET_V("VAR: GOAL CHECK COMPLETE - OK");
    }
}

// The team that defends the goal line of a goal-line incident.
static int32_t line_defender(const MatchRecord* m)
{
    // A line_end of 1 is the top line and any other value the bottom. For example, line_end 1
    // gives dir 1, and if team 0 attacks with dir 1 then team 0 defends that line.
    bool top = m->incident.line_end == 1;
    int32_t dir = top ? 1 : -1; // the side attacking away from that line
    return m->teams[0].attack_dir == dir ? 0 : 1;
}

// v0 is the victim team and other_v0 its opponent, falling back to 0 when the victim is not 0 or
// 1. In a split, r1 picks the team the assistant names, and the fourth official names the other
// one.
static void compose_line_call(MatchRecord* m, int32_t n, float r1, float r3, int32_t split)
{
    Incident* inc = &m->incident;
    int32_t v0 = inc->victim_team;
    int32_t other_v0 = v0 == 0 || v0 == 1 ? 1 - v0 : 0;
    if (inc->kind == INCIDENT_THROW_IN)
    {
        if (split)
        {
            int32_t X = r1 < 0.5f ? v0 : other_v0;
            // Overwriting assistant_call makes the flag update below, and anything that later
            // reads the call, follow the split reading instead of the one the incident was raised
            // with.
            inc->assistant_call = X;
            SET_A("AR%d: THROW TO %s!", n, team_code(m, X, "HOME"));
            SET_F("4TH: NO! THROW TO %s!", team_code(m, X == 0 || X == 1 ? 1 - X : 0, "HOME"));
            SET_V("VAR: NON-VAR - YOUR CALL!");
        }
        else
        {
            SET_A("AR%d: THROW TO %s", n, team_code(m, inc->assistant_call, "HOME"));
            // Without a split, the fourth official names the victim's opponent as last touch when
            // r3 < 0.84, and the victim otherwise.
            SET_F("4TH: LAST TOUCH %s", team_code(m, r3 < 0.84f ? other_v0 : v0, "HOME"));
            SET_V("VAR: NON-VAR (THROW-IN)");
        }
    }
    else
    {
        int32_t D = line_defender(m);
        if (split)
        {
            int32_t X = r1 < 0.5f ? v0 : other_v0;
            int32_t Y = X == 0 || X == 1 ? 1 - X : 0;
            inc->assistant_call = X;
            // A restart awarded to the team defending that line is a goal kick; a restart awarded
            // to the attackers is a corner.
            SET_A("AR%d: %s (%s)!", n, X == D ? "GOAL KICK" : "CORNER", team_code(m, X, "HOME"));
            SET_F("4TH: DEFLECTED! %s %s!", Y == D ? "GOAL KICK" : "CORNER",
                  team_code(m, Y, "HOME"));
            SET_V("VAR: NON-VAR - YOUR CALL!");
        }
        else
        {
            int32_t c = inc->assistant_call;
            SET_A("AR%d: %s (%s)", n, c == D ? "GOAL KICK" : "CORNER", team_code(m, c, "HOME"));
            SET_F("4TH: CHECK DEFLECTION");
            SET_V("VAR: NON-VAR (ENDLINE)");
        }
    }
    // The flag is only retargeted while its timer is running and the called team is valid. For
    // throw-ins, FLAG_THROW_HOME + X gives THROW_HOME for team 0 and THROW_AWAY for team 1.
    if (split)
    {
        // The flag shows what the assistant now says.
        int32_t a = inc->assistant == 1 ? 1 : 0;
        int32_t X = inc->assistant_call;
        if (m->officials.flag_timers[a] > 0.0f && (X == 0 || X == 1))
            m->officials.flag_signals[a] =
                inc->kind == INCIDENT_THROW_IN
                    ? FLAG_THROW_HOME + X
                    : (X == line_defender(m) ? FLAG_GOAL_KICK : FLAG_CORNER);
    }
}

// Handles both offside and tight-onside incidents. Without a split, the assistant flags correctly
// when r1 is below the assistant's reliability, and r4 or r3 picks the wording of the VAR or
// fourth-official line. Both kinds advise VAR.
static void compose_offside(MatchRecord* m, int32_t n, float r1, float r3, float r4, int32_t split)
{
    const Incident* inc = &m->incident;
    const char* off = team_code(m, inc->offender_team, "HOME");
    float rel = m->officials.assistant_reliability;
    m->var_advised = 1;
    if (inc->kind == INCIDENT_OFFSIDE)
    {
        if (!split)
        {
            if (r1 < rel)
                SET_A("AR%d: FLAG UP! OFFSIDE %s", n, off);
            else
                SET_A("AR%d: TIGHT - LOOKED LEVEL", n);
            SET_F("4TH: CLOSE CALL - CHECK AR/VAR");
            if (r4 < 0.72f)
                SET_V("VAR: POSSIBLE OFFSIDE - CHECK [V]");
            else
                SET_V("VAR: VERY TIGHT - CHECK LINE [V]");
            return;
        }
        if (r1 < 0.5f)
        {
            SET_A("AR%d: FLAG UP! OFFSIDE %s!", n, off);
            SET_F("4TH: DISAGREE - LOOKED LEVEL!");
        }
        else
        {
            SET_A("AR%d: KEPT DOWN - LOOKED LEVEL", n);
            SET_F("4TH: NO! %s WAS HALF YARD OFF!", off);
        }
        SET_V("VAR: TIGHT LINE - CHECK CAM [V]");
        return;
    }
    if (!split)
    {
        SET_A("AR%d: FLAG UP! LOOKED OFF?", n);
        if (r3 < 0.8f)
            SET_F("4TH: LOOKED ONSIDE TO ME!");
        else
            SET_F("4TH: VERY TIGHT LINE!");
        SET_V("VAR: BORDERLINE LINE - CHECK [V]");
        return;
    }
    if (r1 < 0.5f)
    {
        SET_A("AR%d: LEVEL! PLAY ON!", n);
        SET_F("4TH: LOOKED OFF TO ME - CHECK!");
    }
    else
    {
        SET_A("AR%d: FLAG UP! OFFSIDE %s!", n, off);
        SET_F("4TH: NO! DEFENDER PLAYED HIM ON!");
    }
    SET_V("VAR: RAZOR-THIN - CHECK CAM [V]");
}

// B follows the incident's VAR eligibility. Clean tackles, careless fouls and reckless fouls
// advise VAR only when eligible, while serious fouls and dives always do. a_right and first both
// come from r1, so the two readings are linked.
static void compose_challenge(MatchRecord* m, float r1, float r3, int32_t split)
{
    const Incident* inc = &m->incident;
    const char* off = team_code(m, inc->offender_team, "HOME");
    float rel = m->officials.assistant_reliability;
    bool B = inc->var_eligible != 0;
    bool a_right = r1 < rel;
    bool first = r1 < 0.5f; // the split's first reading
    switch (inc->kind)
    {
    case INCIDENT_CLEAN_TACKLE:
        if (!split)
        {
            // The assistant gets it right when r1 is below reliability; r3 below 0.84 gives the
            // fourth official the clean-tackle reading.
            SET_A(a_right ? "AR: GOT THE BALL FIRST!" : "AR: HARD CHALLENGE!");
            SET_F(r3 < 0.84f ? "4TH: CLEAN TACKLE - PLAY ON" : "4TH: RECKLESS FOLLOW-THROUGH?");
            SET_V(B ? "VAR: CHECK BOX TACKLE [V]" : "VAR: NON-VAR MIDFIELD TACKLE");
            m->var_advised = B;
            return;
        }
        if (first)
        {
            SET_A("AR: GOT THE BALL! PLAY ON!");
            SET_F("4TH: DISAGREE! RECKLESS BY %s!", off);
        }
        else
        {
            SET_A("AR: TOOK THE MAN! FOUL %s!", off);
            SET_F("4TH: NO! CLEAN BALL - PLAY ON!");
        }
        SET_V(B ? "VAR: SPLIT VIEW IN BOX - CHECK [V]" : "VAR: OUTSIDE PROTOCOL - YOUR CALL");
        m->var_advised = B;
        return;
    case INCIDENT_CARELESS_FOUL:
        if (!split)
        {
            if (a_right)
                SET_A("AR: FOUL BY %s", off);
            else
                SET_A("AR: SHOULDER TO SHOULDER");
            SET_F(r3 < 0.84f ? "4TH: CARELESS FOUL - NO CARD" : "4TH: LATE - MAYBE YELLOW");
            SET_V(B ? "VAR: BOX CONTACT - REVIEW [V]" : "VAR: NON-VAR (MINOR FOUL)");
            m->var_advised = B;
            return;
        }
        if (first)
        {
            SET_A("AR: LATE TRIP BY %s - FOUL!", off);
            SET_F("4TH: SHOULDER BARGE - PLAY ON!");
        }
        else
        {
            SET_A("AR: FAIR CHALLENGE - PLAY ON!");
            SET_F("4TH: NO! FOUL BY %s (NO CARD)!", off);
        }
        SET_V(B ? "VAR: SPLIT BOX CALL - CHECK [V]" : "VAR: OUTSIDE PROTOCOL - YOUR CALL");
        m->var_advised = B;
        return;
    case INCIDENT_RECKLESS_FOUL:
        if (!split)
        {
            if (a_right)
                SET_A("AR: LATE FOUL BY %s!", off);
            else
                SET_A("AR: FOUL BY %s", off);
            SET_F(r3 < 0.82f ? "4TH: RECKLESS - YELLOW CARD!" : "4TH: FOUL - WARNING OR YEL");
            SET_V(B ? "VAR: CHECK BOX FOUL [V]" : "VAR: NON-VAR (NON-RED FOUL)");
            m->var_advised = B;
            return;
        }
        if (first)
        {
            SET_A("AR: RECKLESS %s - YELLOW CARD!", off);
            // In a reckless split, r3 also sets how far the second voice goes: below 0.5 it plays
            // the card down, otherwise it talks it up to red.
            SET_F(r3 < 0.5f ? "4TH: FOUL ONLY - NO CARD!" : "4TH: VERY LATE - POSSIBLE RED?");
        }
        else
        {
            if (r3 < 0.5f)
                SET_A("AR: JUST A WARNING - NO CARD");
            else
                SET_A("AR: NASTY! STRAIGHT RED %s!", off);
            SET_F("4TH: DISAGREE - YELLOW CARD %s!", off);
        }
        SET_V(B ? "VAR: SPLIT PEN/CARD - CHECK [V]" : "VAR: SUBJECTIVE CARD - YOUR CALL");
        m->var_advised = B;
        return;
    case INCIDENT_SERIOUS_FOUL:
        m->var_advised = 1;
        if (!split)
        {
            SET_A("AR: NASTY FOUL BY %s!", off);
            SET_F(r3 < 0.84f ? "4TH: SERIOUS FOUL - RED!" : "4TH: VERY LATE - ORANGE/RED!");
            SET_V("VAR: SEVERITY REVIEW ADVISED [V]");
            return;
        }
        if (first)
        {
            SET_A("AR: DANGEROUS! RED CARD %s!", off);
            SET_F("4TH: HARSH RED - YELLOW ONLY!");
        }
        else
        {
            SET_A("AR: LATE - YELLOW FOR %s", off);
            SET_F("4TH: STUDS UP! STRAIGHT RED %s!", off);
        }
        SET_V("VAR: ORANGE/RED - CHECK CAM [V]");
        return;
    case INCIDENT_DIVE:
        m->var_advised = 1;
        if (!split)
        {
            SET_A(a_right ? "AR: NO CONTACT! DIVE?" : "AR: WENT DOWN IN BOX!");
            if (r3 < 0.85f)
                SET_F("4TH: SIMULATION? CHECK %s", off);
            else
                SET_F("4TH: CHECK BOX CONTACT");
            SET_V("VAR: BOX INCIDENT - REVIEW [V]");
            return;
        }
        if (first)
        {
            SET_A("AR: NO CONTACT! SIMULATION %s!", off);
            SET_F("4TH: LOOKED LIKE ANKLE CLIP - PEN!");
        }
        else
        {
            SET_A("AR: TRIPPED IN BOX! PENALTY!");
            SET_F("4TH: NO TOUCH! DIVE BY %s!", off);
        }
        SET_V("VAR: SPLIT BOX CALL - CHECK [V]");
        return;
    // Kinds not handled here leave all three lines empty, as the caller cleared them. The live
    // tick then refills them once the incident is no longer pending.
    default:
        return;
    }
}

// Clears the three lines and both flags first, so every path starts from empty text and no VAR
// advice. With nothing pending, the lines describe play or the time-up state instead of an
// incident.
void compose_officials_lines(MatchRecord* m)
{
    if (!m)
        return;
    m->assistant_line[0] = 0;
    m->fourth_line[0] = 0;
    m->var_line[0] = 0;
    m->var_advised = 0;
    m->split_call_copy = 0;

    Incident* inc = &m->incident;
    if (!inc->pending)
    {
        if (m->board_stage < BOARD_ADDED_TIME_UP)
        {
            SET_A("AR: NO INFRINGEMENT SEEN");
            SET_F("4TH: LOOKED CLEAN - PLAY ON");
            SET_V("VAR: CHECK COMPLETE (CLEAR)");
        }
        else
        {
            // Period 1 gives half time, period 3 an extra-time half, and every other period full
            // time.
            const char* p =
                m->period == 1 ? "HALF TIME" : (m->period == 3 ? "ET HALF" : "FULL TIME");
            SET_A("AR: ALL CLEAR ON LINES");
            SET_F("4TH: TIME UP! BLOW %s!", p);
            SET_V("VAR: NO PENDING CHECKS");
        }
        return;
    }

    // Four draws seeded by kind and match clock. c is read before the cursor advances by 4, so all
    // four draws use the old cursor with offsets 1 to 4. r4's seed ignores the kind.
    uint32_t k = (uint32_t)inc->kind;
    uint32_t c = g_ai_noise_cursor;
    // Negative clock is clamped to 0 so the float-to-unsigned casts below stay in range. For
    // example, kind 3 at clock 10.0 seeds r1 with 37*3 + 190 + 5 = 306 at index c + 1.
    float clock = m->clock > 0.0f ? m->clock : 0.0f;
    float r1 = noise_at(37u * k + (uint32_t)(19.0f * clock) + 5u, c + 1u);
    ai_noise_advance(4);
    float r2 = noise_at(89u * k + (uint32_t)(31.0f * clock) + 67u, c + 4u);
    float r3 = noise_at(53u * k + (uint32_t)(23.0f * clock) + 17u, c + 2u);
    float r4 = noise_at(467u + (uint32_t)(29.0f * clock), c + 3u);

    bool line_kind = inc->kind == INCIDENT_THROW_IN || inc->kind == INCIDENT_GOAL_LINE;
    // Throw-ins and goal-line calls split when r2 < 0.3; all other kinds split when r2 < 0.4.
    int32_t split = r2 < (line_kind ? 0.3f : 0.4f) ? 1 : 0;
    inc->split_call = split;
    m->split_call_copy = split;
    // Each split adds 4 heat, kept within 0..100.
    if (split)
        m->officials.heat = clamp_f32(m->officials.heat + 4.0f, 0.0f, 100.0f);

    // Assistant 1 speaks as AR2; any other value speaks as AR1.
    int32_t n = (inc->assistant == 1 ? 1 : 0) + 1;
    switch (inc->kind)
    {
    case INCIDENT_GOAL:
        compose_goal(m, n, r1, split);
        break;
    case INCIDENT_THROW_IN:
    case INCIDENT_GOAL_LINE:
        compose_line_call(m, n, r1, r3, split);
        break;
    case INCIDENT_OFFSIDE:
    case INCIDENT_TIGHT_ONSIDE:
        compose_offside(m, n, r1, r3, r4, split);
        break;
    default:
        compose_challenge(m, r1, r3, split);
        break;
    }
}

// ---- between incidents ---------------------------------------------------------------

static bool restart_waits_for_whistle(const MatchRecord* m)
{
    // Penalties and shootouts wait until the restart whistle. A free kick waits only when shot_on
    // is set. No other phase waits here.
    if (m->phase == PHASE_PENALTY || m->phase == PHASE_SHOOTOUT)
        return !m->restart_whistled;
    if (m->phase == PHASE_FREE_KICK)
        return m->free_kick.shot_on && !m->restart_whistled;
    return false;
}

// Topping the timer up to 1.6 whenever it drops below 0.8 keeps the flag raised for as long as
// this is called each tick.
static void keep_flag_up(MatchRecord* m)
{
    int32_t a = m->incident.assistant == 1 ? 1 : 0;
    if (m->officials.flag_timers[a] < 0.8f)
        m->officials.flag_timers[a] = 1.6f;
}

// D is the team defending the half the ball is in, and A the attackers. Any attacking player from
// slot 1 up who is on the pitch and within 16 units of D's offside line counts as on the line.
static void live_assistant_line(MatchRecord* m, int32_t n)
{
    const BallState* b = &m->ball;
    // The side defending the half the ball is in.
    int32_t toward_far = m->teams[0].attack_dir > 0 ? 0 : 1; // attacks toward y 1072
    // For example, if team 0 attacks toward y 1072, toward_far is 0, so a ball at y 300 makes team
    // 0 the defender.
    int32_t D = b->y < 582.0f ? toward_far : 1 - toward_far;
    int32_t A = 1 - D;
    float line_y = offside_line_y(m, D);
    bool on_line = false;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &m->teams[A].players[s];
        if (!p->off_pitch && p->y >= line_y - 16.0f && p->y <= line_y + 16.0f)
            on_line = true;
    }
    // A ball near either side edge wins over any offside-line report.
    if (b->x < 116.0f || b->x > 672.0f)
        SET_A("AR%d: BALL IN PLAY ON TOUCHLINE", n);
    else if (on_line && m->offside.armed)
        SET_A("AR%d: WATCHING %s RUN ON LINE!", n, m->teams[A].code);
    else if (on_line)
        SET_A("AR%d: %s STRIKER ON SHOULDER", n, m->teams[A].code);
    else
        SET_A("AR%d: %s LINE CLEAR - ALL ONSIDE", n, m->teams[D].code);
}

// Checks run in a fixed priority: added time up, board shown, queued subs (home before away), a
// poor referee view, bench heat, the closing minutes, and finally who has possession.
static void live_fourth_line(MatchRecord* m, int32_t P)
{
    if (m->board_stage == BOARD_ADDED_TIME_UP)
    {
        static const char* const names[4] = {"HT", "FT", "ET HT", "FT"};
        // Period is clamped to 1..4 before indexing names. E is the minute the period should end;
        // the last two periods end at fixed minutes and ignore added time.
        int32_t period = m->period < 1 ? 1 : (m->period > 4 ? 4 : m->period);
        int32_t E = period == 1   ? 45 + m->added_minutes
                    : period == 2 ? 90 + m->added_minutes
                                  : (period == 3 ? 105 : 120);
        // For example, in period 2 with 3 added minutes, E is 93. At clock 94.5, 94 - 93 = 1 reads
        // TIME UP; at clock 95.2 the gap of 2 reads OVER TIME.
        if ((int32_t)m->clock - E < 2)
            SET_F("4TH: TIME UP! BLOW %s [SPC]!", names[period - 1]);
        else
            SET_F("4TH: OVER TIME! BLOW %s [SPC]!", names[period - 1]);
    }
    else if (m->board_stage == BOARD_TIME_UP)
        SET_F("4TH: BOARD +%d MIN ADDED TIME", m->added_minutes);
    else if (m->teams[0].sub_queue_count > 0)
        SET_F("4TH: %s SUB WAITING NEXT OUT", m->teams[0].code);
    else if (m->teams[1].sub_queue_count > 0)
        SET_F("4TH: %s SUB WAITING NEXT OUT", m->teams[1].code);
    else if (m->current_view == VIEW_FAR)
        SET_F("4TH: PUSH UP! FAR FROM PLAY");
    else if (m->current_view == VIEW_BLOCKED)
        SET_F("4TH: STEP WIDE - VIEW BLOCKED");
    else if (m->officials.heat > 68.0f)
        SET_F("4TH: BENCHES HEATED - STAY CALM");
    else if ((m->period == 1 && m->clock >= 42.0f) || (m->period == 2 && m->clock >= 87.0f))
        SET_F("4TH: PREPARE +%d MIN BOARD SOON", m->added_minutes);
    else
        SET_F("4TH: %s IN POSS - BENCHES CALM", m->teams[P].code);
}

static void live_var_line(MatchRecord* m)
{
    const BallState* b = &m->ball;
    // The ball counts as in a box when x is within 134 of 394 and y is at or below 214 or at or
    // above 950.
    bool box =
        b->x - 394.0f <= 134.0f && 394.0f - b->x <= 134.0f && (b->y <= 214.0f || b->y >= 950.0f);
    if (box)
        SET_V("VAR: LIVE PENALTY BOX WATCH");
    else if (m->offside.armed)
        SET_V("VAR: TRACKING OFFSIDE LINE...");
    else if (m->last_incident_kind != 0 && m->last_incident_since < 3.0f)
        SET_V("VAR: SILENT CHECK COMPLETE - OK");
    else
        SET_V("VAR: ALL ANGLES CLEAR [V:CAM]");
}

// Runs only in referee mode. While an incident is pending, the lines composed for it stay put;
// only the flag is held and a whistle reminder may replace the fourth official's line.
void tick_officials_comms(MatchRecord* m, float dt)
{
    if (!m || !m->referee_mode)
        return;
    const Incident* inc = &m->incident;
    if (inc->pending)
    {
        if (inc->kind == INCIDENT_THROW_IN || inc->kind == INCIDENT_GOAL_LINE)
        {
            keep_flag_up(m);
            // After line_call_wait passes 3.5 with the call unblown, the fourth official prompts
            // for the whistle.
            if (m->line_call_wait > 3.5f)
                SET_F("4TH: BALL OUT! BLOW WHISTLE [SPC]");
        }
        else if (inc->kind == INCIDENT_GOAL)
        {
            int32_t b = m->goal_check_buildup;
            if (b == INCIDENT_OFFSIDE)
                keep_flag_up(m);
            // The confirm reminder is skipped for offside and foul buildups, which still need a
            // decision.
            if (m->line_call_wait > 3.5f && b != INCIDENT_OFFSIDE && !is_foul_kind(b))
                SET_F("4TH: CONFIRM GOAL - BLOW [SPC]!");
        }
        return;
    }

    // Lines refresh every 0.45 at most, but any empty line forces an immediate refresh, such as
    // after a compose that left them blank.
    m->comms_timer -= dt;
    if (m->comms_timer > 0.0f && m->assistant_line[0] && m->fourth_line[0] && m->var_line[0])
        return;
    m->comms_timer = 0.45f;

    const BallState* b = &m->ball;
    // Possession goes to the ball's owner, then to the last team to touch it, then defaults to
    // team 0.
    int32_t P = b->owner_team == 0 || b->owner_team == 1
                    ? b->owner_team
                    : (b->last_touch_team == 0 || b->last_touch_team == 1 ? b->last_touch_team : 0);
    // The ball's half picks the assistant: AR1 for y below 582, AR2 otherwise.
    int32_t n = b->y < 582.0f ? 1 : 2;
    // A restart_team of 1 picks team 1; any other value picks team 0.
    int32_t setter = m->restart_team == 1 ? 1 : 0;
    bool subs = m->teams[0].sub_queue_count > 0 || m->teams[1].sub_queue_count > 0;

    switch (m->phase)
    {
    case PHASE_KICK_OFF_WAIT:
    {
        const char* code = team_code(m, m->kickoff_team, "HOME");
        SET_A("AR1/2: LINES CLEAR - READY");
        if (m->clock < 0.5f)
            SET_F("4TH: %s KO SET - BLOW [SPC]!", code);
        else
            SET_F("4TH: RESTART %s - BLOW [SPC]!", code);
        SET_V("VAR: COMMS CHECK OK - ONLINE");
        return;
    }
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT:
    case PHASE_FREE_KICK:
        if (restart_waits_for_whistle(m))
        {
            if (m->phase == PHASE_FREE_KICK)
            {
                SET_A("AR%d: OFFSIDE LINE SET - READY", n);
                SET_F("4TH: WALL AT 10 YDS - BLOW [SPC]");
                SET_V("VAR: MONITORING WALL & BOX");
            }
            else
            {
                SET_A("AR%d: GK ON GOAL LINE - READY", n);
                SET_F("4TH: BOX CLEAR - BLOW PEN [SPC]");
                SET_V("VAR: WATCHING GK & ENCROACH");
            }
            return;
        }
        // Once whistled, a penalty, shootout or free kick falls through to the generic restart
        // lines.
        [[fallthrough]];
    case PHASE_THROW_IN:
    case PHASE_CORNER:
    case PHASE_GOAL_KICK:
    case PHASE_OFFSIDE_FREE_KICK:
        SET_A("AR%d: %s RESTART SPOT OK", n, m->teams[setter].code);
        SET_F(subs ? "4TH: SUBS READY AT STOPPAGE" : "4TH: RESTART LIVE - WATCH BOX");
        SET_V("VAR: MONITORING SET PIECE");
        return;
    case PHASE_GOAL_CELEBRATION:
    case PHASE_INTERVAL:
    case PHASE_SUBSTITUTIONS:
    case PHASE_STOPPAGE:
        SET_A("AR1/2: HOLDING POSITIONS");
        SET_F(m->phase == PHASE_INTERVAL           ? "4TH: INTERVAL - PREPARE NEXT"
              : m->phase == PHASE_SUBSTITUTIONS    ? "4TH: BOARD UP - SUBS ONGOING"
              : m->phase == PHASE_GOAL_CELEBRATION ? "4TH: GOAL LOGGED - TO CENTER"
                                                   : "4TH: CONTROLLING PLAYERS");
        SET_V("VAR: STANDING BY");
        return;
    // Any other phase is treated as live play.
    default:
        live_assistant_line(m, n);
        live_fourth_line(m, P);
        live_var_line(m);
        return;
    }
}

// ---- the VAR review -------------------------------------------------------------------

int32_t open_var_review(MatchRecord* m)
{
    // Opens only in referee mode from live play or a decision freeze, and only once the replay
    // ring holds at least 6 frames. Otherwise it returns 0 and changes nothing.
    if (!m || !m->referee_mode || (m->phase != PHASE_PLAY && m->phase != PHASE_DECISION_FREEZE))
        return 0;
    ReplayState* r = &m->replay;
    if (r->held < 6)
        return 0;
    Incident* inc = &m->incident;
    // From live play, a review opens the incident panel. Lines are composed only when nothing is
    // pending, so a raised incident keeps its own.
    if (m->phase == PHASE_PLAY)
    {
        inc->context = DECISION_INCIDENT;
        inc->panel_step = 0;
        referee_open_panel(m, 1);
        // An incident keeps the lines it was raised with.
        if (!inc->pending)
            compose_officials_lines(m);
    }

    int32_t kind = inc->pending ? inc->kind : INCIDENT_NONE;
    int32_t b = m->goal_check_buildup;
    bool offside_case =
        kind == INCIDENT_OFFSIDE || kind == INCIDENT_TIGHT_ONSIDE ||
        (kind == INCIDENT_GOAL && (b == INCIDENT_OFFSIDE || b == INCIDENT_TIGHT_ONSIDE));
    // held is capped at the ring size so the window never spans more frames than the ring stores.
    int32_t held = r->held > REPLAY_RING_FRAMES ? REPLAY_RING_FRAMES : r->held;
    int32_t length, key;
    float playhead;
    // Offside cases with saved frames use the window found around the offside moment, and the
    // playhead starts 5 frames before its key frame, or at 0.
    if (offside_case && m->saved_offside_frames != 0)
    {
        offside_replay_window(m, m->saved_offside_frames, REPLAY_RING_FRAMES, &length, &key);
        playhead = key <= 5 ? 0.0f : (float)(key - 5);
    }
    else
    {
        // Otherwise the window is the last 72 frames at most. For example, held 100 gives length
        // 72, key 60 and playhead 36, while held 10 gives length 10, key 5 and playhead 0.
        length = held < 72 ? held : 72;
        key = length <= 12 ? length / 2 : length - 12;
        playhead = length <= 36 ? 0.0f : (float)(length - 36);
    }
    r->window_length = length;
    r->key_frame = key;
    r->playhead = playhead;
    // Adding the ring size and taking the modulo again keeps the start in 0..REPLAY_RING_FRAMES-1,
    // because C's % can return a negative result when write_index is less than length.
    r->window_start =
        ((r->write_index - length) % REPLAY_RING_FRAMES + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
    m->review_paused = 0;
    m->review_speed = 0;

    // var_reviews is counted only while var_used is clear. The extra 6 heat applies only to a
    // review opened without a pending incident.
    if (!m->var_used)
    {
        m->var_reviews += 1;
        m->var_used = 1;
        if (!inc->pending)
            m->officials.heat = clamp_f32(m->officials.heat + 6.0f, 0.0f, 100.0f);
    }
    // Entering the review phase bumps the replay serial, starts a 0.6 whistle timer and plays a
    // short whistle; the return value of 1 reports that the review opened.
    m->phase = PHASE_VAR_REVIEW;
    g_replay_serial++;
    m->officials.whistle_timer = 0.6f;
    play_sfx(SFX_SHORT_WHISTLE, 0.72f);
    return 1;
}
