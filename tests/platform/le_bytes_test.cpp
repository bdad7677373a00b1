// Little-endian words out of and into byte buffers: lowest byte first, the
// top byte's high bit kept, nothing outside the word touched.
#include "platform/le_bytes.h"

#include <gtest/gtest.h>
#include <string.h>

TEST(LeBytes, ReadsLowestByteFirst)
{
    struct Case
    {
        uint8_t bytes[5];
        uint32_t want;
    } cases[] = {
        {{0x78, 0x56, 0x34, 0x12, 0xEE}, 0x12345678u}, // the fifth byte is not read
        {{0x00, 0x00, 0x00, 0x80, 0xEE}, 0x80000000u},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xEE}, 0xFFFFFFFFu},
        {{0x10, 0x00, 0x00, 0x00, 0xEE}, 16u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(le_read_u32(c.bytes), c.want) << std::hex << c.want;
    // Read from an odd address inside a larger buffer.
    const uint8_t run[] = {0xAA, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(le_read_u32(run + 1), 0x04030201u);
}

TEST(LeBytes, Reads16BitWordsLowestByteFirst)
{
    struct Case
    {
        uint8_t bytes[3];
        uint16_t want;
    } cases[] = {
        {{0x34, 0x12, 0xEE}, 0x1234u}, // the third byte is not read
        {{0x00, 0x80, 0xEE}, 0x8000u},
        {{0xFF, 0xFF, 0xEE}, 0xFFFFu},
        {{0x20, 0x00, 0xEE}, 32u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(le_read_u16(c.bytes), c.want) << std::hex << c.want;
    const uint8_t run[] = {0xAA, 0x01, 0x02};
    EXPECT_EQ(le_read_u16(run + 1), 0x0201u);
}

// Written at an odd address between guard bytes: the word's own bytes, lowest
// first, and the guards as they were.
TEST(LeBytes, WritesLowestByteFirstAndNothingAround)
{
    uint8_t b[7];
    memset(b, 0xEE, sizeof(b));
    le_write_u32(b + 1, 0x80563412u);
    const uint8_t want32[7] = {0xEE, 0x12, 0x34, 0x56, 0x80, 0xEE, 0xEE};
    EXPECT_EQ(0, memcmp(b, want32, sizeof(b)));

    memset(b, 0xEE, sizeof(b));
    le_write_u16(b + 1, 0x8012u);
    const uint8_t want16[7] = {0xEE, 0x12, 0x80, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, memcmp(b, want16, sizeof(b)));

    // What is written reads back, at the ends of each range too.
    for (uint32_t v : {0u, 1u, 0xFFu, 0x100u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    {
        le_write_u32(b + 3, v);
        EXPECT_EQ(le_read_u32(b + 3), v) << std::hex << v;
    }
    for (uint16_t v : {(uint16_t)0, (uint16_t)0xFF, (uint16_t)0x100, (uint16_t)0xFFFF})
    {
        le_write_u16(b + 3, v);
        EXPECT_EQ(le_read_u16(b + 3), v) << std::hex << v;
    }
}
