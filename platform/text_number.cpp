// text_number.cpp -- whole numbers from text with the int32 range checked.
#include "platform/text_number.h"

int text_is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int text_read_i32(const char* text, int32_t* value, const char** end)
{
    *value = 0;
    if (end)
        *end = text;
    const char* p = text;
    while (text_is_blank(*p))
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return TEXT_NUMBER_NONE;

    // Held just past the int32 range on both sides, so any number of digits
    // stays in 64 bits and still reads as too large.
    const int64_t limit = (int64_t)INT32_MAX + 2;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (*p++ - '0');
        if (v > limit)
            v = limit;
    }
    if (end)
        *end = p;
    if (negative)
        v = -v;
    if (v > INT32_MAX)
    {
        *value = INT32_MAX;
        return TEXT_NUMBER_OVERFLOW;
    }
    if (v < INT32_MIN)
    {
        *value = INT32_MIN;
        return TEXT_NUMBER_OVERFLOW;
    }
    *value = (int32_t)v;
    return TEXT_NUMBER_OK;
}
