#pragma once

// The colour on screen at a point of the root window, for tests that must
// wait until the plug-in has drawn something. Xlib stays in ScreenPixel.cpp:
// its macros clash with GoogleTest's names.
namespace TVL::MenuTest
{

// 0xRRGGBB at (x, y); -1 without a display or outside the screen.
long screenPixel (int x, int y);

} // namespace TVL::MenuTest
