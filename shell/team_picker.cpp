// team_picker.cpp -- walking the world to choose a side.
#include "shell/team_picker.h"

#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "world/world_db.h"

// Global, so they start zeroed; shell_load zeroes and syncs them again.
TeamPicker g_home_picker;
TeamPicker g_away_picker;
TeamPicker g_career_picker;

// Longest candidate list of each level.
#define PICK_NATIONS 256
// A level with more entries than its cap is cut to the first entries in array order; the rest
// cannot be shown or stepped to.
#define PICK_LEAGUES 768
#define PICK_CLUBS   256

static int valid_index(int32_t i, int32_t count)
{
    return i >= 0 && i < count;
}

// The nations of a region, the leagues of a nation, the clubs now playing
// in a league: indexes in array order, at most cap of them.
static int nations_of(int32_t region, int32_t* out)
{
    // A linear scan over all nations on each call.
    const WorldDb* db = &g_world_db;
    int n = 0;
    for (int32_t i = 0; i < db->nation_count && n < PICK_NATIONS; i++)
        if (db->nations[i].region == region)
            out[n++] = i;
    return n;
}

static int leagues_of(int32_t nation, int32_t* out)
{
    const WorldDb* db = &g_world_db;
    int n = 0;
    for (int32_t i = 0; i < db->league_count && n < PICK_LEAGUES; i++)
        if (db->leagues[i].nation == nation)
            out[n++] = i;
    return n;
}

static int clubs_of(int32_t league, int32_t* out)
{
    const WorldDb* db = &g_world_db;
    int n = 0;
    for (int32_t i = 0; i < db->club_count && n < PICK_CLUBS; i++)
        if (db->clubs[i].league == league)
            out[n++] = i;
    return n;
}

// The formation resets to the club's own on every club change, so a tactic chosen on the formation
// row is lost when the club or anything above it changes. The club index must be valid.
static void take_club(TeamPicker* p, int32_t club)
{
    p->club = club;
    p->formation = g_world_db.clubs[club].formation;
}

// The first club of the picker's league; 0 when it has none.
static int first_club(TeamPicker* p)
{
    // The static buffer keeps 1 KB off the stack; it is shared across calls.
    static int32_t clubs[PICK_CLUBS];
    if (clubs_of(p->league, clubs) == 0)
        return 0;
    take_club(p, clubs[0]);
    return 1;
}

// The first league of the picker's nation, then its first club.
static void first_league(TeamPicker* p)
{
    static int32_t leagues[PICK_LEAGUES];
    // A nation with no leagues leaves both league and club unchanged.
    if (leagues_of(p->nation, leagues) == 0)
        return;
    p->league = leagues[0];
    first_club(p);
}

void picker_sync(TeamPicker* p)
{
    const WorldDb* db = &g_world_db;
    if (!p || db->region_count <= 0)
        return;
    // Wraps both ways: with 6 regions, -1 becomes ((-1 % 6) + 6) % 6 = 5, and 7 becomes 1. With no
    // regions, the picker is left as it is.
    p->region = ((p->region % db->region_count) + db->region_count) % db->region_count;
    static int32_t nations[PICK_NATIONS];
    if (nations_of(p->region, nations) == 0)
        return;
    p->nation = nations[0];
    first_league(p);
}

// Position of the current entry in a list (its last occurrence; 0 when
// absent), moved by delta with wrap-around both ways.
static int32_t step_in_list(const int32_t* list, int n, int32_t current, int32_t delta)
{
    // When current is not in the list, p stays 0 and the step starts from the first entry. Example
    // with n = 5: p = 3 and delta +10 gives (13 % 5 + 5) % 5 = 3; p = 1 and delta -10 gives -9 % 5
    // = -4, then 1. Callers guarantee n > 0.
    int p = 0;
    for (int i = 0; i < n; i++)
        if (list[i] == current)
            p = i;
    return list[(((p + delta) % n) + n) % n];
}

void picker_step(TeamPicker* p, int32_t row, int32_t delta)
{
    if (!p)
        return;
    // Sized for the longest level (leagues, 768), so one buffer serves the nation and club lists
    // too.
    static int32_t list[PICK_LEAGUES];
    int n;
    switch (row)
    {
    case PICKER_REGION:
        // picker_sync wraps the new region and resets everything below it.
        p->region += delta;
        picker_sync(p);
        break;
    case PICKER_NATION:
        n = nations_of(p->region, list);
        if (n == 0)
            return;
        p->nation = step_in_list(list, n, p->nation, delta);
        first_league(p);
        break;
    case PICKER_LEAGUE:
        n = leagues_of(p->nation, list);
        if (n == 0)
            return;
        p->league = step_in_list(list, n, p->league, delta);
        first_club(p);
        break;
    case PICKER_CLUB:
        n = clubs_of(p->league, list);
        if (n == 0)
            return;
        take_club(p, step_in_list(list, n, p->club, delta));
        break;
    case PICKER_FORMATION:
        p->formation = (((p->formation + delta) % FORMATION_COUNT) + FORMATION_COUNT) % FORMATION_COUNT;
        break;
    case PICKER_CONTROL:
        // Control wraps over the three entries of CONTROL_NAMES.
        p->control = (((p->control + delta) % 3) + 3) % 3;
        break;
    default:
        break;
    }
}

