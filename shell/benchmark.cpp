// benchmark.cpp -- "-bench": one computer match measured frame by frame.
#include "shell/benchmark.h"

// Empty until the benchmark lands.
void run_benchmark(Camera* camera, Canvas canvas)
{
    (void)camera;
    (void)canvas;
}
