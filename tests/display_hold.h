// display_hold.h -- the X connection every test program holds from its first
// test to its last (display_hold.cpp).
#pragma once

#include <gtest/gtest.h>

// Success when the program holds a connection to the display DISPLAY names.
// The engine ends the whole program when its window cannot open: a test
// that starts it asserts this first, so a display that cannot be had fails
// that test under its own name and the tests after it still run.
testing::AssertionResult display_held(void);
