/*
 * Converts between the bytes of a RIFF WAVE file and planar double samples, holding the whole file
 * in one byte vector in either direction. Reading walks the chunks to find the format and the
 * sample data, checks that the pair can be decoded, then splits the interleaved frames into
 * channels. Writing builds the header and the interleaved samples in memory before the file is
 * opened. Multi-byte values are moved a byte at a time, so the byte order of the machine doesn't
 * matter. Both directions return false with a reason in error on failure.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace TVL
{

namespace
{
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;
constexpr size_t riffHeaderSize = 12;
constexpr size_t chunkHeaderSize = 8;
constexpr size_t minimumFormatSize = 16;
constexpr size_t extensibleFormatSize = 40;
// The sub-format begins here in an extensible format chunk, and its first two bytes carry the
// ordinary format code.
constexpr size_t extensibleSubFormatOffset = 24;

// Starts at the highest byte, so 34 12 gives 0x1234. count must not exceed 4, the width of the
// result.
uint32_t readLittle (const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count; --i >= 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// Emits the low count bytes, lowest first, and drops the rest: 0x1234 with a count of 4 becomes 34
// 12 00 00.
void writeLittle (std::vector<uint8_t>& out, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back ((uint8_t) (value >> (8 * i)));
}

void writeTag (std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((uint8_t) tag[i]);
}

// Expects a pair that isSupported accepts, since any float width other than 32 is read as 64 bits.
// Integers are scaled into [-1, 1); floats pass through unscaled.
double decodeSample (const uint8_t* bytes, uint16_t format, int bits)
{
    if (format == formatFloat)
    {
        if (bits == 32)
        {
            const uint32_t raw = readLittle (bytes, 4);
            float value;
            std::memcpy (&value, &raw, sizeof value);
            return value;
        }
        const uint64_t raw = readLittle (bytes, 4) | ((uint64_t) readLittle (bytes + 4, 4) << 32);
        double value;
        std::memcpy (&value, &raw, sizeof value);
        return value;
    }

    // Sign-extend the little-endian integer from its top byte.
    const int bytesPerSample = bits / 8;
    const uint32_t raw = readLittle (bytes, bytesPerSample);
    // For 24 bits the shift is 8: ff ff ff is moved up to 0xffffff00, and the signed shift back
    // yields -1.
    const int shift = 32 - bits;
    const int32_t value = (int32_t) (raw << shift) >> shift;
    return value / (double) (1ull << (bits - 1));
}

bool isSupported (uint16_t format, int bits)
{
    if (format == formatPcm)
        return bits == 16 || bits == 24 || bits == 32;
    if (format == formatFloat)
        return bits == 32 || bits == 64;
    return false;
}
} // namespace

bool WavFile::read (const std::string& path, std::string& error)
{
    std::ifstream file (path, std::ios::binary);
    if (! file)
    {
        error = "cannot open " + path;
        return false;
    }

    const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    // The size test comes first so that both comparisons stay inside the vector.
    if (bytes.size() < riffHeaderSize || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is not a RIFF WAVE file";
        return false;
    }

    uint16_t format = 0;
    int numChannels = 0;
    int bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    // Chunks are recorded as they come and judged after the walk; a repeated chunk replaces the
    // earlier one.
    for (size_t pos = riffHeaderSize; pos + chunkHeaderSize <= bytes.size();)
    {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t available = bytes.size() - pos - chunkHeaderSize;
        // A declared size that runs past the end of the file is cut to the bytes present, so a
        // truncated data chunk still yields its samples.
        const size_t size = std::min<size_t> (readLittle (chunk + 4, 4), available);
        const uint8_t* body = chunk + chunkHeaderSize;

        if (std::memcmp (chunk, "fmt ", 4) == 0 && size >= minimumFormatSize)
        {
            format = (uint16_t) readLittle (body, 2);
            numChannels = (int) readLittle (body + 2, 2);
            sampleRate = readLittle (body + 4, 4);
            bits = (int) readLittle (body + 14, 2);
            if (format == formatExtensible && size >= extensibleFormatSize)
                format = (uint16_t) readLittle (body + extensibleSubFormatOffset, 2);
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            data = body;
            dataSize = size;
        }

        // Chunks are padded to an even length that their size doesn't count: a 5-byte body
        // advances pos by 8 + 5 + 1 = 14.
        pos += chunkHeaderSize + size + (size & 1);
    }

    // Rejects the initial zeros when no usable format chunk was found, which also keeps frameSize
    // below from being zero.
    if (data == nullptr || numChannels <= 0 || ! isSupported (format, bits))
    {
        error = path + ": unsupported WAVE format (need PCM 16/24/32 or float 32/64 with a data chunk)";
        return false;
    }

    const size_t bytesPerSample = (size_t) bits / 8;
    const size_t frameSize = bytesPerSample * (size_t) numChannels;
    // Rounds down, dropping a partial last frame: 10 bytes of 16-bit stereo give 2 frames.
    const size_t numFrames = dataSize / frameSize;

    channels.assign ((size_t) numChannels, std::vector<double> (numFrames));
    for (size_t frame = 0; frame < numFrames; ++frame)
        for (size_t c = 0; c < (size_t) numChannels; ++c)
            channels[c][frame] = decodeSample (data + frame * frameSize + c * bytesPerSample, format, bits);

    return true;
}

// The frame count comes from the first channel, so the others must hold at least as many samples.
bool WavFile::write (const std::string& path, int bitsPerSample, std::string& error) const
{
    if (bitsPerSample != 32 && bitsPerSample != 64)
    {
        error = "only 32 and 64 bit float output is written";
        return false;
    }

    const uint64_t bytesPerSample = (uint64_t) bitsPerSample / 8;
    const uint64_t numChannels = channels.size();
    const uint64_t numFrames = (uint64_t) getNumFrames();
    const uint64_t dataSize = numFrames * numChannels * bytesPerSample;

    std::vector<uint8_t> out;
    out.reserve ((size_t) (dataSize + 64));
    writeTag (out, "RIFF");
    // Counts everything after this field: 4 + 8 + 16 + 8 = 36 bytes plus the samples.
    writeLittle (out, 4 + chunkHeaderSize + minimumFormatSize + chunkHeaderSize + dataSize, 4);
    writeTag (out, "WAVE");
    writeTag (out, "fmt ");
    writeLittle (out, minimumFormatSize, 4);
    writeLittle (out, formatFloat, 2);
    writeLittle (out, numChannels, 2);
    writeLittle (out, (uint64_t) sampleRate, 4);
    writeLittle (out, (uint64_t) sampleRate * numChannels * bytesPerSample, 4);
    writeLittle (out, numChannels * bytesPerSample, 2);
    writeLittle (out, (uint64_t) bitsPerSample, 2);
    writeTag (out, "data");
    writeLittle (out, dataSize, 4);

    for (uint64_t frame = 0; frame < numFrames; ++frame)
        for (const auto& channel : channels)
        {
            if (bitsPerSample == 32)
            {
                const float value = (float) channel[frame];
                uint32_t raw;
                std::memcpy (&raw, &value, sizeof raw);
                writeLittle (out, raw, 4);
            }
            else
            {
                uint64_t raw;
                std::memcpy (&raw, &channel[frame], sizeof raw);
                writeLittle (out, raw, 8);
            }
        }

    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) out.size());
    // A failed open leaves the stream failed, so this test covers that case too.
    if (! file)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace TVL
