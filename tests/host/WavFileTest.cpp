// Our WAV reader and writer on files built byte by byte.
#include <cstring>
#include <fstream>

#include "HostTestSupport.h"
#include "WavFile.h"

namespace TVL::HostTest
{
namespace
{
// Appends the low count bytes of value, least significant first: put (out, 44100, 4) adds 44 ac 00
// 00 in hex. Higher bits are dropped, which lets makeWav take each sample as a 64-bit integer
// whatever its width. With a count above 8 the shift would exceed the type.
void put (std::vector<uint8_t>& out, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back ((uint8_t) (value >> (8 * i)));
}

// Reads exactly four characters, so a shorter tag needs padding, as "fmt " has.
void putTag (std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((uint8_t) tag[i]);
}

// A stereo file at 44100 Hz whose samples are given as raw little-endian
// integers of bits each, with an odd-sized chunk before the data.
std::vector<uint8_t> makeWav (uint16_t format, int bits, const std::vector<uint64_t>& rawSamples, bool extensible)
{
    const uint32_t channels = 2, rate = 44100, bytes = (uint32_t) bits / 8;
    std::vector<uint8_t> fmt;
    // In the extensible form this field holds only a marker, and the real format follows in the
    // first two bytes of the 16-byte GUID.
    put (fmt, extensible ? 0xfffe : format, 2);
    put (fmt, channels, 2);
    put (fmt, rate, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 44100 * 2 * 2 = 176400 and 4.
    put (fmt, rate * channels * bytes, 4);
    put (fmt, channels * bytes, 2);
    put (fmt, (uint64_t) bits, 2);
    if (extensible)
    {
        // The size of the extension that follows: 2 for the valid bits, 4 for the channel mask and
        // 16 for the GUID.
        put (fmt, 22, 2);
        put (fmt, (uint64_t) bits, 2);
        put (fmt, 3, 4);
        put (fmt, format, 2);
        const uint8_t guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        fmt.insert (fmt.end(), guidTail, guidTail + 14);
    }

    std::vector<uint8_t> data;
    for (auto raw : rawSamples)
        put (data, raw, bits / 8);

    std::vector<uint8_t> out;
    putTag (out, "RIFF");
    // Holds the place of the RIFF size, which is known only once everything is appended.
    put (out, 0, 4);
    putTag (out, "WAVE");
    putTag (out, "fmt ");
    put (out, fmt.size(), 4);
    out.insert (out.end(), fmt.begin(), fmt.end());
    // A reader has to step over 3 bytes plus the pad byte. If it stepped over 3 only, it would
    // look for the next tag one byte too early and miss "data".
    putTag (out, "LIST");
    put (out, 3, 4);
    out.insert (out.end(), { 'a', 'b', 'c', 0 });   // odd size plus its pad byte
    putTag (out, "data");
    put (out, data.size(), 4);
    out.insert (out.end(), data.begin(), data.end());
    // The RIFF size leaves out its own tag and size field. The pcm16 case makes 64 bytes in all,
    // so 56 is stored.
    const uint32_t riffSize = (uint32_t) out.size() - 8;
    std::memcpy (out.data() + 4, &riffSize, 4);
    return out;
}

// The stream is a temporary, closed by the end of the statement, so the file can be read as soon
// as this returns.
void save (const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream (path, std::ios::binary).write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
}

// Both copy the bit pattern rather than convert the number: floatBits (0.5f) is 0x3f000000, not 0.
uint64_t floatBits (float value) { uint32_t raw; std::memcpy (&raw, &value, 4); return raw; }
uint64_t doubleBits (double value) { uint64_t raw; std::memcpy (&raw, &value, 8); return raw; }
} // namespace

TEST (WavFile, ReadsEveryPcmAndFloatFormat)
{
    struct Case
    {
        const char* name;
        uint16_t format;
        int bits;
        bool extensible;
        std::vector<uint64_t> raw;   // left, right, left, right
        std::vector<double> expected;
    };
    // Integer samples are signed and divided by 2^(bits - 1): 0x4000 is 16384 / 32768 = 0.5, and
    // 0xc00000 is -4194304 / 8388608 = -0.5. Negative full scale is therefore exactly -1.0, while
    // the positive end stays just below 1.0. Float samples come through unscaled and unclipped,
    // hence 1.5 and 2.0.
    const Case cases[] = {
        { "pcm16", 1, 16, false, { 0x0000, 0x4000, 0x8000, 0x7fff }, { 0.0, 0.5, -1.0, 32767.0 / 32768.0 } },
        { "pcm24", 1, 24, false, { 0x000000, 0xc00000, 0x800000, 0x7fffff }, { 0.0, -0.5, -1.0, 8388607.0 / 8388608.0 } },
        { "pcm32", 1, 32, false, { 0x00000000, 0x40000000, 0x80000000, 0xffffffff }, { 0.0, 0.5, -1.0, -1.0 / 2147483648.0 } },
        { "float32", 3, 32, false, { floatBits (0.25f), floatBits (-0.75f), floatBits (1.5f), floatBits (0.0f) }, { 0.25, -0.75, 1.5, 0.0 } },
        { "float64", 3, 64, false, { doubleBits (0.1), doubleBits (-0.2), doubleBits (1e-9), doubleBits (-1.0) }, { 0.1, -0.2, 1e-9, -1.0 } },
        { "extensible float32", 3, 32, true, { floatBits (0.5f), floatBits (-0.5f), floatBits (0.125f), floatBits (2.0f) }, { 0.5, -0.5, 0.125, 2.0 } },
        { "extensible pcm16", 1, 16, true, { 0x4000, 0xc000, 0x0001, 0xffff }, { 0.5, -0.5, 1.0 / 32768.0, -1.0 / 32768.0 } },
    };

    TempDirectory dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::string path = dir.file ("in.wav");
        save (path, makeWav (c.format, c.bits, c.raw, c.extensible));

        WavFile wav;
        std::string error;
        ASSERT_TRUE (wav.read (path, error)) << error;
        EXPECT_EQ (wav.sampleRate, 44100.0);
        ASSERT_EQ (wav.getNumChannels(), 2);
        ASSERT_EQ (wav.getNumFrames(), 2);
        // Samples alternate between the channels, so number 3 is channel 1, frame 1. The
        // comparison is exact because each expected value is representable as a double.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (wav.channels[(size_t) i % 2][(size_t) i / 2], c.expected[(size_t) i]) << "sample " << i;
    }
}

TEST (WavFile, RefusesWhatItCannotRead)
{
    TempDirectory dir;
    WavFile wav;
    std::string error;
    EXPECT_FALSE (wav.read (dir.file ("missing.wav"), error));

    // Thirteen bytes are enough to fill the 12-byte RIFF header, but the tags are wrong.
    save (dir.file ("text.wav"), { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!' });
    EXPECT_FALSE (wav.read (dir.file ("text.wav"), error));

    // Well formed apart from its 8-bit samples, so the error has to name the format rather than a
    // damaged file.
    save (dir.file ("pcm8.wav"), makeWav (1, 8, { 0x80, 0x80 }, false));
    EXPECT_FALSE (wav.read (dir.file ("pcm8.wav"), error));
    EXPECT_NE (error.find ("unsupported"), std::string::npos);

    EXPECT_FALSE (wav.write (dir.file ("out.wav"), 16, error));
}

TEST (WavFile, WritesFloatAndDoubleThatReadBack)
{
    TempDirectory dir;
    WavFile original;
    original.sampleRate = 96000.0;
    // 0.1 and 1.0 / 3.0 change when rounded to float, 2.0 lies beyond full scale, and -1e-30 would
    // vanish in any integer format.
    original.channels = { { 0.1, -0.5, 1.0 / 3.0 }, { 0.0, 2.0, -1e-30 }, { 0.7, 0.8, 0.9 } };

    for (int bits : { 32, 64 })
    {
        SCOPED_TRACE (bits);
        std::string error;
        ASSERT_TRUE (original.write (dir.file ("out.wav"), bits, error)) << error;
        WavFile back;
        ASSERT_TRUE (back.read (dir.file ("out.wav"), error)) << error;
        EXPECT_EQ (back.sampleRate, 96000.0);
        ASSERT_EQ (back.getNumChannels(), 3);
        // A 32-bit file can return only the nearest float, so the expected value takes the same
        // rounding: 1.0 / 3.0 comes back as about 0.33333334. A 64-bit file must return each
        // double unchanged.
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ (back.channels[c][i], bits == 32 ? (double) (float) original.channels[c][i] : original.channels[c][i]);
    }
}

} // namespace TVL::HostTest
