// main.cpp -- program entry. The start-up sequence, main loop and shutdown
// are filled in by the shell; until then the program only reports itself.
#include <stdio.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    printf("KORVELL - Vornex 2.5D Football Simulation\n");
    return 0;
}
