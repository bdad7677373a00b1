// match_keys.h -- scan codes read by the match day screens: the match, the
// referee's decision panel, the full-time report and the highlights archive.
#pragma once

#include "platform/input.h"

#define SC_1         2
#define SC_2         3
#define SC_3         4
#define SC_4         5
#define SC_5         6
#define SC_BACKSPACE 14
#define SC_TAB       15
#define SC_Q         16
#define SC_W         17
#define SC_R         19
#define SC_T         20
#define SC_Y         21
#define SC_I         23
#define SC_O         24
#define SC_P         25
#define SC_A         30
#define SC_S         31
#define SC_D         32
#define SC_H         35
#define SC_J         36
#define SC_K         37
#define SC_L         38
#define SC_Z         44
#define SC_C         46
#define SC_V         47
#define SC_N         49
#define SC_RSHIFT    54
#define SC_F2        60
#define SC_F3        61
#define SC_F4        62
#define SC_F9        67
