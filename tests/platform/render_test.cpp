// The renderer as the game drives it: small scenes drawn off-screen at 180 x 370 and checked
// by pixel, the camera's screen maths, the mesh generator and loader, how broken scene fields
// are reported, and the window's device input (SDL's off-screen video driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/gtx/string_cast.hpp>

#include "platform/app/Options.h"
#include "platform/app/Window.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Outline.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

namespace {

const std::string kFixtures = std::string(ARCADE_FIXTURES) + "/render";

// The harness takes a callback that registers a game's component types. These scenes use the
// engine's own, so there is nothing to add.
void no_game_types(eng::Registry&) {}

// Camera at z = -5 looking along +z at the origin, a blue sky and one sun.
const std::string kView = R"(
  {"name": "Cam", "position": [0, 0, -5],
   "components": [{"type": "Camera", "field_of_view": 60, "clear_color": [0, 0, 1, 1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "kind": "directional"}]})";

// Tests name just the switches they change, as in {.view = false}; the others keep these defaults.
struct Setup {
  bool draw = true;   // off-screen GL; otherwise headless without a picture
  bool loads = true;  // the scene is expected to load
  bool view = true;   // add kView's camera and sun
};

// Builds the scene's JSON from a list of objects without a leading comma. The joining comma is
// written only when both the view and some objects are there, because a trailing one would not
// parse.
std::string scene(const std::string& objects, bool view) {
  std::string list = view ? kView + (objects.empty() ? "" : ",") + objects : objects;
  return "{\"objects\": [" + list + "]}";
}

// A scene drawn off-screen; pixels are addressed from the bottom-left like screen points.
struct Picture {
  // Capturing is what makes the headless harness draw off-screen. The interval is far longer than
  // any run here, so after the first frame no picture falls due for saving, and read_pixels draws
  // the ones the tests ask for.
  explicit Picture(const std::string& objects, Setup s = {})
      : cap(test::temp_dir("render")),
        h(scene(objects, s.view), &no_game_types,
          s.draw ? std::vector<std::string>{"--size", "180x370", "--capture", cap, "--capture-every", "1000000"}
                 : std::vector<std::string>{"--size", "180x370"}) {
    // A scene that is expected to fail still leaves a harness behind, so the test can read its
    // log.
    EXPECT_EQ(h.ok, s.loads) << h.log();
  }
  ~Picture() { std::filesystem::remove_all(cap); }
  eng::Renderer& r() { return *h.w().render; }
  // Steps the world once, then fetches that frame's pixels into px. The assertion needs a void
  // function and leaves just this one on failure; the calling test carries on.
  void frame() {
    h.frames(1);
    ASSERT_TRUE(r().read_pixels(px)) << h.log();
  }
  // The pixel rows are stored top first, four bytes each pixel, so y is flipped: at(90, 185) reads
  // row 184 and byte (184 * 180 + 90) * 4 = 132840. Nothing checks the range here, so x must stay
  // within 0..179 and y within 0..369.
  glm::ivec4 at(int x, int y) const {
    y = 369 - y;
    const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 180 + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Fractions are cut off, so a point may land up to a pixel lower or further left than computed.
  // Tests keep a distance of about two pixels from edges for that reason.
  glm::ivec4 at(glm::vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Uses the main camera as it stands at the call and drops the depth, so a test that moves the
  // camera must ask again.
  glm::vec2 screen(glm::vec3 world) { return glm::vec2(r().main_camera()->world_to_screen(world)); }

  // Declared before h because members are built in this order and h's options contain this path.
  std::string cap;
  test::Harness h;
  std::vector<std::uint8_t> px;
};

// The colour tests take wide bands instead of exact values, since lighting changes the shade of a
// surface. The three bands do not overlap.
bool is_red(glm::ivec4 c) { return c.r > 180 && c.g < 70 && c.b < 70; }
bool is_sky(glm::ivec4 c) { return c.b > 180 && c.r < 120 && c.g < 120; }
bool is_green(glm::ivec4 c) { return c.g > 180 && c.r < 90 && c.b < 90; }

const std::string kRedCube = R"({"name": "Cube", "components": [{"type": "MeshRenderer", "mesh": "box",
    "materials": [{"color": [1, 0, 0, 1]}]}]})";

}  // namespace

TEST(RenderPicture, RedCubeFillsItsProjectedSquare) {
  Picture p(kRedCube);
  p.frame();
  EXPECT_TRUE(is_red(p.at(90, 185))) << glm::to_string(p.at(90, 185));
  EXPECT_TRUE(is_sky(p.at(2, 367))) << glm::to_string(p.at(2, 367));
  // The front face's edges land where the camera maths says they do.
  glm::vec2 right = p.screen({0.5f, 0, -0.5f}), top = p.screen({0, 0.5f, -0.5f});
  // The camera is on the -z side, so the face at z = -0.5 is the near one and sets the silhouette.
  // Two pixels to either side of its edge leave room for rounding.
  EXPECT_TRUE(is_red(p.at(right - glm::vec2(2, 0))));
  EXPECT_TRUE(is_sky(p.at(right + glm::vec2(2, 0))));
  EXPECT_TRUE(is_red(p.at(top - glm::vec2(0, 2))));
  EXPECT_TRUE(is_sky(p.at(top + glm::vec2(0, 2))));
}

