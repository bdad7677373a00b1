// decision_panel.cpp -- the user referee's decision panel during the freeze.
#include "presentation/decision_panel.h"

// Empty until the decision panel lands.
void draw_decision_panel(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}
