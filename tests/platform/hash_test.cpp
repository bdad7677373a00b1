// The FNV-1a hash behind the save, reel and options checksums, against the
// published test vectors of the 32-bit FNV-1a.
#include "platform/hash.h"

#include <gtest/gtest.h>
#include <string.h>

TEST(Hash, Fnv1aMatchesThePublishedVectors)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0x811C9DC5u},
        {"a", 0xE40C292Cu},
        {"foobar", 0xBF9CF968u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hash_fnv1a(c.text, strlen(c.text)), c.hash) << '"' << c.text << '"';
    // The basis the scene caches start from is the hash of no bytes.
    EXPECT_EQ(HASH_FNV1A_BASIS, 0x811C9DC5u);
    // A run hashed in two parts hashes like the whole.
    EXPECT_EQ(hash_fnv1a_more(hash_fnv1a("foo", 3), "bar", 3), 0xBF9CF968u);
}
