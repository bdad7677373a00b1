// benchmark.h -- "-bench": one computer match measured frame by frame.
#pragma once

#include "platform/fixed.h"
#include "platform/video.h"

// Plays and measures the match, prints the report and writes the log.
void run_benchmark(Camera* camera, Canvas canvas);
