// shell_globals.h -- the shell's plain state (screens, cursors, switches,
// the context, the trailer, the match, the career and referee records, the
// keys and pads, the random state) pinned for a test and put back after it.
//
// Run whole, the test program is one process: a screen, a clock, a flag or a
// filled context left by one test would reach the next, which under CTest
// starts in a process of its own. Every test of this program starts with
// these globals as the program had them before its first test and ends with
// them as it found them (shell_globals.cpp holds them for each test).
// Records that own memory (the world, the sound banks, the highlight clips,
// the loaded reel) are not copied here: their fixtures free them. The
// lighting's pair shade table is the one exception: a test starts with none
// built, and one the test built is freed after it.
#pragma once

#include <stdint.h>

#include <vector>

class ShellGlobalsPinned
{
  public:
    // Keeps the values as they are, then sets them as the program started.
    ShellGlobalsPinned();
    // Writes the kept values back.
    ~ShellGlobalsPinned();
    ShellGlobalsPinned(const ShellGlobalsPinned&) = delete;
    ShellGlobalsPinned& operator=(const ShellGlobalsPinned&) = delete;

  private:
    std::vector<std::vector<unsigned char>> kept;
    uint16_t* kept_pair_table;
};
