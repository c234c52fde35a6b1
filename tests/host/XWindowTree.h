#pragma once

// What the tests see of the X server's window tree. Xlib stays in
// XWindowTree.cpp: its macros clash with GoogleTest's names.
#include <cstdint>
#include <string>
#include <vector>

namespace TVL::HostTest
{

struct TopLevelWindow
{
    uint64_t id;
    std::string name;
    int x, y, width, height;
};

// The root window's mapped children, bottom first, with their WM_NAME;
// none without a display.
std::vector<TopLevelWindow> viewableTopLevelWindows();

// Windows the plug-in has put inside the host's window; -1 without a display.
int countChildWindows (uint64_t window);

} // namespace TVL::HostTest
