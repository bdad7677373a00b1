// team_picker.h -- a side chosen by walking the world: region, nation,
// league, club, then formation and control mode.
#pragma once

#include <stdint.h>

struct TeamPicker
{
    int32_t region;
    int32_t nation;
    int32_t league;
    int32_t club;
    int32_t formation; // Formation
    int32_t control;   // ControlMode
};

extern TeamPicker g_home_picker;
extern TeamPicker g_away_picker;
extern TeamPicker g_career_picker;

// Rows of a picker panel, top to bottom.
enum PickerRow : int32_t
{
    PICKER_REGION = 0,
    PICKER_NATION = 1,
    PICKER_LEAGUE = 2,
    PICKER_CLUB = 3,
    PICKER_FORMATION = 4,
    PICKER_CONTROL = 5,
};

// Region kept in range, then the first nation, league and club below it; a
// level with nothing under it stops the walk and keeps the fields below.
void picker_sync(TeamPicker* picker);

// Keeps a club of a lower division or rated below 73; otherwise the weakest
// club of the picker's league.
void picker_modest_club(TeamPicker* picker);

// Moves one row by delta (-1, +1, -10, +10), wrapping both ways; the rows
// below follow the new choice.
void picker_step(TeamPicker* picker, int32_t row, int32_t delta);

// Club seed mod club count, with its league, nation and region.
void picker_set_club(TeamPicker* picker, uint32_t seed);

// One picker panel from x0 to x1 (y 44..188). The referee variant has no
// mode row and names the club's star player.
void draw_team_picker(uint8_t* target, const TeamPicker* picker, int x0, int x1, const char* title,
                      int active, int32_t row_cursor, int referee);
