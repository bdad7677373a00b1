// wave.h -- what the sound tool's generators share: the rate every sound of
// the game plays at and the float buffer a sound is built in (about -1..1).
#pragma once

#include <vector>

static const int RATE = 22050;
static const double TWO_PI = 6.283185307179586;

typedef std::vector<float> Wave;
