#pragma once

#ifdef _WIN32
 #include <string>
 #include <windows.h>

namespace TVL
{

// UTF-8 to the UTF-16 that the wide Win32 calls take.
inline std::wstring toWide (const std::string& text)
{
    const int length = MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide ((size_t) (length > 0 ? length : 1), L'\0');
    if (length > 0)
        MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.resize (wide.size() - 1);
    return wide;
}

} // namespace TVL
#endif