TEST(RenderCapture, OffScreenOnlyTheSavedFramesAreDrawn) {
  std::string cap = test::temp_dir("every");
  test::Harness h(scene(kRedCube, true), &no_game_types,
                  {"--size", "180x370", "--capture", cap, "--capture-every", "10"});
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(30);
  // Thirty frames at an interval of ten save frames 1, 11 and 21. Counting starts with the first
  // frame, which is why frame 30 has no file.
  EXPECT_EQ(h.w().render->stats().frames_drawn, 3);
  EXPECT_TRUE(std::filesystem::exists(cap + "/frame_00021.png"));
  EXPECT_FALSE(std::filesystem::exists(cap + "/frame_00030.png"));
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(h.w().render->read_pixels(px)) << "a frame nobody saved is drawn when its pixels are asked for";
  // The request for pixels drew one more frame, 3 + 1, and did not reuse the picture saved at
  // frame 21.
  EXPECT_EQ(h.w().render->stats().frames_drawn, 4);
  std::filesystem::remove_all(cap);
}

TEST(RenderPicture, InstancingKeepsManyObjectsToFewDrawCalls) {
  std::string objs;
  // A grid 15 wide and 10 high with 0.4 between neighbours: x runs from -2.8 to 2.8 and y from -2
  // to 1.6, all inside the view at z = 8. Boxes and spheres alternate, so two meshes have to be
  // batched. Each entry starts with a comma because the list follows the red cube.
  for (int i = 0; i < 150; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf, R"(,{"name": "B%d", "position": [%g, %g, 8], "scale": 0.3, "components": [
        {"type": "MeshRenderer", "mesh": "%s", "materials": [{"color": [1, 0.5, 0, 1]}]}]})",
                  i, (i % 15 - 7) * 0.4, (i / 15 - 5) * 0.4, i % 2 ? "box" : "sphere");
    objs += buf;
  }
  // Behind the camera: culled.
  for (int i = 0; i < 10; ++i)
    objs += R"(,{"name": "Back", "position": [0, 0, -9], "components": [{"type": "MeshRenderer"}]})";
  Picture p(kRedCube + objs);
  p.frame();
  // The 150 of the grid and the red cube; the ten behind the camera must not be counted.
  EXPECT_EQ(p.r().stats().visible, 151);
  // Shadow and main pass, two meshes each, the sky: far from one call per object.
  EXPECT_LE(p.r().stats().draw_calls, 8);
}

TEST(RenderPicture, SunCastsACubesShadowOnTheGroundAndNotOnItself) {
  // The same points are read with and without shadows, so a dark spot in the first run can be put
  // down to the shadow and not to the ground's shading.
  for (bool shadows : {true, false}) {
    SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
    Picture p(std::string(R"({"name": "Top", "position": [0, 12, 0], "rotation": [90, 0, 0],
          "components": [{"type": "Camera", "main": true}]},
        {"name": "Low sun", "rotation": [60, 0, 0], "components": [{"type": "Light", "kind": "directional", "shadows": )") +
                  (shadows ? "true" : "false") + R"(}]},
        {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [{"color": [0.5, 0.5, 0.5, 1]}]}]},
        {"name": "Cube", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer", "mesh": "box",
          "materials": [{"color": [0.5, 0.5, 0.5, 1]}]}]})",
              {.view = false});
    p.frame();
    // The sun shines down at 60 degrees towards +z: the shadow reaches 0.58 past the cube's +z side.
    glm::ivec4 shade = p.at(p.screen({0, 0, 0.8f})), open = p.at(p.screen({0, 0, -1.5f})),
               top = p.at(p.screen({0, 1, 0}));
    if (shadows) {
      EXPECT_LT(shade.g, open.g * 0.8) << glm::to_string(shade) << " vs " << glm::to_string(open);
    } else {
      EXPECT_NEAR(shade.g, open.g, 2);
    }
    EXPECT_NEAR(top.g, open.g, 3);  // the lit top shades like lit ground: no speckles of self-shadow
  }
}

