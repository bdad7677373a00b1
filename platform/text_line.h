// text_line.h -- a text held in memory cut into lines the way a line buffer
// of a fixed size reads a file: up to and including the line feed, or as many
// characters as fit, the rest of a longer line coming as a line of its own.
#pragma once

#include <stddef.h>

// Copies the line at text[*at] into line (cap bytes, at least 2) with a NUL
// after it and moves *at past it. 0 once the text is used up.
static inline int text_next_line(const char* text, size_t size, size_t* at, char* line,
                                 size_t cap)
{
    if (*at >= size)
        return 0;
    size_t n = 0;
    while (n < cap - 1 && *at < size)
    {
        const char c = text[(*at)++];
        line[n++] = c;
        if (c == '\n')
            break;
    }
    line[n] = 0;
    return 1;
}