// The current club stays when it plays in tier 2 or lower or is rated under 73. Otherwise,
// including when the club index is invalid, the weakest club of the league is taken. Example:
// ratings 80, 71 and 75 pick the 71.
void picker_modest_club(TeamPicker* p)
{
    const WorldDb* db = &g_world_db;
    if (!p || db->club_count <= 0 || !valid_index(p->league, db->league_count))
        return;
    if (valid_index(p->club, db->club_count))
    {
        const Club* c = &db->clubs[p->club];
        if (valid_index(c->league, db->league_count) && db->leagues[c->league].tier >= 2)
            return;
        if (c->ovr < 73)
            return;
    }
    static int32_t clubs[PICK_CLUBS];
    const int n = clubs_of(p->league, clubs);
    int32_t weakest = 0;
    // The first club is always taken, and later ones only when strictly weaker, so a tie keeps the
    // earlier club.
    for (int i = 0; i < n; i++)
        if (i == 0 || db->clubs[clubs[i]].ovr < db->clubs[weakest].ovr)
            weakest = clubs[i];
    take_club(p, weakest);
}

void picker_set_club(TeamPicker* p, uint32_t seed)
{
    const WorldDb* db = &g_world_db;
    if (!p || db->club_count <= 0)
        return;
    // With 5357 clubs, seed 10000 gives club 4643. The walk up stops at the first invalid link,
    // leaving the fields above it unchanged.
    take_club(p, (int32_t)(seed % (uint32_t)db->club_count));
    const int32_t league = db->clubs[p->club].league;
    if (!valid_index(league, db->league_count))
        return;
    p->league = league;
    const int32_t nation = db->leagues[league].nation;
    if (!valid_index(nation, db->nation_count))
        return;
    p->nation = nation;
    const int32_t region = db->nations[nation].region;
    if (valid_index(region, db->region_count))
        p->region = region;
}

// ---- the panel -----------------------------------------------------------------

static const char* const PICKER_LABELS[6] = {"REGION", "NATION", "LEAGUE", "TEAM", "TACTIC", "MODE"};
static const char* const CONTROL_NAMES[3] = {"PLAY+COACH", "COACH ONLY", "CPU"};

// An out-of-range index shows "---". The default case is the control row, which always reads "CPU
// (AI)" on a referee panel.
static const char* row_value(const TeamPicker* p, int row, int referee)
{
    const WorldDb* db = &g_world_db;
    switch (row)
    {
    case PICKER_REGION:
        return valid_index(p->region, db->region_count) ? db->regions[p->region].code : "---";
    case PICKER_NATION:
        return valid_index(p->nation, db->nation_count) ? db->nations[p->nation].name : "---";
    case PICKER_LEAGUE:
        return valid_index(p->league, db->league_count) ? db->leagues[p->league].name : "---";
    case PICKER_CLUB:
        return valid_index(p->club, db->club_count) ? db->clubs[p->club].name : "---";
    case PICKER_FORMATION:
        return formation_name(p->formation);
    default:
        if (referee)
            return "CPU (AI)";
        return valid_index(p->control, 3) ? CONTROL_NAMES[p->control] : "SIM";
    }
}

// Row i covers y 61+20i to 78+20i, with its label at 63+20i and its value at 70+20i. Six rows end
// at 178; the referee panel's five rows leave y 168 free for the star line. The badge sits at
// x1-44 and the rating at x1-24.
void draw_team_picker(uint8_t* t, const TeamPicker* p, int x0, int x1, const char* title,
                      int active, int32_t row_cursor, int referee)
{
    if (!t || !p)
        return;
    const WorldDb* db = &g_world_db;
    char text[64];
    fill_rect(t, x0, 44, x1, 188, 227);
    draw_rect(t, x0, 44, x1, 188, active ? 121 : 240);
    draw_rect(t, x0 + 1, 45, x1 - 1, 187, 71);
    draw_text(t, x0 + 6, 49, title, 1, active ? 121 : 255);

    const Club* club = valid_index(p->club, db->club_count) ? &db->clubs[p->club] : nullptr;
    if (club)
    {
        draw_club_badge(t, x1 - 44, 47, p->club, club->kit[0], club->kit[1], club->kit[2]);
        snprintf(text, sizeof(text), "%d", club->ovr);
        draw_text(t, x1 - 24, 50, text, 2, 125);
    }

    const int rows = referee ? 5 : 6;
    for (int i = 0; i < rows; i++)
    {
        const int on_row = active && i == row_cursor;
        if (on_row)
            fill_rect(t, x0 + 3, 61 + 20 * i, x1 - 3, 78 + 20 * i, 81);
        draw_text(t, x0 + 6, 63 + 20 * i, PICKER_LABELS[i], 1, on_row ? 121 : 88);
        // The value is cut to 18 characters, so "< ... >" is at most 22 characters in the 64-byte
        // buffer.
        snprintf(text, sizeof(text), "< %.18s >", row_value(p, i, referee));
        draw_text(t, x0 + 6, 70 + 20 * i, text, 1, on_row ? 255 : 247);
    }

    if (referee && club)
    {
        // The star: the tenth squad slot (slot numbers count from one).
        snprintf(text, sizeof(text), "STAR:%.14s", club->players[9].name);
        draw_text(t, x0 + 6, 168, text, 1, 50);
    }
}