TEST(RenderPicture, AFloorThatCastsNoShadowStillTakesThoseFallingOnIt) {
  // Seen from above: a floor that throws no shadow of its own, a cube on it, and a tall pole out
  // of view whose shadow reaches into it (casters are chosen by where their shadows can fall).
  Picture p(
      R"({"name": "Top", "position": [0, 12, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "main": true}]},
      {"name": "Low sun", "rotation": [40, 0, 0], "components": [{"type": "Light", "kind": "directional"}]},
      {"name": "Floor", "position": [0, -0.1, 0], "scale": [30, 0.2, 40], "components": [{"type": "MeshRenderer", "mesh": "box",
        "cast_shadows": false, "materials": [{"color": [0.5, 0.5, 0.5, 1]}]}]},
      {"name": "Cube", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer", "mesh": "box",
        "materials": [{"color": [0.5, 0.5, 0.5, 1]}]}]},
      {"name": "Pole", "position": [2, 4, -14], "scale": [0.5, 8, 0.5], "components": [{"type": "MeshRenderer", "mesh": "box",
        "materials": [{"color": [0.5, 0.5, 0.5, 1]}]}]})",
      {.view = false});
  p.frame();
  // The case depends on this: the camera culls the pole, so its shadow can show only if casters
  // are picked separately from what is in view.
  ASSERT_FALSE(p.h.find("Pole")->find<eng::MeshRenderer>()->visible());
  // The sun shines down at 40 degrees towards +z: the pole's shadow reaches 9.5 m along it.
  glm::ivec4 open = p.at(p.screen({-2, 0, -3})), cube = p.at(p.screen({0, 0, 0.8f})),
             pole = p.at(p.screen({2, 0, -5.5f}));
  EXPECT_LT(cube.g, open.g * 0.8) << glm::to_string(cube) << " vs " << glm::to_string(open);
  EXPECT_LT(pole.g, open.g * 0.8) << glm::to_string(pole) << " vs " << glm::to_string(open);
}

TEST(RenderEffects, LinesAndParticlesInViewAreDrawn) {
  // Each reaches into the view from outside it or sits in it; out-of-view ones are left out of
  // the picture's work, so what shows must still be drawn.
  struct Case {
    const char* what;
    std::string objects;
    // World point that must come out green. In the second case the holder's 1 and the line's -2
    // add up to y = -1, so a line drawn without its parent's transform would miss it.
    glm::vec3 at;
  } cases[] = {
      {"a world line from off the screen",
       R"({"name": "Line", "components": [{"type": "LineRenderer", "width": 0.3,
          "color": [0, 1, 0, 1], "positions": [[-30, 0, 0], [0, 0, 0]]}]})",
       {-0.5f, 0, 0}},
      {"a line in its object's space, the object moved",
       R"({"name": "Holder", "position": [0, 1, 0], "children": [
          {"name": "Line", "position": [0, -2, 0], "components": [{"type": "LineRenderer", "width": 0.3, "world_space": false,
            "color": [0, 1, 0, 1], "positions": [[-1, 0, 0], [1, 0, 0]]}]}]})",
       {0, -1, 0}},
      {"particles",
       R"({"name": "Puff", "position": [0, 0.5, 0], "components": [{"type": "ParticleSystem", "rate": 200,
          "speed": 0, "gravity": 0, "size": 0.6, "lifetime": 5, "color": [0, 1, 0, 1], "end_color": [0, 1, 0, 1]}]})",
       {0, 0.5f, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p(c.objects);
    // Gives the emitter time to fill: at 60 frames a second, ten frames of a rate of 200 make
    // about 33 particles. With no speed and no gravity they stay at the emitter, and a lifetime of
    // 5 seconds outlasts the test.
    p.h.frames(10);
    p.frame();
    EXPECT_TRUE(is_green(p.at(p.screen(c.at)))) << glm::to_string(p.at(p.screen(c.at)));
  }
}

TEST(RenderSky, ShowsWhereverNothingCoversItWhileTheGroundFillsMostRows) {
  // The sky is left out of the rows the largest solid box fills from edge to edge. Whatever the
  // view, no pixel may stay the black the picture starts from, and the sky shows as far as the
  // ground leaves it open.
  struct Case {
    const char* name;
    glm::vec3 eye;
    glm::vec3 rotation;  // of the camera; x > 0 looks down
    float far_plane;
    float thickness;       // of the 200 x 200 m ground box
    float sky_lo, sky_hi;  // the share of sky pixels
  };
  // The limits follow from the geometry. From 10 m up the ground fills the whole view, so no sky
  // is allowed. Cutting the far plane to 30 uncovers the strip between there and the horizon,
  // which raises the lower limit to 0.4. Inside the 40 m thick box the camera sees no face of it,
  // so every pixel must be sky. The last camera stands at z = -150, outside the box's -100..100,
  // and looks away from it.
  const Case cases[] = {{"looking down", {0, 10, 0}, {90, 0, 0}, 1000, 0.2f, 0, 0},
                        {"at the horizon", {0, 2, -20}, {5, 0, 0}, 1000, 0.2f, 0.2f, 0.6f},
                        {"the far plane cuts the ground", {0, 2, -20}, {5, 0, 0}, 30, 0.2f, 0.4f, 0.95f},
                        {"the horizon aslant", {0, 2, -20}, {5, 0, 25}, 1000, 0.2f, 0.2f, 0.6f},
                        {"the camera inside the box", {0, 0, 0}, {5, 0, 0}, 1000, 40, 1, 1},
                        {"the box behind the camera", {0, 2, -150}, {-20, 180, 0}, 1000, 0.2f, 0.6f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char objs[900];
    std::snprintf(objs, sizeof objs, R"({"name": "Cam", "position": [%g, %g, %g], "rotation": [%g, %g, %g],
          "components": [{"type": "Camera", "field_of_view": 60, "clear_color": [0, 0, 1, 1], "main": true}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "kind": "directional"}]},
        {"name": "Ground", "scale": [200, %g, 200], "components": [{"type": "MeshRenderer", "mesh": "box",
          "materials": [{"color": [0.3, 0.7, 0.3, 1]}]}]})",
                  c.eye.x, c.eye.y, c.eye.z, c.rotation.x, c.rotation.y, c.rotation.z, c.thickness);
    Picture p(objs, {.view = false});
    // The far plane is changed on the loaded camera, before the frame whose pixels are read.
    p.r().main_camera()->far_plane = c.far_plane;
    p.frame();
    // Counts over the full picture: sky pixels have blue at least 61 above the other two channels,
    // which the greenish ground cannot reach, and black ones are those neither sky nor ground was
    // drawn to. A single black pixel fails the case.
    int sky = 0, black = 0;
    for (int y = 0; y < 370; ++y)
      for (int x = 0; x < 180; ++x) {
        glm::ivec4 px = p.at(x, y);
        sky += px.b > px.r + 60 && px.b > px.g + 60;
        black += px.r + px.g + px.b < 20;
      }
    EXPECT_EQ(black, 0);
    // Share of all 66600 pixels, so limits of 0.2 and 0.6 mean 13320 to 39960 sky pixels.
    double share = sky / (180.0 * 370.0);
    EXPECT_GE(share, c.sky_lo);
    EXPECT_LE(share, c.sky_hi);
  }
}

