// main.cpp -- program entry; the program itself lives in shell/startup.cpp.
#include "shell/startup.h"

int main(int argc, char** argv)
{
    return shell_main(argc, argv);
}
