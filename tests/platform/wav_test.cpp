// The WAV loader against good and damaged files.
#include "platform/wav.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/le_bytes.h"

namespace
{

// Builds WAV files byte by byte in memory, writes them into a temporary folder made for each test,
// and checks what wav_load makes of them. put16 and put32 append little-endian fields; chunk,
// fmt_body and riff assemble headers whose declared sizes may disagree with their bodies; tone
// gives a sample pattern that shows any shift or cut. Each case fills its WavSample with 0xAB
// before loading, so a success must set every field it checks and a failure must leave the whole
// record zero. SetUp makes the folder and TearDown deletes it.
typedef std::vector<uint8_t> Bytes;

void put32(Bytes* b, uint32_t v)
{
    // The address is taken after the resize, because growing the vector may move its storage.
    b->resize(b->size() + 4);
    le_write_u32(&(*b)[b->size() - 4], v);
}

void put16(Bytes* b, uint16_t v)
{
    b->resize(b->size() + 2);
    le_write_u16(&(*b)[b->size() - 2], v);
}

// A chunk with its declared size (which may lie) and its body, padded to even.
Bytes chunk(const char* tag, uint32_t declared, const Bytes& body, bool pad = true)
{
    // Only the tag's four bytes are copied, not its terminator; declared is written as given, so a
    // test can make the size lie.
    Bytes b(tag, tag + 4);
    put32(&b, declared);
    b.insert(b.end(), body.begin(), body.end());
    // Padding follows the body's real length, not the declared size; pad false leaves the odd byte
    // off, as in a chunk cut short by the end of the file.
    if (pad && (body.size() & 1))
        b.push_back(0);
    return b;
}

Bytes fmt_body(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0)
{
    Bytes b;
    put16(&b, format);
    put16(&b, channels);
    put32(&b, rate);
    // Byte rate and block align come from the same fields: 22050 Hz mono 8-bit gives 22050 and 1.
    // The extra zero bytes then lengthen the body, so extra 2 gives an 18-byte fmt.
    put32(&b, rate * channels * bits / 8);
    put16(&b, (uint16_t)(channels * bits / 8));
    put16(&b, bits);
    b.resize(b.size() + extra, 0);
    return b;
}

Bytes fmt_chunk(uint16_t format = 1, uint16_t channels = 1, uint32_t rate = 22050,
                uint16_t bits = 8)
{
    Bytes body = fmt_body(format, channels, rate, bits);
    return chunk("fmt ", (uint32_t)body.size(), body);
}

Bytes data_chunk(const Bytes& samples)
{
    return chunk("data", (uint32_t)samples.size(), samples);
}

Bytes riff(std::vector<Bytes> chunks, const char* wave = "WAVE")
{
    Bytes all(wave, wave + 4);
    for (const Bytes& c : chunks)
        all.insert(all.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the form tag and every chunk, which is the file length less its first
    // eight bytes.
    put32(&b, (uint32_t)all.size());
    b.insert(b.end(), all.begin(), all.end());
    return b;
}

Bytes tone(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * 37 + 5);
    return b;
}

bool all_zero(const WavSample& s)
{
    // Checks raw bytes, padding included, so anything left of the 0xAB fill is caught.
    const uint8_t* p = (const uint8_t*)&s;
    for (size_t i = 0; i < sizeof(s); i++)
        if (p[i])
            return false;
    return true;
}

class Wav : public ::testing::Test
{
  protected:
    std::string dir;

    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the template must be a writable array.
        char tmpl[] = "/tmp/korvell_wavXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }

