// referee_window_util.h -- match and world steps for the referee window test,
// kept apart from the X headers (whose Region is not the world's).
#pragma once

// The match on screen ends as a refereed assignment does: a result, four
// logged decisions and positioning samples, applied to the referee career;
// the assessor's report opens. 0 when the match is not a refereed one.
int referee_window_finish_match(void);
