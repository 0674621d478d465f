// Rendering cost on Mesa's software rasteriser: a level-sized view (about 300 objects, a canvas
// on top) drawn off-screen at 720 x 1480, the same level seen from close by an outlined lattice
// tower that spans the screen (as the crane does from its cabin: the box around the marks is
// nearly the whole screen, the ring a small part of it), and a 1024 x 1024 paint texture edited
// by a tenth and re-uploaded every frame. All wait for the GPU to finish, so the time is the
// picture's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench_options.h"
#include "platform/app/App.h"
#include "platform/render/Device.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

using namespace eng;

namespace {

constexpr double kTargetMs = 10;  // a level view at 720 x 1480 on the software rasteriser

// App wants a registration function, and this scene names no game types, so an empty one will do.
void no_game_types(Registry&) {}

std::string level_scene(bool close_up) {
  const char* meshes[] = {"box", "sphere", "cylinder", "capsule", "box", "box"};
  const char* colors[] = {"[0.95, 0.35, 0.3, 1]", "[0.3, 0.55, 0.95, 1]", "[1, 0.8, 0.25, 1]",
                          "[0.6, 0.4, 0.85, 1]",  "[0.85, 0.85, 0.9, 1]", "[0.5, 0.75, 0.4, 1]"};
  std::ostringstream s;
  s << R"({"objects": [
    {"name": "Cam", "position": )"
    << (close_up ? "[0, 3, -9], \"rotation\": [-10, 0, 0]" : "[0, 16, -14], \"rotation\": [50, 0, 0]") << R"(,
     "components": [{"type": "Camera", "field_of_view": 50, "main": true}]},
    {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "kind": "directional"}]},
    {"name": "Lamp", "position": [3, 2, 3], "components": [{"type": "Light", "kind": "point", "range": 8}]},
    {"name": "Ground", "scale": 4, "components": [{"type": "MeshRenderer", "mesh": "plane",
      "materials": [{"color": [0.56, 0.82, 0.42, 1]}]}]},
    {"name": "Fx", "components": [{"type": "OutlineEffect"}]},
    {"name": "Sign", "position": [0, 3, 6], "components": [{"type": "TextMesh", "text": "LEVEL 1", "bold": true}]},
    {"name": "Sparks", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", "rate": 40}]})";
  for (int i = 0; i < 300; ++i) {
    int k = i % 6;
    float x = static_cast<float>(i % 20 - 10) * 1.2f, z = static_cast<float>(i / 20 - 7) * 1.2f;
    s << ",\n{\"name\": \"O" << i << "\", \"position\": [" << x << ", 0.5, " << z
      << "], \"scale\": 0.7, \"components\": [{\"type\": \"MeshRenderer\", \"mesh\": \"" << meshes[k]
      << "\", \"materials\": [{\"color\": " << colors[k] << "}]}" << (i == 150 ? R"(, {"type": "Outline"})" : "")
      << "]}";
  }
  if (close_up) {
    s << R"(,
    {"name": "Tower", "position": [0, 0, -4], "components": [{"type": "Outline", "color_index": 1}], "children": [)";
    for (int i = 0; i < 16; ++i) {
      float x = static_cast<float>(i % 4) * 0.6f - 0.9f;
      const char* shape = i < 8 ? R"("scale": [0.12, 12, 0.12])" : R"("rotation": [0, 0, 35], "scale": [0.1, 3, 0.1])";
      s << (i ? "," : "") << "\n{\"name\": \"Bar" << i << "\", \"position\": [" << x << ", "
        << (i < 8 ? 6 : 1.5f * static_cast<float>(i - 8)) << ", " << (i % 8 < 4 ? 0 : 1.2f) << "], " << shape
        << R"(, "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": [1, 0.8, 0.2, 1]}]}]})";
    }
    s << "]}";
  }
  s << R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
        "size_delta": [0, 220]}, {"type": "Image", "color": [0.1, 0.15, 0.3, 0.6]}]},
      {"name": "Score", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
        "size_delta": [0, 220]}, {"type": "Text", "text": "Coins 1 250", "font_size": 110, "alignment": "middle_center"}]},
      {"name": "Play", "components": [{"type": "RectTransform", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0],
        "size_delta": [760, 220], "anchored_position": [0, 300]}, {"type": "Image", "color": [0.2, 0.75, 0.35, 1]}]}]}
  ]})";
  return s.str();
}

void view(benchmark::State& state, bool close_up) {
  auto dir = std::filesystem::temp_directory_path() / ("bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string scene = (dir / "level.json").string();
  std::ofstream(scene) << level_scene(close_up);
  Options opts;
  if (auto err = bench::headless_options(
          opts, dir, {"--scene", scene, "--capture", (dir / "cap").string(), "--capture-every", "1000000000"})) {
    state.SkipWithError(err->c_str());
    return;
  }
  {
    // Every frame drawn, not only the saved ones: otherwise the loop times the culling alone.
    opts.draw_all = true;
    App app(opts, &no_game_types);
    if (!app.setup() || !app.world().render->drawing()) {
      state.SkipWithError("no off-screen picture");
      return;
    }
    app.frame(opts.dt);  // first frame: uploads, font atlas, the one capture
    for (auto _ : state) {
      app.frame(opts.dt);
      glFinish();
    }
    const RenderStats& st = app.world().render->stats();
    // The close-up is the outline's worst case, there to be read beside the level view.
    if (!close_up) state.counters["target_ms"] = kTargetMs;
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["visible"] = st.visible;
    state.counters["triangles"] = static_cast<double>(st.triangles);
  }
  std::filesystem::remove_all(dir);
}

void BM_LevelView720x1480(benchmark::State& state) { view(state, false); }
BENCHMARK(BM_LevelView720x1480)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_OutlinedCloseUp720x1480(benchmark::State& state) { view(state, true); }
BENCHMARK(BM_OutlinedCloseUp720x1480)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_PaintTexture1024Edit10Percent(benchmark::State& state) {
  // Declared outside the block below so that it outlives the Device and the Texture, which are
  // destroyed while the context still exists.
  Offscreen ctx;
  std::string error;
  if (!ctx.open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    Device dev(ctx.es());
    if (!dev.init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Texture t(1024, 1024, "paint");
    // The first upload is made and finished here, so the loop times just the edits and repeated
    // uploads.
    dev.texture(t);
    glFinish();
    // A brush stroke's worth each frame: a 324 x 324 square (10 % of the pixels) that moves on.
    int frame = 0;
    for (auto _ : state) {
      // The remainder is taken by 700, so a corner is at most 699 and the last pixel touched is
      // 1022, inside the texture. Frame 8 starts at x = 776 % 700 = 76 and y = 488. The unequal
      // steps keep the square moving across both axes.
      int x0 = (frame * 97) % (1024 - 324), y0 = (frame * 61) % (1024 - 324);
      // The casts wrap at 256, so frame 300 gives red 44 and blue 211. The colour differs from one
      // frame to the next, so the pixels where successive squares overlap also change.
      glm::u8vec4 c(static_cast<std::uint8_t>(frame), 128, 255 - static_cast<std::uint8_t>(frame), 255);
      for (int y = y0; y < y0 + 324; ++y)
        for (int x = x0; x < x0 + 324; ++x) t.set_pixel(x, y, c);
      // The edits are made on the Texture without the device, so it has to be passed again for the
      // new pixels to reach the GPU.
      dev.texture(t);
      glFinish();
      ++frame;
    }
  }
}
BENCHMARK(BM_PaintTexture1024Edit10Percent)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

BENCHMARK_MAIN();