TEST(RenderOutline, RingsTheMarkedCubeInItsPaletteColourAndSwitchesOff) {
  // Entry 0 is yellow and entry 1 green. The cube asks for entry 1, and since yellow's red is too
  // strong for is_green, a ring in the wrong entry's colour fails.
  const std::string effect = R"(,{"name": "Fx", "components": [{"type": "OutlineEffect", "width": 12,
      "palette": [[1, 1, 0, 1], [0, 1, 0, 1]]}]})";
  const std::string marked = R"({"name": "Cube", "components": [{"type": "MeshRenderer", "mesh": "box",
      "materials": [{"color": [1, 0, 0, 1]}]}, {"type": "Outline", "color_index": 1}]})";
  {
    Picture p(marked + effect);
    p.frame();
    // Two pixels past the cube's right edge: inside the ring when the effect runs, plain sky when
    // it does not.
    glm::vec2 ring = p.screen({0.5f, 0, -0.5f}) + glm::vec2(2, 0);
    EXPECT_TRUE(is_green(p.at(ring))) << glm::to_string(p.at(ring));
    // Four pixels back from the ring point is two pixels inside the cube's edge.
    EXPECT_TRUE(is_red(p.at(ring - glm::vec2(4, 0))));  // the ring stays outside the cube
    auto* fx = p.h.find("Fx")->find<eng::OutlineEffect>();
    // Turning the effect off and on again within one picture checks that no ring is left over in
    // the next frame and that the effect can start again.
    fx->set_enabled(false);
    p.frame();
    EXPECT_TRUE(is_sky(p.at(ring)));
    fx->set_enabled(true);
    p.frame();
    EXPECT_TRUE(is_green(p.at(ring)));
  }
  {
    // The effect alone must draw nothing round a cube that carries no Outline.
    Picture p(kRedCube + effect);  // no mark
    p.frame();
    EXPECT_TRUE(is_sky(p.at(p.screen({0.5f, 0, -0.5f}) + glm::vec2(2, 0))));
  }
  {
    // A white erasing cube in front hides the ring where it covers it.
    Picture p(marked + effect + R"(,{"name": "Eraser", "position": [0.6, 0, -1.5], "scale": 0.5, "components": [
        {"type": "MeshRenderer", "mesh": "box", "materials": [{"shader": "Unlit/Color"}]},
        {"type": "Outline", "erase": true}]})");
    p.frame();
    glm::ivec4 c = p.at(p.screen({0.5f, 0, -0.5f}) + glm::vec2(2, 0));
    EXPECT_FALSE(is_green(c)) << glm::to_string(c);
    // Strong red here means the eraser's white: the ring and the sky both have little red, so
    // neither can pass for it.
    EXPECT_GT(c.r, 200);
  }
}

