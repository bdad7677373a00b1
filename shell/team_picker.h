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

void picker_sync(TeamPicker* picker);
void picker_modest_club(TeamPicker* picker);
void picker_step(TeamPicker* picker, int32_t row, int32_t delta);
void picker_set_club(TeamPicker* picker, uint32_t seed);
