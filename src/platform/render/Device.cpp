/*
 * Owns the GL side of drawing: render targets, shader programs, vertex buffers and the GPU copies
 * of meshes and textures. After init, mesh() and texture() turn CPU data into GL objects on first
 * use and refresh them when the version, size or dirty rectangle says so. Instances, sprites and
 * text go through shared buffers that are filled once and then drawn in ranges, so an upload has
 * to come before its draws. Programs that come in variants are built on first request, and a
 * failed build is remembered. GL objects whose owners are gone are freed by collect().
 */
#include "platform/render/Device.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/render/Shaders.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

constexpr int kDotSize = 32;
// 256 KiB is exactly a 256 by 256 RGBA upload; the staging buffer is released only when its
// capacity is larger than this.
constexpr std::size_t kKeepStaging = 256 * 1024;

std::shared_ptr<Texture> make_dot() {
  // A soft round spot: particles read as puffs, and its middle is solid for lines.
  auto t = std::make_shared<Texture>(kDotSize, kDotSize, "dot");
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      glm::vec2 d = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kDotSize) * 2.0f - 1.0f;
      // Solid up to two thirds of the radius, then a linear fade to nothing at the rim. At a
      // distance of 0.9 the alpha is 0.3, and the corners, beyond 1, clamp to 0.
      float a = glm::clamp((1 - glm::length(d)) * 3.0f, 0.0f, 1.0f);
      t->set_pixel(x, y, glm::vec4(1, 1, 1, a));
    }
  // Clamped, so that filtering at one edge does not take in texels from the opposite one.
  t->repeat = false;
  return t;
}

// The software rasteriser shades vertices on the calling thread, so corners that share a
// position and uv are made one vertex (about a fifth of the work). Only the last corner of a
// triangle needs its face's normal (the flat outputs take it), so each triangle is turned, its
// winding kept, to end on a corner that already carries that normal or carries none yet; a
// corner is copied only when neither is there.
void weld(const MeshData& m, std::vector<Vertex>& welded, std::vector<std::uint32_t>& indices) {
  // Maps a hash of position and uv to the welded vertices that have it. The normal is left out of
  // the key, because corners that differ only in their normal are candidates for sharing.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> seen;
  std::vector<bool> has_normal;
  auto key_of = [](const Vertex& v) {
    std::uint32_t h[5];
    std::memcpy(&h[0], &v.position, 12);
    std::memcpy(&h[3], &v.uv, 8);
    // FNV-1a, taken over whole 32-bit words instead of bytes.
    std::uint64_t k = 1469598103934665603ull;
    for (std::uint32_t x : h) k = (k ^ x) * 1099511628211ull;
    return k;
  };
  auto same_normal = [](glm::vec3 a, glm::vec3 b) { return glm::dot(a, b) > 0.9999f; };
  // The welded vertex for a corner: 2 one with the normal, 1 one free to take it, 0 none.
  auto find = [&](const Vertex& v, bool last, std::uint32_t& at) {
    int best = 0;
    for (std::uint32_t j : seen[key_of(v)]) {
      // The hash only narrows the search. Two different corners may share a key, so the values
      // themselves decide.
      if (welded[j].position != v.position || welded[j].uv != v.uv) continue;
      // The first two corners of a triangle accept any match, as their normal is not read. The
      // last one needs its own normal (2) or a vertex with none claimed (1); a vertex holding
      // another face's normal scores 0 and is passed over.
      int score = !last || (has_normal[j] && same_normal(welded[j].normal, v.normal)) ? 2 : has_normal[j] ? 0 : 1;
      if (score > best) {
        best = score;
        at = j;
      }
    }
    return best;
  };
  auto add = [&](const Vertex& v, bool normal) {
    auto j = static_cast<std::uint32_t>(welded.size());
    welded.push_back(v);
    has_normal.push_back(normal);
    seen[key_of(v)].push_back(j);
    return j;
  };
  // Each triangle keeps its place and the index count stays the same, so the first and count of
  // the sub-meshes remain valid for the new list.
  indices.resize(m.indices.size());
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vertex* corner[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
    int turn = 0, best = -1;
    for (int c = 0; c < 3; ++c) {
      std::uint32_t at = 0;
      // Turn c puts corner (c + 2) % 3 last: turn 0 keeps the order 0, 1, 2, and turn 1 gives 1,
      // 2, 0. These are rotations, so the winding holds. On equal scores the earliest turn wins.
      int score = find(*corner[(c + 2) % 3], true, at);
      if (score > best) {
        best = score;
        turn = c;
      }
    }
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = *corner[(turn + k) % 3];
      bool last = k == 2;
      std::uint32_t at = 0;
      int score = find(v, last, at);
      if (score == 0) {
        at = add(v, last);
      } else if (last && !has_normal[at]) {
        // No earlier triangle ended on this vertex, so its normal can be replaced without changing
        // a face already written. Marking it claimed keeps later faces from overwriting it.
        welded[at].normal = v.normal;
        has_normal[at] = true;
      }
      indices[t + static_cast<std::size_t>(k)] = at;
    }
  }
}

}  // namespace

