// The browser has no off-screen context of its own: the page's canvas is the only one, so
// capture and other windowless drawing are left to the desktop build.
#include "platform/render/Offscreen.h"

namespace eng {

Offscreen::~Offscreen() = default;

bool Offscreen::open(std::string& error) {
  error = "the browser build draws only into the page's canvas";
  return false;
}

}  // namespace eng
