// Little-endian words out of byte buffers: lowest byte first, the top byte's
// high bit kept.
#include "platform/le_bytes.h"

#include <gtest/gtest.h>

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