TEST(RenderCanvas, ImageFillCoversItsShareOfTheRect) {
  struct Case {
    const char* method;
    float amount;
    // The side the fill starts from. The sample points show the meaning: horizontal 0 grows from
    // the left and 1 from the right, vertical 0 from the bottom. Radial 2 starts at the top and 0
    // at the bottom, both running clockwise, so 0.6 from the bottom covers 216 degrees: the whole
    // left half and a little past the top.
    int origin;
    glm::vec2 filled, empty;  // points in the rect, 0..1 from its bottom-left
  };
  const Case cases[] = {
      {"horizontal", 0.5f, 0, {0.25f, 0.5f}, {0.75f, 0.5f}},   {"horizontal", 0.5f, 1, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"vertical", 0.5f, 0, {0.5f, 0.25f}, {0.5f, 0.75f}},     {"radial360", 0.25f, 2, {0.75f, 0.75f}, {0.25f, 0.75f}},
      {"radial360", 0.25f, 2, {0.75f, 0.75f}, {0.75f, 0.25f}}, {"radial360", 0.6f, 0, {0.2f, 0.4f}, {0.8f, 0.3f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.amount) + " from " + std::to_string(c.origin));
    char img[400];
    std::snprintf(img, sizeof img, R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "size_delta": [800, 600]},
         {"type": "Image", "color": [1, 0, 0, 1], "fill_method": "%s", "fill_amount": %g, "fill_origin": %d}]}]})",
                  c.method, c.amount, c.origin);
    Picture p(img);
    p.frame();
    glm::vec4 rect = p.h.find("Canvas/Bar")->find<eng::RectTransform>()->screen_rect();
    // Turns a fraction of the rect into a screen point; screen_rect holds the left and bottom
    // edge, then width and height.
    auto in_rect = [&](glm::vec2 f) { return glm::vec2(rect.x, rect.y) + f * glm::vec2(rect.z, rect.w); };
    EXPECT_TRUE(is_red(p.at(in_rect(c.filled))));
    EXPECT_TRUE(is_sky(p.at(in_rect(c.empty))));
    if (std::string(c.method) == "horizontal") {
      // For the horizontal fills the area is measured too, since two sample points would not
      // notice a fill of 0.4. The outermost rows are left out because the rect's edge may cover
      // them partly.
      int red = 0, total = 0;
      for (int y = static_cast<int>(rect.y) + 1; y < static_cast<int>(rect.y + rect.w) - 1; ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.z); ++x, ++total)
          red += is_red(p.at(x, y));
      EXPECT_NEAR(static_cast<double>(red) / total, 0.5, 0.02);
    }
  }
}

TEST(RenderCanvas, EditedTexturePixelsReachTheScreen) {
  Picture p(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Paint", "components": [{"type": "RectTransform", "size_delta": [800, 800]}, {"type": "Image"}]}]})");
  auto tex = std::make_shared<eng::Texture>(4, 4, "paint");
  // Without smoothing each of the 4 x 4 texels shows as a flat square, so the colours can be
  // compared exactly.
  tex->linear = false;
  auto* img = p.h.find("Canvas/Paint")->find<eng::Image>();
  img->texture_data = tex;
  p.frame();
  glm::vec4 rect = p.h.find("Canvas/Paint")->find<eng::RectTransform>()->screen_rect();
  // Here v counts from the bottom while texture rows count from the top. The middle of pixel (3,
  // 2) is therefore u = 3.5 / 4 = 0.875 and v = 1 - 2.5 / 4 = 0.375.
  auto cell = [&](float u, float v) { return p.at(glm::vec2(rect.x + u * rect.z, rect.y + v * rect.w)); };
  // A new texture starts out opaque white, and the image shows it untinted.
  EXPECT_EQ(cell(0.125f, 0.875f), glm::ivec4(255));
  // Row 0 is the image's top: pixel (0, 0) is the rect's top-left cell once re-uploaded.
  tex->set_pixel(0, 0, eng::Rgba8(255, 0, 0, 255));
  tex->set_pixel(3, 2, glm::vec4(0, 1, 0, 1));
  p.frame();
  EXPECT_TRUE(is_red(cell(0.125f, 0.875f)));
  EXPECT_TRUE(is_green(cell(0.875f, 0.375f)));
  // The corners that were not edited keep their white, so the upload put the changed pixels in
  // their own places and left the others alone.
  EXPECT_EQ(cell(0.875f, 0.875f), glm::ivec4(255));
  EXPECT_EQ(cell(0.125f, 0.125f), glm::ivec4(255));
}

TEST(RenderCanvas, TextDrawsGlyphsInsideItsRect) {
  // A label, and one so large that its outlines and its glyphs are drawn by programs of their
  // own. The second frame's letters come from the atlas the first one put up, whose pixels the
  // CPU no longer holds.
  struct Case {
    const char* what;
    // Both are shown in turn by one label in one picture. The second brings in letters the first
    // did not have, so the atlas must take new glyphs and keep the old ones.
    const char* texts[2];
    int font_size;
  } cases[] = {{"a label", {"HELLO", "WORLD"}, 200}, {"a large label", {"H", "E"}, 1700}};
  for (auto& c : cases) {
    Picture p(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "size_delta": [1080, 2000]},
         {"type": "Text", "text": "", "font_size": )" +
              std::to_string(c.font_size) + R"(, "bold": true, "alignment": "middle_center"}]}]})");
    for (const char* text : c.texts) {
      SCOPED_TRACE(std::string(c.what) + ": " + text);
      p.h.find("Canvas/Label")->find<eng::Text>()->text = text;
      p.frame();
      glm::vec4 rect = p.h.find("Canvas/Label")->find<eng::RectTransform>()->screen_rect();
      // White pixels are the glyphs: plenty must be inside the rect and none outside. Dark ones
      // inside it belong to the outline, as the rest of the picture is blue sky.
      int inside = 0, outside = 0, dark = 0;
      for (int y = 0; y < 370; ++y)
        for (int x = 0; x < 180; ++x) {
          glm::ivec4 px = p.at(x, y);
          bool white = px.r > 200 && px.g > 200;
          bool in = x >= rect.x && x < rect.x + rect.z && y >= rect.y && y < rect.y + rect.w;
          (in ? inside : outside) += white;
          dark += in && !is_sky(px) && px.r + px.g + px.b < 120;
        }
      EXPECT_GT(inside, 100);
      EXPECT_EQ(outside, 0);
      EXPECT_GT(dark, 40) << "the outline round the glyphs";
    }
  }
}

