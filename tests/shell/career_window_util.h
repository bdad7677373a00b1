// career_window_util.h -- world look-ups for the career window test.
#pragma once

// Puts the career picker on a second-tier club of region 0; its index or -1.
int career_window_pick_club(void);
// The own club's row in the career table, -1 when absent.
int career_window_own_row(void);
