// Meshes under interface elements (the shop's item pictures and hero preview) are drawn over the
// canvas in the element's pixels, nearer for smaller z, and never in the world; and the marks the
// shop writes ("✓") have glyphs of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtx/string_cast.hpp>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {

void no_game_types(eng::Registry&) {}

// A camera looking at an empty blue sky and a white card in the middle of the canvas, with a red
// cube 200 pixels wide on it and a green one 100 pixels nearer, shifted right by `shift` pixels.
std::string scene(float shift) {
  char text[2048];
  std::snprintf(text, sizeof text, R"({"objects": [
    {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "clear_color": [0, 0, 1, 1]}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "kind": "directional"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Card", "components": [{"type": "RectTransform", "size_delta": [900, 900]}, {"type": "Image"}],
       "children": [
        {"name": "Red", "scale": 200, "components": [{"type": "MeshRenderer", "mesh": "box",
          "materials": [{"color": [1, 0, 0, 1], "shader": "Unlit/Color"}]}]},
        {"name": "Green", "position": [%g, 0, -100], "scale": 200, "components": [{"type": "MeshRenderer", "mesh": "box",
          "materials": [{"color": [0, 1, 0, 1], "shader": "Unlit/Color"}]}]}]}]}]})",
                shift);
  return text;
}

struct Picture {
  explicit Picture(float shift)
      : cap(test::temp_dir("canvas-mesh")),
        h(scene(shift), &no_game_types, {"--size", "180x370", "--capture", cap, "--capture-every", "1000000"}) {}
  ~Picture() { std::filesystem::remove_all(cap); }
  glm::ivec4 at(glm::vec2 p) const {
    int x = static_cast<int>(p.x), y = 369 - static_cast<int>(p.y);
    const std::uint8_t* c = &px[(static_cast<std::size_t>(y) * 180 + static_cast<std::size_t>(x)) * 4];
    return {c[0], c[1], c[2], c[3]};
  }
  std::string cap;
  test::Harness h;
  std::vector<std::uint8_t> px;
};

bool red(glm::ivec4 c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool green(glm::ivec4 c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool white(glm::ivec4 c) { return c.r > 230 && c.g > 230 && c.b > 230; }

}  // namespace

TEST(CanvasMesh, DrawnOverItsCardInCanvasPixelsNearerForSmallerZAndNotInTheWorld) {
  Picture p(300);
  ASSERT_TRUE(p.h.ok) << p.h.log();
  p.h.frames(1);
  ASSERT_TRUE(p.h.w().render->read_pixels(p.px)) << p.h.log();
  glm::vec4 card = p.h.find("Canvas/Card")->find<eng::RectTransform>()->screen_rect();
  glm::vec2 mid(card.x + card.z / 2, card.y + card.w / 2);
  float px_per_ref = card.z / 900;  // the canvas scale
  EXPECT_TRUE(red(p.at(mid))) << glm::to_string(p.at(mid));
  EXPECT_TRUE(green(p.at(mid + glm::vec2(300 * px_per_ref, 0)))) << "in front of the card";
  EXPECT_TRUE(white(p.at(mid + glm::vec2(0, 300 * px_per_ref)))) << "the card around the cube";
  EXPECT_FALSE(p.h.find("Canvas/Card/Red")->find<eng::MeshRenderer>()->visible()) << "not one of the world's renderers";

  Picture over(50);  // the green cube overlaps the red one from nearer
  ASSERT_TRUE(over.h.ok);
  over.h.frames(1);
  ASSERT_TRUE(over.h.w().render->read_pixels(over.px));
  EXPECT_TRUE(green(over.at(mid + glm::vec2(20 * px_per_ref, 0))));
  EXPECT_TRUE(red(over.at(mid - glm::vec2(80 * px_per_ref, 0))));
}

TEST(CanvasMesh, CheckMarkHasAGlyphOfItsOwn) {
  eng::Font font;
  std::string error;
  ASSERT_TRUE(font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error)) << error;
  std::vector<eng::Font::Quad> check, unknown;
  font.layout("✓", 64, 0, 0, check);
  font.layout("?", 64, 0, 0, unknown);
  ASSERT_EQ(check.size(), 1u);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_NE(check[0].uv_min, unknown[0].uv_min);
  EXPECT_GT(check[0].max.x - check[0].min.x, 20) << "a full-width mark";
}
