// A text in memory cut into lines as a fixed line buffer reads a file.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "platform/text_line.h"

namespace
{

// Collects every line that text_next_line hands out. The cases show that a line longer than cap -
// 1 characters comes out in pieces of cap - 1, since the last byte of the buffer holds the
// terminator that push_back relies on.
std::vector<std::string> cut(const std::string& text, size_t cap)
{
    std::vector<std::string> lines;
    std::vector<char> line(cap);
    // The offset into text that text_next_line advances on each call. The loop stops on the first
    // false return, which comes at once for empty text.
    size_t at = 0;
    while (text_next_line(text.data(), text.size(), &at, line.data(), cap))
        lines.push_back(line.data());
    return lines;
}

} // namespace

TEST(TextLine, CutAsALineBufferReadsAFile)
{
    struct Case
    {
        const char* what;
        std::string text;
        size_t cap;
        std::vector<std::string> lines;
    } cases[] = {
        {"line feeds kept", "ab\ncd\n", 8, {"ab\n", "cd\n"}},
        {"a last line without one", "ab\ncd", 8, {"ab\n", "cd"}},
        {"an empty line", "\n\nx", 8, {"\n", "\n", "x"}},
        {"a line that fills the buffer", "abcdefg\n", 8, {"abcdefg", "\n"}},
        {"a longer line in pieces", "abcdefghij\nk", 4, {"abc", "def", "ghi", "j\n", "k"}},
        {"nothing", "", 8, {}},
    };
    // Each case prints its description if it fails. With cap 4, "abcdefghij\nk" comes out as
    // "abc", "def", "ghi", "j\n" and "k", and the line feed stays with the piece it ends.
    for (const Case& c : cases)
        EXPECT_EQ(cut(c.text, c.cap), c.lines) << c.what;
}
