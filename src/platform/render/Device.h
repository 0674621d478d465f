#pragma once
// Device: the renderer's GPU side. It builds the shader programs, uploads meshes and textures
// (a texture sends only its dirty rectangle), owns the per-frame instance and sprite buffers and
// the off-screen targets, and counts draw calls. It exists only while a GL context is current.
//
// Errors: init() returns false with the failing program and the compiler's log in `error`;
// Target::make returns false when the framebuffer is incomplete.
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/Mesh.h"

namespace eng {

class Texture;

struct Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 st;  // uv offset (xy) and scale (zw)
};

struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// Which quads of a text stream a text program draws: its glyphs, their outlines, or both.
enum class TextProgram { Glyphs, Outlines, Both };

// A corner of a glyph's quad drawn with its outline in one pass (see the text program).
struct TextVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color, outline;
  glm::vec4 cell;   // the glyph's atlas cell: uv min (xy) and max (zw)
  glm::vec2 reach;  // the outline's offset in uv
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  unsigned version = 0;
  std::weak_ptr<MeshData> source;
  std::vector<SubMesh> parts;
};

// A framebuffer with a colour texture (RGBA8 or R8) and optionally a depth buffer, or a depth
// texture alone (the shadow map).
struct Target {
  enum class Kind { Color, Mask, Depth };
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() { release(); }
  bool make(Kind kind, int w, int h, GLuint shared_depth = 0);
  void release();
  void bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
  }
};

class Device {
 public:
  static constexpr std::size_t kMaxSpriteVertices = 1 << 16;
  static constexpr int kMaxPoints = 4;  // point lights one mesh draw takes

  explicit Device(bool es) : es_(es) {}
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool init(std::string& error);
  bool es() const { return es_; }

  GpuMesh* mesh(const std::shared_ptr<MeshData>& m);
  GLuint texture(Texture& t);  // uploads what changed and returns the GL name
  GLuint white() { return texture(*white_); }
  GLuint dot() { return texture(*dot_); }
  void collect();  // frees GPU copies of meshes and textures nobody holds any more

  // Instances of one pass go up once; draws then point into them.
  void upload_instances(const std::vector<Instance>& list);
  void draw_instanced(GpuMesh& m, const SubMesh& part, std::size_t first, std::size_t count);
  // Sprite vertices are plain triangles; one upload per stream, then draws of ranges.
  void upload_sprites(const std::vector<SpriteVertex>& verts);
  void draw_sprites(std::size_t first, std::size_t count);
  // The same for text; a text program (see the text shader; built on first use, nullptr with the
  // compiler's log in `error` when it does not build) draws them.
  Program* text_program(TextProgram kind, std::string& error);
  // The sprite program's twin for sprites whose texel would be solid white (lines take the dot's
  // middle): the colour alone, without a texture read a pixel. Built on first use like the text
  // program.
  Program* colour_program(std::string& error);
  void upload_text(const std::vector<TextVertex>& verts);
  void draw_text(std::size_t first, std::size_t count);
  void draw_screen();                 // one triangle over the target, for the current program
  void draw_generated(int vertices);  // triangles the current program makes from gl_VertexID

  // The mesh program for what a draw needs, built on first use (see the mesh shader); nullptr
  // with the compiler's log in `error` when it does not build.
  Program* mesh_program(bool lit, bool textured, bool shadows, int points, std::string& error);
  // The rows and tiles programs of the outline for a ring reaching `margin` pixels, built on
  // first use; nullptr with the compiler's log in `error` when they do not build.
  struct OutlineTiles {
    Program rows, tiles;
  };
  OutlineTiles* outline_tiles(int margin, std::string& error);
  Program flat_program, sprite_program, sky_program, present_program, outline_program;
  int draw_calls = 0;
  long triangles = 0;

 private:
  // Plain triangles of a vertex stream: one upload of fresh storage, then draws of ranges.
  struct Attribute {
    std::size_t offset;
    int floats;
  };
  // A stream's buffer and vertex array, its attributes numbered from 0 in the order given.
  static void make_stream(GLuint& vao, GLuint& vbo, std::size_t stride, std::initializer_list<Attribute> attributes);
  void upload_stream(GLuint vbo, const void* data, std::size_t count, std::size_t stride);
  void draw_stream(GLuint vao, std::size_t first, std::size_t count);
  // A program built the first time it is asked for; one that does not build is not tried again.
  struct LazyProgram {
    std::unique_ptr<Program> program;
    bool failed = false;
  };
  // `sources` gives the vertex and fragment source, only when the program is built.
  template <class Sources>
  Program* built(LazyProgram& slot, std::string& error, Sources&& sources);

  bool es_;
  GLuint instance_vbo_ = 0, sprite_vao_ = 0, sprite_vbo_ = 0, empty_vao_ = 0, text_vao_ = 0, text_vbo_ = 0;
  LazyProgram text_programs_[3];
  LazyProgram colour_program_;
  LazyProgram mesh_programs_[8 * (kMaxPoints + 1)];
  std::map<int, std::unique_ptr<OutlineTiles>> outline_tiles_;
  std::unordered_map<const MeshData*, GpuMesh> meshes_;
  std::shared_ptr<std::vector<unsigned>> bin_ = std::make_shared<std::vector<unsigned>>();
  std::shared_ptr<Texture> white_, dot_;
  std::vector<std::uint8_t> staging_;
};

}  // namespace eng
