#pragma once
// Font: one TrueType face baked once into a texture atlas (stb_truetype), and text layout into
// glyph quads: lines split at '\n' and, when a width is given, wrapped between words. Text is
// UTF-8; characters outside Latin-1 and the few marks of kExtraChars are drawn as '?'.
//
// Errors: load() returns false with the file and the reason in `error`.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;

class Font {
 public:
  static constexpr int kBakePixels = 64;
  static constexpr int kAtlasSize = 1024;
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 224;
  // Marks the interface writes besides Latin-1: check, cross, star.
  static constexpr int kExtraChars[] = {0x2713, 0x2717, 0x2605};
  static constexpr int kExtraCount = 3;

  Font();
  ~Font();
  bool load(const std::string& ttf_path, std::string& error);
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

  struct Quad {
    glm::vec2 min, max;        // y up
    glm::vec2 uv_min, uv_max;  // uv_min at min
  };
  // Lays `text` out at `size` units of glyph height, the block's top-left corner at the origin
  // (so the glyphs have negative y); each line sits at align_x (0 left, 0.5 centre, 1 right) of
  // the block. Returns the block's width and height.
  glm::vec2 layout(const std::string& text, float size, float wrap_width, float align_x, std::vector<Quad>& out) const;
  float line_height(float size) const;

 private:
  struct Baked;
  std::unique_ptr<Baked> baked_;
  std::shared_ptr<Texture> atlas_;
  float ascent_ = 0, line_ = 0;  // in baked pixels
  int atlas_height_ = kAtlasSize;
};

}  // namespace eng
