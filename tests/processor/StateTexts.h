#pragma once

// Builders of state chunks and texts for the tests and benchmarks of the
// saved state. Plain bytes: a text may hold what is not UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace TVL::test
{

inline std::string repeated (const std::string& part, int count)
{
    std::string text;
    text.reserve (part.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// The chunk form: magic "VC2!", little-endian text length, text, one zero.
inline std::vector<uint8_t> chunkOf (const std::string& text)
{
    std::vector<uint8_t> chunk { 'V', 'C', '2', '!' };
    for (int i = 0; i < 4; ++i)
        chunk.push_back ((uint8_t) (text.size() >> (8 * i)));
    chunk.insert (chunk.end(), text.begin(), text.end());
    chunk.push_back (0);
    return chunk;
}

} // namespace TVL::test
