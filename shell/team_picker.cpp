// team_picker.cpp -- walking the world to choose a side.
#include "shell/team_picker.h"

TeamPicker g_home_picker;
TeamPicker g_away_picker;
TeamPicker g_career_picker;

// Empty until the team pickers land.
void picker_sync(TeamPicker* picker)
{
    (void)picker;
}

// Empty until the team pickers land.
void picker_modest_club(TeamPicker* picker)
{
    (void)picker;
}

// Empty until the team pickers land.
void picker_step(TeamPicker* picker, int32_t row, int32_t delta)
{
    (void)picker;
    (void)row;
    (void)delta;
}

// Empty until the team pickers land.
void picker_set_club(TeamPicker* picker, uint32_t seed)
{
    (void)picker;
    (void)seed;
}
