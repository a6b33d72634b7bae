#pragma once
// Reads back what an X window shows, as a window manager's screenshot would:
// the pixels the window system holds for it, not what the program meant to draw.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct WindowPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows from the top
  bool empty() const { return rgb.empty(); }
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Empty where the display or the window cannot be read (the window must lie
// on the screen whole and be unobscured). `window` is an id as xdotool prints it.
WindowPicture captureWindow(const std::string& display, const std::string& window);

}  // namespace kit