TEST(RenderText, WhiteTextOnWhiteStaysReadable) {
  // A white sky behind a white world text, and a white label on a white panel: each is drawn
  // with an outline, so dark pixels trace the letters.
  const std::string white_view = R"(
    {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "field_of_view": 60, "clear_color": [1, 1, 1, 1]}]})";
  // Each case adds its objects to the white view, which has no light.
  struct Case {
    const char* what;
    std::string objects;
  } cases[] = {
      {"world text", R"({"name": "Sign", "components": [{"type": "TextMesh", "text": "HELLO", "size": 0.6, "bold": true,
                                                        "color": [1, 1, 1, 1]}]})"},
      {"canvas text", R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Panel", "components": [{"type": "RectTransform", "size_delta": [1400, 500]},
                                           {"type": "Image", "color": [1, 1, 1, 1]}], "children": [
            {"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
             {"type": "Text", "text": "HELLO", "font_size": 200, "bold": true, "alignment": "middle_center"}]}]}]})"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p(white_view + "," + c.objects, {.view = false});
    p.frame();
    // Pure white adds up to 765 and a pixel counts as dark below 300. Text, panel and sky are all
    // white, so dark pixels can come from nothing but the outline.
    int dark = 0;
    for (int y = 0; y < 370; ++y)
      for (int x = 0; x < 180; ++x) {
        glm::ivec4 px = p.at(x, y);
        dark += px.r + px.g + px.b < 300;
      }
    EXPECT_GT(dark, 40);
  }
}

TEST(RenderCamera, ScreenPointsRoundTripAndRaysPassThroughThem) {
  struct Case {
    glm::vec3 position, euler;
    bool ortho;
  };
  // One camera looks straight ahead, one is turned about all three axes, and one is orthographic
  // and looks straight down, so a mistake in a single axis or projection shows up.
  const Case cams[] = {
      {{0, 0, -5}, {0, 0, 0}, false}, {{3, 9, -11}, {38, -20, 5}, false}, {{0, 20, 0}, {90, 0, 0}, true}};
  const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 0.5f, 7}};
  // No picture is needed for the screen maths, but the size still sets the 180 x 370 screen that
  // the points refer to.
  Picture p("", {.draw = false});
  auto* cam = p.h.find("Cam")->find<eng::Camera>();
  for (const Case& c : cams) {
    cam->transform().set_position(c.position);
    cam->transform().set_euler(c.euler);
    cam->orthographic = c.ortho;
    for (glm::vec3 w : points) {
      SCOPED_TRACE(glm::to_string(c.position) + " -> " + glm::to_string(w));
      glm::vec3 s = cam->world_to_screen(w);
      // The z of a screen point is the depth along the camera's forward axis, not the distance
      // from the eye. For the first camera, the point (1.5, -2, 3) has depth 3 + 5 = 8.
      // screen_to_world needs that same depth to find the way back.
      EXPECT_NEAR(s.z, glm::dot(w - c.position, cam->transform().forward()), 1e-3);
      glm::vec3 back = cam->screen_to_world(s);
      EXPECT_NEAR(glm::distance(back, w), 0, 2e-3);
      eng::CameraRay ray = cam->screen_ray(glm::vec2(s));
      glm::vec3 to = w - ray.origin;
      // Taking away the part of the vector that runs along the ray leaves the distance from the
      // point to the ray. This holds for a direction of length one, so the check also fails if the
      // ray is not normalised.
      EXPECT_NEAR(glm::length(to - ray.direction * glm::dot(to, ray.direction)), 0, 2e-3);
    }
    // The forward axis meets the screen's middle.
    glm::vec3 mid = cam->world_to_screen(c.position + cam->transform().forward() * 4.0f);
    EXPECT_NEAR(mid.x, 90, 1e-2);
    EXPECT_NEAR(mid.y, 185, 1e-2);
  }
  // Right of the camera is right on screen, up is up.
  cam->transform().set_position({0, 0, -5});
  // The loop leaves the camera orthographic and looking down, so position, rotation and projection
  // are all set back before the directions are compared.
  cam->transform().set_euler({0, 0, 0});
  cam->orthographic = false;
  EXPECT_GT(cam->world_to_screen({1, 0, 0}).x, 90);
  EXPECT_GT(cam->world_to_screen({0, 1, 0}).y, 185);
}

