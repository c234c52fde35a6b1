/*
 * Steps through the bytes one sequence at a time; the lead byte sets how many continuation bytes
 * must follow and the range of the first.
 */
#include "StrictUtf8.h"

namespace TVL
{

bool isStrictUtf8 (const unsigned char* p, const unsigned char* end)
{
    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int numContinuations = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)
            numContinuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            numContinuations = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            // 0xed 0xa0 would begin U+D800, the first surrogate, so 0x9f is the limit.
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            numContinuations = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        // The length is tested first, so no byte at or past end is read.
        if (end - p < numContinuations || p[0] < low || p[0] > high)
            return false;

        for (int i = 1; i < numContinuations; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += numContinuations;
    }

    // An empty range is valid too.
    return true;
}

} // namespace TVL
