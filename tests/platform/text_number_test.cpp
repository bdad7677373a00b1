// Whole numbers typed by the user: read as atoi reads them, but never past
// the int32 range.
#include <gtest/gtest.h>
#include <stdint.h>

#include "platform/text_number.h"

// Whitespace before a sign is skipped and counted in the used length, so "  \t-17x" uses 6
// characters. An overflow still reports every digit as used, clamps the value to the nearer end of
// the range and returns TEXT_NUMBER_OVERFLOW.
TEST(TextNumber, ReadsLikeAtoiAndHoldsOverflowAtTheRangeEnds)
{
    struct Case
    {
        const char* text;
        int result;
        int32_t value;
        // When no number is found, 0 is expected here, so end must point back at the start of the
        // text and not past any skipped spaces or sign.
        int used; // characters up to the end of the number
    } cases[] = {
        {"0", TEXT_NUMBER_OK, 0, 1},
        {"42", TEXT_NUMBER_OK, 42, 2},
        {"  \t-17x", TEXT_NUMBER_OK, -17, 6},
        {"+8", TEXT_NUMBER_OK, 8, 2},
        {"640x480", TEXT_NUMBER_OK, 640, 3},
        {"2147483647", TEXT_NUMBER_OK, INT32_MAX, 10},
        {"-2147483648", TEXT_NUMBER_OK, INT32_MIN, 11},
        {"2147483648", TEXT_NUMBER_OVERFLOW, INT32_MAX, 10},
        {"-2147483649", TEXT_NUMBER_OVERFLOW, INT32_MIN, 11},
        {"4294967296", TEXT_NUMBER_OVERFLOW, INT32_MAX, 10}, // 2^32 wraps to 0 in atoi
        {"4294967326", TEXT_NUMBER_OVERFLOW, INT32_MAX, 10},
        {"99999999999999999999999999", TEXT_NUMBER_OVERFLOW, INT32_MAX, 26},
        {"-99999999999999999999999999", TEXT_NUMBER_OVERFLOW, INT32_MIN, 27},
        {"00000000000000000000000012", TEXT_NUMBER_OK, 12, 26},
        {"", TEXT_NUMBER_NONE, 0, 0},
        {"   ", TEXT_NUMBER_NONE, 0, 0},
        {"-", TEXT_NUMBER_NONE, 0, 0},
        {"+-3", TEXT_NUMBER_NONE, 0, 0},
        {"x12", TEXT_NUMBER_NONE, 0, 0},
    };
    for (const Case& c : cases)
    {
        // This is not a value any case expects, so a case that gives TEXT_NUMBER_NONE proves the
        // call writes 0 and does not leave the output as it was.
        int32_t value = 12345;
        const char* end = nullptr;
        // The text goes in quotes in the failure message, so cases made only of whitespace stay
        // visible.
        EXPECT_EQ(text_read_i32(c.text, &value, &end), c.result) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(end - c.text, c.used) << '"' << c.text << '"';
    }
    int32_t value = 0;
    // A null end pointer is accepted: the value is still stored and the result is unchanged.
    EXPECT_EQ(text_read_i32("-5", &value, nullptr), TEXT_NUMBER_OK) << "no end wanted";
    EXPECT_EQ(value, -5);
}