TEST(RenderMesh, PrimitivesFaceOutwardWithinTheirBounds) {
  struct Case {
    const char* name;
    glm::vec3 min, max;
  };
  const Case cases[] = {{"box", glm::vec3(-0.5f), glm::vec3(0.5f)},
                        {"sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
                        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                        {"plane", {-5, 0, -5}, {5, 0, 5}},
                        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = eng::make_primitive(c.name);
    ASSERT_TRUE(m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m->min[i], c.min[i], 1e-4);
      EXPECT_NEAR(m->max[i], c.max[i], 1e-4);
    }
    ASSERT_EQ(m->indices.size() % 3, 0u);
    // Checks the first corner's normal in each triangle against the direction from the origin to
    // the triangle's middle. That works for convex shapes centred on the origin. In the plane and
    // the quad the middle lies in the surface itself, so the product would be 0 and a fixed
    // direction is used instead. The winding of the corners is not checked.
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const eng::Vertex& a = m->vertices[m->indices[t]];
      glm::vec3 mid =
          (a.position + m->vertices[m->indices[t + 1]].position + m->vertices[m->indices[t + 2]].position) / 3.0f;
      // Away from the middle, or along the face's side for the flat shapes (up, and towards -z).
      glm::vec3 out = c.name == std::string("plane")  ? glm::vec3(0, 1, 0)
                      : c.name == std::string("quad") ? glm::vec3(0, 0, -1)
                                                      : mid;
      EXPECT_GT(glm::dot(a.normal, out), 0) << "triangle " << t / 3;
      EXPECT_GE(a.uv.x, 0);
      EXPECT_LE(a.uv.x, 1);
    }
  }
  // An unknown name gives an empty pointer, which is what lets a scene field report it.
  EXPECT_FALSE(eng::make_primitive("banana"));
}

TEST(RenderMesh, GltfIsMirroredIntoOurHandednessKeepingItsFront) {
  std::string error;
  auto m = eng::load_gltf(kFixtures + "/triangle.gltf", error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->indices.size(), 3u);
  // The triangle spans x from 0 to 1 in the file; negating x swaps the ends, giving a minimum of
  // -1 and a maximum of 0.
  EXPECT_EQ(m->min, glm::vec3(-1, 0, 2));  // node translation applied, x mirrored
  EXPECT_EQ(m->max, glm::vec3(0, 1, 2));
  // Mirroring touches x alone, so a normal along z keeps its direction.
  EXPECT_EQ(m->vertices[0].normal, glm::vec3(0, 0, 1));
  ASSERT_EQ(m->parts.size(), 1u);
  EXPECT_EQ(m->parts[0].color, glm::vec4(0.2f, 0.4f, 0.6f, 1));

  // A failed load returns an empty pointer and puts the reason, with the file's name, in error.
  EXPECT_FALSE(eng::load_gltf(kFixtures + "/nothing.glb", error));
  EXPECT_NE(error.find("nothing.glb"), std::string::npos) << error;
}

TEST(RenderTexture, DirtyRectCoversEveryEditAndLoadErrorsNameTheFile) {
  eng::Texture t(64, 32);
  EXPECT_EQ(t.dirty().w, 64);  // a new texture goes up whole
  t.clear_dirty();
  t.set_pixel(10, 5, eng::Rgba8(1, 2, 3, 4));
  t.set_pixel(20, 9, glm::vec4(1, 0, 0, 1));
  // Had this edit been counted, the rect would begin at -1 and the checks below would fail.
  t.set_pixel(-1, 900, eng::Rgba8(9));  // off the image: ignored
  EXPECT_EQ(t.dirty().x, 10);
  EXPECT_EQ(t.dirty().y, 5);
  // Both ends are included: columns 10 to 20 are 11 wide and rows 5 to 9 are 5 high.
  EXPECT_EQ(t.dirty().w, 11);
  EXPECT_EQ(t.dirty().h, 5);
  EXPECT_EQ(t.get_pixel(10, 5), eng::Rgba8(1, 2, 3, 4));
  // Float colours are stored as bytes, 1.0 becoming 255.
  EXPECT_EQ(t.get_pixel(20, 9), eng::Rgba8(255, 0, 0, 255));
  // Column 64 is one past the last, 63. Reading outside the image gives zeros, as writing there
  // does nothing.
  EXPECT_EQ(t.get_pixel(64, 0), eng::Rgba8(0));

  std::string error;
  EXPECT_FALSE(eng::Texture::load(kFixtures + "/missing.png", error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST(RenderParticles, EmitBurstsLiveTheirLifetimeAndStopEndsEmission) {
  // The system does not play by itself, so the first count holds the burst alone and none of the
  // 60 a second.
  Picture p(R"({"name": "Puff", "components": [{"type": "ParticleSystem", "play_on_awake": false, "rate": 60,
      "lifetime": 0.5}]})",
            {.draw = false});
  auto* ps = p.h.find("Puff")->find<eng::ParticleSystem>();
  ps->emit(5);
  p.h.frames(1);
  EXPECT_EQ(ps->count(), 5);
  // A frame is a sixtieth of a second, so 31 of them take about 0.52 seconds, just over the
  // lifetime of 0.5.
  p.h.frames(31);  // past half a second
  EXPECT_EQ(ps->count(), 0);
  ps->play();
  p.h.frames(60);
  // The count levels off at rate times lifetime, 60 * 0.5 = 30; the margin allows for births and
  // deaths that fall on a frame's boundary.
  EXPECT_NEAR(ps->count(), 30, 2);  // 60 a second, each living half of one
  ps->stop();
  // Long enough for even a particle born in the last playing frame to run out, so any left over
  // would have been emitted after the stop.
  p.h.frames(31);
  EXPECT_EQ(ps->count(), 0);
}