// Builds one of three layouts. Depth has a depth texture that shaders can sample and no colour;
// Color has a colour texture and its own depth renderbuffer; Mask has a single-channel texture and
// may borrow another target's depth. Old objects are released first, so the same Target can be
// made again at a new size. It returns false if the framebuffer is incomplete, and leaves
// framebuffer 0 bound either way.
bool Target::make(Kind kind, int w, int h, GLuint shared_depth) {
  release();
  width = w;
  height = h;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (kind == Kind::Depth) {
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    // Float depth: the shadow lookup's four taps compare the stored values as they are, where
    // 24-bit depth is turned into floats on every read first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With compare mode on, a shadow sampler returns the result of the depth test instead of the
    // depth, and linear filtering then blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so drawing to and reading from colour are switched off; some
    // GL versions call the framebuffer incomplete otherwise.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  } else {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    if (kind == Kind::Mask)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (kind == Kind::Color) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else if (shared_depth) {
      // The borrowed buffer is not stored in depth, so release() leaves it to the target that owns
      // it.
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, shared_depth);
    }
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void Target::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) {
    // The depth name is a renderbuffer when there is a colour texture and a texture when there is
    // none. This test needs color as it was, so the names are zeroed only at the end.
    if (color)
      glDeleteRenderbuffers(1, &depth);
    else
      glDeleteTextures(1, &depth);
  }
  fbo = color = depth = 0;
}