    std::string write(const std::string& name, const Bytes& b)
    {
        std::string path = dir + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // A failed open is recorded but the path is still returned; the load then fails on the
        // missing file.
        if (f)
        {
            fwrite(b.data(), 1, b.size(), f);
            fclose(f);
        }
        return path;
    }
};

TEST_F(Wav, GoodFilesLoad)
{
    Bytes odd_list = {'I', 'N', 'F', 'O', 'x'};
    Bytes fmt18 = fmt_body(1, 1, 11025, 8, 2);
    Bytes t9 = tone(9);
    // A data chunk whose size claims more than the file holds: what is there loads.
    Bytes truncated = riff({fmt_chunk(), chunk("data", 5000, tone(300), false)});
    struct Case
    {
        const char* what;
        Bytes file;
        uint32_t length;
        uint32_t rate;
        Bytes expected;
    } cases[] = {
        {"plain", riff({fmt_chunk(), data_chunk(tone(100))}), 100, 22050, tone(100)},
        {"odd LIST between", riff({fmt_chunk(), chunk("LIST", 5, odd_list), data_chunk(tone(64))}),
         64, 22050, tone(64)},
        {"fmt of 18 at 11025 Hz", riff({chunk("fmt ", 18, fmt18), data_chunk(tone(50))}), 50, 11025,
         tone(50)},
        {"odd data before fmt", riff({data_chunk(t9), fmt_chunk()}), 9, 22050, t9},
        {"data past the end", truncated, 300, 22050, tone(300)},
    };
    for (const Case& c : cases)
    {
        std::string path = write("good.wav", c.file);
        WavSample s;
        memset(&s, 0xAB, sizeof(s));
        ASSERT_EQ(wav_load(path.c_str(), &s), 1) << c.what;
        EXPECT_EQ(s.length, c.length) << c.what;
        EXPECT_EQ(s.data_size, c.length) << c.what;
        EXPECT_EQ(s.sample_rate, c.rate) << c.what;
        // Every case expects 16 here, the 18-byte fmt chunk included.
        EXPECT_EQ(s.fmt_size, 16u) << c.what;
        EXPECT_EQ(s.audio_format, 1) << c.what;
        EXPECT_EQ(s.channels, 1) << c.what;
        EXPECT_EQ(s.bits_per_sample, 8) << c.what;
        EXPECT_EQ(memcmp(s.riff_tag, "RIFF", 4), 0);
        EXPECT_EQ(memcmp(s.wave_tag, "WAVE", 4), 0);
        EXPECT_EQ(memcmp(s.fmt_tag, "fmt ", 4), 0);
        EXPECT_EQ(memcmp(s.data_tag, "data", 4), 0);
        EXPECT_EQ(Bytes(s.data, s.data + s.length), c.expected) << c.what;
        // The loaded samples belong to the caller, who frees them.
        free(s.data);
    }
}

TEST_F(Wav, DamagedFilesFailWithAZeroedRecord)
{
    Bytes ok = riff({fmt_chunk(), data_chunk(tone(100))});
    // One byte short of the 44-byte header of a plain file.
    Bytes short_file(ok.begin(), ok.begin() + 43);
    Bytes not_riff = ok;
    memcpy(not_riff.data(), "RIFX", 4);
    // 44 bytes: a fmt chunk and an empty data chunk.
    Bytes empty_data = riff({fmt_chunk(), chunk("data", 0, {})});
    Bytes fmt14 = fmt_body(1, 1, 22050, 8);
    // Cutting the body to 14 bytes drops the bits-per-sample field.
    fmt14.resize(14);
    // A data header at the very end: nothing of it is in the file.
    Bytes data_at_end = riff({fmt_chunk(), chunk("LIST", 4, {0, 0, 0, 0}), chunk("data", 64, {})});
    struct Case
    {
        const char* what;
        Bytes file;
    } cases[] = {
        {"43 bytes", short_file},
        {"not RIFF", not_riff},
        {"not WAVE", riff({fmt_chunk(), data_chunk(tone(100))}, "AVI ")},
        {"zero data", empty_data},
        {"16-bit", riff({fmt_chunk(1, 1, 22050, 16), data_chunk(tone(100))})},
        {"stereo", riff({fmt_chunk(1, 2, 22050, 8), data_chunk(tone(100))})},
        {"float format", riff({fmt_chunk(3, 1, 22050, 8), data_chunk(tone(100))})},
        {"rate 0", riff({fmt_chunk(1, 1, 0, 8), data_chunk(tone(100))})},
        {"no fmt", riff({data_chunk(tone(100)), chunk("LIST", 20, Bytes(20, 1))})},
        {"no data", riff({fmt_chunk(), chunk("LIST", 40, Bytes(40, 1))})},
        {"fmt of 14", riff({chunk("fmt ", 14, fmt14), data_chunk(tone(100))})},
        {"huge chunk before data",
         riff({fmt_chunk(), chunk("LIST", 0xFFFFFFFFu, Bytes(8, 0)), data_chunk(tone(100))})},
        {"fmt body cut by the file", riff({data_chunk(tone(40)), chunk("fmt ", 16, {1, 0, 1})})},
        {"data header at the end", data_at_end},
    };
    for (const Case& c : cases)
    {
        std::string path = write("bad.wav", c.file);
        WavSample s;
        memset(&s, 0xAB, sizeof(s));
        EXPECT_EQ(wav_load(path.c_str(), &s), 0) << c.what;
        // A failure must zero the record, not leave it half filled.
        EXPECT_TRUE(all_zero(s)) << c.what;
    }
    WavSample s;
    EXPECT_EQ(wav_load((dir + "/missing.wav").c_str(), &s), 0);
    EXPECT_TRUE(all_zero(s));
    // Only the return value is checked for a null path; s keeps whatever the missing-file case
    // left.
    EXPECT_EQ(wav_load(nullptr, &s), 0);
}

TEST_F(Wav, GameStylePathsResolve)
{
    write("KV_WHST.WAV", riff({fmt_chunk(), data_chunk(tone(60))}));
    WavSample s;
    // The file is written in capitals but asked for with a backslash and lower case, and the load
    // is expected to find it anyway.
    std::string path = dir + "\\kv_whst.wav";
    ASSERT_EQ(wav_load(path.c_str(), &s), 1);
    EXPECT_EQ(s.length, 60u);
    free(s.data);
}

} // namespace
