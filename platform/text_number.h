// text_number.h -- whole numbers typed by the user (command line, environment)
// read with the int32 range checked, never overflowing.
#pragma once

#include <stdint.h>

#define TEXT_NUMBER_NONE     0 // no digits: *value 0
#define TEXT_NUMBER_OK       1
#define TEXT_NUMBER_OVERFLOW 2 // beyond int32: *value held at the nearer end

// Reads the way atoi and "%d" do: leading blanks, one sign, then decimal
// digits up to the first other character. *end (when not null) is set past
// the digits read, or to text when there were none. A TEXT_NUMBER_ result.
int text_read_i32(const char* text, int32_t* value, const char** end);

// The blanks atoi skips: space, tab, line feed, vertical tab, form feed, CR.
int text_is_blank(char c);
