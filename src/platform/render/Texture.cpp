/*
 * Creates, loads and edits RGBA8 images in memory, four bytes a pixel in one tightly packed array.
 * Writes made here also widen the dirty corners lo_ and hi_, which only grow until clear_dirty()
 * resets them, so several edits merge into one rectangle.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

namespace eng {

Texture::Texture(int width, int height, std::string name)
    : name(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {
  touch(0, 0, width_, height_);
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = path + ": cannot read the image (" + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  auto name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // The constructor has already marked the whole image dirty, so the copy needs no touch(). Asking
  // stb_image for 4 channels makes its buffer exactly as long as pixels_.
  auto t = std::make_shared<Texture>(w, h, name);
  std::memcpy(t->pixels_.data(), data, t->pixels_.size());
  stbi_image_free(data);
  return t;
}

void Texture::set_pixel(int x, int y, glm::vec4 c) {
  // Clamping keeps the bytes from wrapping, and adding 0.5 rounds: 0.5 becomes 128.
  glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  set_pixel(x, y, Rgba8(v));
}

Rgba8 Texture::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba8(0);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

glm::vec4 Texture::get_color(int x, int y) const { return glm::vec4(get_pixel(x, y)) / 255.0f; }

void Texture::fill(Rgba8 c) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
  touch(0, 0, width_, height_);
}

// Cuts the region to the image: touch(-2, 0, 5, 1) marks columns 0 to 2. An empty region leaves
// the rectangle as it was.
void Texture::touch(int x, int y, int w, int h) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x1 <= x0 || y1 <= y0) return;
  lo_ = glm::min(lo_, glm::ivec2(x0, y0));
  hi_ = glm::max(hi_, glm::ivec2(x1, y1));
}

}  // namespace eng
