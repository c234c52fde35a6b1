#pragma once

namespace TVL
{

// Strict UTF-8 (RFC 3629) from begin up to end: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut by the end. JUCE's
// string functions trust the byte counts of lead bytes, so text from outside
// passes this before it reaches them.
bool isStrictUtf8 (const unsigned char* begin, const unsigned char* end);

} // namespace TVL
