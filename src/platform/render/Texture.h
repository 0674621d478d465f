#pragma once
// Texture: an RGBA8 image kept on the CPU, with a dirty rectangle so the renderer re-uploads only
// the part that changed since its last upload. Game code may edit pixels every frame.
//
// Errors: load() returns nullptr and fills `error` with the path and the reason; pixel access
// outside the image is ignored by set_pixel and reads as transparent black from get_pixel.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

using Rgba8 = glm::u8vec4;

class Texture {
 public:
  // Starts opaque white; sizes below 1 become 1.
  Texture(int width, int height, std::string name = {});
  static std::shared_ptr<Texture> load(const std::string& path, std::string& error);

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  // Row 0 is the top of the image, as in the file; texture coordinate v = 0 is its bottom row.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Inline: brushes call it for every pixel they paint.
  void set_pixel(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    if (x < lo_.x) lo_.x = x;
    if (y < lo_.y) lo_.y = y;
    if (x >= hi_.x) hi_.x = x + 1;
    if (y >= hi_.y) hi_.y = y + 1;
  }
  void set_pixel(int x, int y, glm::vec4 c);
  Rgba8 get_pixel(int x, int y) const;
  glm::vec4 get_color(int x, int y) const;
  void fill(Rgba8 c);
  // Bulk writes: rows of width()*4 bytes, top row first. They reach the GPU only once touch()
  // names the region they changed.
  std::uint8_t* mutable_pixels() { return pixels_.data(); }
  void touch(int x, int y, int w, int h);

  // Smoothing when sampled (linear) or nearest pixel; repeat or clamp at the edges. Read when
  // the texture first goes up (or changes size).
  bool linear = true;
  bool repeat = true;
  // False for an image that is neither painted nor read once it is up (a font's atlas): the
  // renderer then lets the CPU copy go after its first upload, and pixels() is empty from then on.
  bool keep_pixels = true;
  void drop_pixels() { std::vector<std::uint8_t>().swap(pixels_); }

  // Dirty rectangle since the last upload: empty when w == 0.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Rect dirty() const {
    if (hi_.x <= lo_.x || hi_.y <= lo_.y) return {};
    return {lo_.x, lo_.y, hi_.x - lo_.x, hi_.y - lo_.y};
  }
  void clear_dirty() {
    lo_ = glm::ivec2(INT32_MAX);
    hi_ = glm::ivec2(INT32_MIN);
  }

  // The GPU copy, kept by the renderer that uploaded it. A texture may outlive that renderer:
  // the name then goes back through `bin` (or is forgotten if the renderer is gone).
  struct Gpu {
    unsigned name = 0;
    int width = 0, height = 0;
    std::weak_ptr<std::vector<unsigned>> bin;
    Gpu() = default;
    Gpu(const Gpu&) = delete;
    Gpu& operator=(const Gpu&) = delete;
    ~Gpu() {
      if (auto b = bin.lock(); b && name) b->push_back(name);
    }
  };
  Gpu gpu;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  // The dirty rectangle as its corners, cheap to widen one pixel at a time.
  glm::ivec2 lo_{INT32_MAX}, hi_{INT32_MIN};
};

}  // namespace eng