Device::~Device() {
  for (auto& [_, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  // Textures that outlive us must not hand their names back to a dead context.
  for (Texture* t : {white_.get(), dot_.get()})
    if (t && t->gpu.name) {
      glDeleteTextures(1, &t->gpu.name);
      t->gpu.name = 0;
    }
  // Names still waiting in the bin belong to this context, so they are deleted before the bin
  // goes. Textures hold the bin weakly, and once it is gone a texture no longer matches it.
  collect();
  bin_.reset();
  GLuint bufs[] = {instance_vbo_, sprite_vbo_, text_vbo_};
  glDeleteBuffers(3, bufs);
  GLuint vaos[] = {sprite_vao_, empty_vao_, text_vao_};
  glDeleteVertexArrays(3, vaos);
}

// Builds the programs that are always needed, then the shared buffers and the two built-in
// textures. It stops at the first failure with the program's name put before the message, and the
// steps after that are not run.
bool Device::init(std::string& error) {
  struct P {
    Program& p;
    const char *vs, *fs, *name;
  };
  // The fullest mesh variant shows at once whether the mesh shader builds here.
  if (!mesh_program(true, true, true, kMaxPoints, error)) {
    error = "mesh program: " + error;
    return false;
  }
  P programs[] = {{flat_program, shaders::kFlatVertex, shaders::kFlatFragment, "flat"},
                  {sprite_program, shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite"},
                  {sky_program, shaders::kScreenVertex, shaders::kSkyFragment, "sky"},
                  {present_program, shaders::kScreenVertex, shaders::kPresentFragment, "present"},
                  {outline_program, shaders::kOutlineVertex, shaders::kOutlineFragment, "outline"}};
  const std::string tile = "#define TILE " + std::to_string(shaders::kOutlineTile) + "\n";
  for (auto& p : programs)
    if (!p.p.build(tile + p.vs, tile + p.fs, es_, error)) {
      error = std::string(p.name) + " program: " + error;
      return false;
    }
  glGenBuffers(1, &instance_vbo_);
  // Core profiles refuse to draw without a vertex array bound, even when the shader reads no
  // attributes, so draw_screen and draw_generated bind this empty one.
  glGenVertexArrays(1, &empty_vao_);
  make_stream(
      sprite_vao_, sprite_vbo_, sizeof(SpriteVertex),
      {{offsetof(SpriteVertex, position), 3}, {offsetof(SpriteVertex, uv), 2}, {offsetof(SpriteVertex, color), 4}});
  white_ = std::make_shared<Texture>(1, 1, "white");
  dot_ = make_dot();
  return true;
}

// Returns the slot's program, building it on the first call. A failure is recorded, so a broken
// shader is not compiled again every frame; later calls return null and leave error untouched. The
// sources come from a callable so that their strings are put together only when a build is due.
template <class Sources>
Program* Device::built(LazyProgram& slot, std::string& error, Sources&& sources) {
  if (slot.program || slot.failed) return slot.program.get();
  auto [vertex, fragment] = sources();
  auto p = std::make_unique<Program>();
  if (!p->build(vertex, fragment, es_, error)) {
    slot.failed = true;
    return nullptr;
  }
  slot.program = std::move(p);
  return slot.program.get();
}

Program* Device::mesh_program(bool lit, bool textured, bool shadows, int points, std::string& error) {
  // Settings that have no effect are brought to one value first, so that equal variants share a
  // key: an unlit mesh has no points and no shadows, whatever the caller asked for.
  points = lit ? std::clamp(points, 0, kMaxPoints) : 0;
  if (!lit) shadows = false;
  // Three flag bits with the point count above them. Lit and textured without shadows and with 2
  // points gives 1 + 2 + 16 = 19.
  int key = (lit ? 1 : 0) | (textured ? 2 : 0) | (shadows ? 4 : 0) | points << 3;
  return built(mesh_programs_[key], error, [&] {
    auto flag = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
    std::string flags = flag("LIT", lit) + flag("TEXTURED", textured) + flag("SHADOWS", shadows) + "#define POINTS " +
                        std::to_string(points) + "\n";
    return std::pair(flags + shaders::kMeshVertex, flags + shaders::kMeshFragment);
  });
}

Device::OutlineTiles* Device::outline_tiles(int margin, std::string& error) {
  auto it = outline_tiles_.find(margin);
  if (it != outline_tiles_.end()) return it->second.get();  // null: it did not build before
  auto made = std::make_unique<OutlineTiles>();
  std::string defines =
      "#define TILE " + std::to_string(shaders::kOutlineTile) + "\n#define MARGIN " + std::to_string(margin) + "\n";
  if (!made->rows.build(shaders::kScreenVertex, defines + shaders::kOutlineRowsFragment, es_, error) ||
      !made->tiles.build(shaders::kScreenVertex, defines + shaders::kOutlineTilesFragment, es_, error))
    made.reset();
  // A null is stored too, which is what keeps a margin that failed from being built again.
  return (outline_tiles_[margin] = std::move(made)).get();
}

// Returns the GPU copy of a mesh, or null if there is nothing to draw. Copies are found by the
// mesh's address, and a new mesh can land on the address of a freed one, so an expired source
// forces an upload just as a changed version does. In both cases the existing GL names are used
// again.
GpuMesh* Device::mesh(const std::shared_ptr<MeshData>& m) {
  if (!m || m->indices.empty()) return nullptr;
  GpuMesh& g = meshes_[m.get()];
  if (g.vao && g.version == m->version && !g.source.expired()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.source = m;
  g.version = m->version;
  g.parts = m->parts;
  // A mesh without parts is drawn as a single white part that spans all its indices.
  if (g.parts.empty()) g.parts.push_back({0, static_cast<std::uint32_t>(m->indices.size()), glm::vec4(1)});
  std::vector<Vertex> welded;
  std::vector<std::uint32_t> indices;
  weld(*m, welded, indices);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.size() * sizeof(Vertex)), welded.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so it has to be made while that array
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  const std::size_t offsets[4] = {offsetof(Vertex, position), offsetof(Vertex, normal), offsetof(Vertex, uv),
                                  offsetof(Vertex, uv2)};
  const int sizes[4] = {3, 3, 2, 2};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[i]));
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Slots 4 to 9 advance once per instance instead of once per vertex. Their pointers are set in
  // draw_instanced, because they depend on the first instance drawn.
  for (GLuint i = 4; i < 10; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return &g;
}

// Returns the GL name of a texture, uploading what changed since the last call: everything if it
// is new here or was resized, otherwise only the dirty rectangle. The texture is left bound on the
// active unit.
GLuint Device::texture(Texture& t) {
  Texture::Gpu& g = t.gpu;
  bool ours = g.name && g.bin.lock() == bin_;
  if (!ours) {
    // Made by a renderer that is gone (or never uploaded): start again in full.
    g.name = 0;
    glGenTextures(1, &g.name);
    g.bin = bin_;
    // A size of 0 differs from the real one, which makes the upload below a full one.
    g.width = g.height = 0;
  }
  glBindTexture(GL_TEXTURE_2D, g.name);
  bool full = g.width != t.width() || g.height != t.height();
  Texture::Rect r = full ? Texture::Rect{0, 0, t.width(), t.height()} : t.dirty();
  if (r.w > 0 && r.h > 0 && !t.pixels().empty()) {
    // The GPU holds the image bottom row first (v = 0 at the bottom), so rows go up reversed.
    std::size_t row = static_cast<std::size_t>(r.w) * 4;
    staging_.resize(row * static_cast<std::size_t>(r.h));
    const std::uint8_t* src = t.pixels().data();
    for (int y = 0; y < r.h; ++y) {
      int cpu_row = r.y + r.h - 1 - y;
      std::memcpy(&staging_[static_cast<std::size_t>(y) * row],
                  src + (static_cast<std::size_t>(cpu_row) * static_cast<std::size_t>(t.width()) +
                         static_cast<std::size_t>(r.x)) *
                            4,
                  row);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rectangle's lowest row in GL terms. With height 64 and a rectangle at y 10 of 4 rows
    // this is 50, and the first row staged is CPU row 13, which is 50 counted from the bottom.
    int gl_y = t.height() - (r.y + r.h);
    if (full) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
      g.width = t.width();
      g.height = t.height();
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, gl_y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
    }
    t.clear_dirty();
    if (!t.keep_pixels) t.drop_pixels();
    // A large upload's rows (the font atlases', a picture's) are not held for the rest of the
    // run; the small ones of painted textures reuse the buffer every frame.
    if (staging_.capacity() > kKeepStaging) std::vector<std::uint8_t>().swap(staging_);
  }
  if (full || !ours) {
    GLint filter = t.linear ? GL_LINEAR : GL_NEAREST;
    GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // No mipmaps are made, and GL's default minifying filter expects them, so without this the
    // texture would be incomplete. Filter and wrap are read only on a new or resized texture;
    // changing them at other times has no effect yet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return g.name;
}

// Deletes the texture names waiting in the bin and the GPU copies of meshes that no longer exist.
// It makes GL calls, so the context must be current.
void Device::collect() {
  if (bin_ && !bin_->empty()) {
    glDeleteTextures(static_cast<GLsizei>(bin_->size()), bin_->data());
    bin_->clear();
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void Device::upload_instances(const std::vector<Instance>& list) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Fresh storage each pass: the previous pass's draws may still be reading the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_DYNAMIC_DRAW);
}

void Device::draw_instanced(GpuMesh& m, const SubMesh& part, std::size_t first, std::size_t count) {
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  auto stride = static_cast<GLsizei>(sizeof(Instance));
  // The draw call takes no first instance, so the attribute pointers are moved to it instead.
  std::size_t base = first * sizeof(Instance);
  // A matrix attribute takes four slots, one per column. The offsets start at 0, so the matrix
  // must stay the first member of Instance.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, st)));
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::size_t>(part.first) * 4),
                          static_cast<GLsizei>(count));
  ++draw_calls;
  // A part of 36 indices drawn 5 times adds 36 / 3 * 5 = 60 triangles.
  triangles += static_cast<long>(part.count / 3 * count);
}

void Device::upload_stream(GLuint vbo, const void* data, std::size_t count, std::size_t stride) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Vertices past the limit are dropped here, and draw_stream cuts its ranges at the same limit,
  // so no draw reads beyond the buffer.
  std::size_t n = std::min(count, kMaxSpriteVertices);
  // Fresh storage of just the size needed, so the driver need not wait for earlier draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * stride), data, GL_DYNAMIC_DRAW);
}

void Device::draw_stream(GLuint vao, std::size_t first, std::size_t count) {
  // This comes before the subtraction, which is unsigned and would wrap round to a huge count.
  if (first >= kMaxSpriteVertices) return;
  count = std::min(count, kMaxSpriteVertices - first);
  if (!count) return;
  glBindVertexArray(vao);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
  ++draw_calls;
  triangles += static_cast<long>(count / 3);
}

void Device::upload_sprites(const std::vector<SpriteVertex>& verts) {
  upload_stream(sprite_vbo_, verts.data(), verts.size(), sizeof(SpriteVertex));
}

void Device::draw_sprites(std::size_t first, std::size_t count) { draw_stream(sprite_vao_, first, count); }

void Device::upload_text(const std::vector<TextVertex>& verts) {
  upload_stream(text_vbo_, verts.data(), verts.size(), sizeof(TextVertex));
}

void Device::draw_text(std::size_t first, std::size_t count) { draw_stream(text_vao_, first, count); }

// The value of kind is handed to the fragment shader as OUTLINE, giving one program per kind. The
// first successful build also creates the text buffer, so a program has to be requested before
// upload_text is called.
Program* Device::text_program(TextProgram kind, std::string& error) {
  const int k = static_cast<int>(kind);
  Program* p = built(text_programs_[k], error, [k] {
    return std::pair(std::string(shaders::kTextVertex),
                     "#define OUTLINE " + std::to_string(k) + "\n" + shaders::kTextFragment);
  });
  if (p && !text_vao_)
    make_stream(text_vao_, text_vbo_, sizeof(TextVertex),
                {{offsetof(TextVertex, position), 3},
                 {offsetof(TextVertex, uv), 2},
                 {offsetof(TextVertex, color), 4},
                 {offsetof(TextVertex, outline), 4},
                 {offsetof(TextVertex, cell), 4},
                 {offsetof(TextVertex, reach), 2}});
  return p;
}

// Uses the sprite vertex shader, so it can draw the vertices of the sprite stream.
Program* Device::colour_program(std::string& error) {
  return built(colour_program_, error,
               [] { return std::pair(std::string(shaders::kSpriteVertex), std::string(shaders::kColourFragment)); });
}

// Creates a buffer and a vertex array that reads from it. Attributes get locations 0, 1, 2 and so
// on in the order listed, which must match the vertex shader's inputs.
void Device::make_stream(GLuint& vao, GLuint& vbo, std::size_t stride, std::initializer_list<Attribute> attributes) {
  glGenBuffers(1, &vbo);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  GLuint i = 0;
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(i);
    // The pointer call records the buffer bound at this moment. Later uploads give the same buffer
    // new storage, so the array stays valid without being set up again.
    glVertexAttribPointer(i++, a.floats, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(a.offset));
  }
  glBindVertexArray(0);
}

// Draws without any vertex buffer; the vertex shader has only the vertex number to work from.
void Device::draw_generated(int vertices) {
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, vertices);
  ++draw_calls;
  triangles += vertices / 3;
}

void Device::draw_screen() {
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls;
  triangles += 1;
}

}  // namespace eng