TEST(RenderErrors, BrokenFieldsStopTheLoadNamingObjectAndValue) {
  struct Case {
    const char* component;
    const char* expect;
  };
  // The third case misspells a key instead of giving a bad value: a key the material does not know
  // must stop the load too, not be skipped silently.
  const Case cases[] = {{R"({"type": "MeshRenderer", "mesh": "banana"})", "unknown mesh \"banana\""},
                        {R"({"type": "MeshRenderer", "materials": [{"shader": "Fancy"}]})", "unknown shader \"Fancy\""},
                        {R"({"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0, 1]}]})", "colour"},
                        {R"({"type": "TextMesh", "anchor": "middle"})", "unknown anchor \"middle\""},
                        {R"({"type": "Light", "kind": "spot"})", "unknown light type \"spot\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Wraps the component in an object called Broken, the name the log is searched for. With loads
    // set to false, the fixture itself expects the load to fail.
    Picture p(std::string(R"({"name": "Broken", "components": [)") + c.component + "]}",
              {.draw = false, .loads = false});
    EXPECT_FALSE(p.h.ok);
    std::string log = p.h.log();
    EXPECT_NE(log.find(c.expect), std::string::npos) << log;
    EXPECT_NE(log.find("Broken"), std::string::npos) << log;
  }
}

TEST(RenderErrors, MissingMeshFileIsLoggedOnceAndTheRestIsDrawn) {
  Picture p(kRedCube + R"(,{"name": "Ghost", "components": [{"type": "MeshRenderer", "mesh": "ghost.glb"}]})");
  p.frame();
  // The second frame gives a repeated message the chance to appear; the search below starts just
  // past the first one.
  p.frame();
  std::string log = p.h.log();
  auto first = log.find("Ghost/MeshRenderer: mesh \"ghost.glb\"");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Ghost/MeshRenderer", first + 1), std::string::npos) << log;
  // The renderer without a mesh must not keep the cube from being drawn.
  EXPECT_TRUE(is_red(p.at(90, 185)));
}

TEST(RenderWindow, DeviceInputReachesTheGameInLogicalPixels) {
  // SDL reads this when its video part starts, so it has to be set before the window opens. The
  // last argument replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::World w;
  eng::Options opts;  // windowed, 720 x 1480
  std::vector<bool> pauses;
  // Collects each pause report in order, true for paused, to be compared as a whole near the end.
  w.on_pause = [&](bool p) { pauses.push_back(p); };
  eng::Window win(w, opts);
  if (!win.open()) GTEST_SKIP() << "no window on this machine";
  // Opening made the window's GL context current, so SDL can hand back the window the test needs
  // for resizing and for the events' window ids.
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  // Motion and button events keep their position in different members of SDL's event union, so
  // each kind fills its own.
  auto push_mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(sdl);
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(sdl);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  // One frame of input in a fixed order: poll takes the queued SDL events, begin_frame starts the
  // new input frame, and pointer passes on the mouse. The result is false once the window has been
  // asked to close.
  auto frame = [&] {
    bool open = win.poll();
    w.input.begin_frame();
    win.pointer();
    return open;
  };
  // A square window: the tall picture sits in the middle with bars left and right.
  SDL_SetWindowSize(sdl, 800, 800);
  // Lets the new size be taken in before any mouse position is converted with it.
  frame();
  // The picture keeps its 720 : 1480 shape at full height, so it is about 389 wide with bars of
  // about 205. The press at x = 302 is then about 97 into the picture, which is 179 of 720 logical
  // pixels, and y = 200 of 800 from the top is 1480 * 0.75 = 1110 from the bottom.
  float pic_w = 800.0f * 720 / 1480, left = (800 - pic_w) / 2;
  push_mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(left + pic_w / 4), 200);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_p;
  SDL_PushEvent(&key);
  EXPECT_TRUE(frame());
  EXPECT_TRUE(w.input.pressed);
  EXPECT_TRUE(w.input.key("P"));
  // A quarter across, a quarter down the picture; the game counts y from the bottom.
  EXPECT_NEAR(w.input.pointer.x, 180, 2);
  EXPECT_NEAR(w.input.pointer.y, 1110, 2);
  push_mouse(SDL_MOUSEMOTION, 10, 799);  // over the left bar: held at the picture's edge
  push_mouse(SDL_MOUSEBUTTONUP, 10, 799);
  frame();
  EXPECT_TRUE(w.input.released);
  EXPECT_FALSE(w.input.held);
  EXPECT_NEAR(w.input.pointer.x, 0, 1e-3);
  // One window row is 1480 / 800 = 1.85 logical pixels, hence the margin of 2.
  EXPECT_NEAR(w.input.pointer.y, 0, 2);  // the window's last row
  // No key-up event was sent, so key() tells of the press in the frame it arrived and not of a key
  // being held.
  EXPECT_FALSE(w.input.key("P"));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(sdl);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  SDL_PushEvent(&focus);  // reported once
  frame();
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  frame();
  // Three focus events give two reports, because losing the focus a second time changes nothing.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // A quit request shows up as poll returning false; closing is left to the caller.
  EXPECT_FALSE(frame());
}
