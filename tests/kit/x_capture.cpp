/*
 * Connects to the named display, reads the window's size and then its pixels through XGetImage,
 * and packs them row by row into the returned picture. A failure at any of these steps gives an
 * empty picture. Xlib's error handler and g_refused belong to the whole process, so two captures
 * must not overlap on different threads.
 */
#include "tests/kit/x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace kit {

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};

// A request the server refuses (a window partly off the screen) would end
// the process under Xlib's default handler: this one only notes it.
bool g_refused = false;
int noteError(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}

}  // namespace

WindowPicture captureWindow(const std::string& displayName, const std::string& window) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
  if (!display) return {};
  // Base 0 accepts both decimal and 0x-prefixed ids.
  const ::Window id = std::strtoul(window.c_str(), nullptr, 0);
  g_refused = false;
  const auto previous = XSetErrorHandler(noteError);
  XWindowAttributes attributes{};
  WindowPicture picture;
  if (XGetWindowAttributes(display.get(), id, &attributes) != 0) {
    std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display.get(), id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    XSync(display.get(), False);
    if (image && !g_refused) {
      picture.width = attributes.width;
      picture.height = attributes.height;
      picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height);
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          picture.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFF));
    }
  }
  // Errors arrive asynchronously: this round trip brings in those still pending while noteError is
  // installed, before the previous handler returns.
  XSync(display.get(), False);
  XSetErrorHandler(previous);
  return picture;
}

}  // namespace kit
