#include <stb_image_write.h>

#include <cstdio>
#include <cstring>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Renderer.h"

namespace eng {

bool Renderer::read_pixels(std::vector<std::uint8_t>& rgba) {
  if (!device_) return false;
  if (painted_frame_ != world_.time.frame) paint_now();
  auto w = static_cast<std::size_t>(size_.x), h = static_cast<std::size_t>(size_.y);
  std::vector<std::uint8_t> raw(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, main_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads the bottom row first; images are written top row first.
  rgba.resize(raw.size());
  for (std::size_t y = 0; y < h; ++y) std::memcpy(&rgba[y * w * 4], &raw[(h - 1 - y) * w * 4], w * 4);
  return true;
}

void Renderer::capture() {
  long frame = world_.time.frame;
  if (!capture_due()) return;
  std::vector<std::uint8_t> px;
  if (!read_pixels(px)) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%05ld.png", frame);
  std::string path = capture_dir_ + name;
  // Speed over size: captures are for looking at, and a full-size frame at the default level
  // takes several times longer to write.
  stbi_write_png_compression_level = 2;
  if (!stbi_write_png(path.c_str(), size_.x, size_.y, 4, px.data(), size_.x * 4))
    once("capture", "render: cannot write the capture " + path);
}

}  // namespace eng
