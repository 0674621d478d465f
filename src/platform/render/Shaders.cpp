#include "platform/render/Shaders.h"

namespace eng::shaders {

// Faces shade flat. A face's light from the sky, the ground and the sun is the same over the
// whole face, so it is worked out at the vertices and passed on flat: the triangle takes the
// values of its last vertex, and the mesh upload gives every triangle a last vertex that carries
// its face's normal. Per pixel only the shadow and the point lights remain.
// Built in variants by what the draw needs (LIT, TEXTURED, SHADOWS set to 0 or 1, POINTS the
// number of point lights): the software rasteriser runs both sides of a branch on a uniform and
// reads a uniform array at a varying index per pixel, so a switched-off feature would still cost
// its texture reads on every pixel, and a loop to a uniform count costs far more than one
// unrolled to a fixed count.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_st;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
out vec3 v_world;
out vec2 v_uv;
flat out vec4 v_color;
out vec3 v_light;
#if LIT
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
flat out vec3 v_ambient;
flat out vec3 v_direct;
flat out vec3 v_normal;
#endif
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 w = model * vec4(a_position, 1.0);
  v_world = w.xyz;
  v_uv = a_uv * i_st.zw + i_st.xy;
  v_color = i_color;
  // The light's projection is orthographic (w stays 1): the shadow map's coordinates are
  // affine in the world and interpolate as they are.
  v_light = (u_light_vp * w).xyz * 0.5 + 0.5;
#if LIT
  // Normals go through the inverse transpose of the model's 3 x 3: its cofactors, with the
  // determinant's sign, are that matrix up to a positive factor.
  vec3 c0 = i_model0.xyz, c1 = i_model1.xyz, c2 = i_model2.xyz;
  mat3 cofactors = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vec3 n = normalize(cofactors * a_normal) * (dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0);
  v_normal = n;
  v_ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  v_direct = u_light_color * max(dot(n, u_light_dir), 0.0);
#endif
  gl_Position = u_view_proj * w;
}
)";

const char* const kMeshFragment = R"(
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_strength;
#if POINTS > 0
uniform vec4 u_point_pos[POINTS];
uniform vec3 u_point_color[POINTS];
#endif
in vec3 v_world;
in vec2 v_uv;
flat in vec4 v_color;
in vec3 v_light;
#if LIT
flat in vec3 v_ambient;
flat in vec3 v_direct;
flat in vec3 v_normal;
#endif
layout(location = 0) out vec4 o_color;

#if SHADOWS
// One filtered tap (the sampler compares the four nearest texels and blends them) keeps the
// edge soft; every further tap costs a full-screen pass on a software rasteriser.
float lit_fraction() {
  vec3 p = v_light;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  return texture(u_shadow, vec3(p.xy, p.z - 0.001));
}
#endif

void main() {
  vec4 albedo = v_color;
#if TEXTURED
  albedo *= texture(u_texture, v_uv);
#endif
#if LIT
  vec3 direct = v_direct;
#if SHADOWS
  direct *= 1.0 - u_shadow_strength * (1.0 - lit_fraction());
#endif
  vec3 light = v_ambient + direct;
#if POINTS > 0
  vec3 n = v_normal;
  for (int i = 0; i < POINTS; ++i) {
    vec3 to = u_point_pos[i].xyz - v_world;
    float dist = length(to);
    float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
    light += u_point_color[i] * fall * fall * max(dot(n, to / max(dist, 0.0001)), 0.0);
  }
#endif
  o_color = vec4(albedo.rgb * light, albedo.a);
#else
  o_color = albedo;
#endif
}
)";

const char* const kFlatVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_view_proj;
flat out float v_value;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  v_value = i_color.r;
  gl_Position = u_view_proj * (model * vec4(a_position, 1.0));
}
)";

const char* const kFlatFragment = R"(
flat in float v_value;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(v_value, 0.0, 0.0, 1.0); }
)";

const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const kSpriteFragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = v_color * texture(u_texture, v_uv);
  if (o_color.a <= 0.002) discard;
}
)";

const char* const kColourFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = v_color;
  if (o_color.a <= 0.002) discard;
}
)";

// Text with its outline (see Glyphs.h): a quad draws either a glyph's outline, its coverage
// offset diagonally four ways (as four dark copies blended under the glyph would), or the glyph
// itself. Built in three variants: OUTLINE 1 draws outline quads only, 0 glyph quads only, 2
// either by the quad's outline colour; the software rasteriser runs both sides of that branch,
// five reads a pixel, so a large text takes the first two. Reads stay inside the glyph's own atlas cell, so the
// neighbouring glyphs in the atlas never show through the grown quad.
const char* const kTextVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_cell;
layout(location = 5) in vec2 a_reach;
uniform mat4 u_view_proj;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_outline;
flat out vec4 v_cell;
flat out vec2 v_reach;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_outline = a_outline;
  v_cell = a_cell;
  v_reach = a_reach;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const kTextFragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
flat in vec4 v_color;
flat in vec4 v_outline;
flat in vec4 v_cell;
flat in vec2 v_reach;
layout(location = 0) out vec4 o_color;
float cover(vec2 at) {
  vec2 inside = step(v_cell.xy, at) * step(at, v_cell.zw);
  return texture(u_texture, at).a * inside.x * inside.y;
}
vec4 outline() {
  vec2 d = v_reach;
  float open = (1.0 - v_outline.a * cover(v_uv - d)) * (1.0 - v_outline.a * cover(v_uv + vec2(d.x, -d.y))) *
               (1.0 - v_outline.a * cover(v_uv + vec2(-d.x, d.y))) * (1.0 - v_outline.a * cover(v_uv + d));
  return vec4(v_outline.rgb, 1.0 - open);
}
vec4 glyph() { return vec4(v_color.rgb, v_color.a * cover(v_uv)); }
void main() {
#if OUTLINE == 2
  o_color = v_outline.a > 0.0 ? outline() : glyph();
#elif OUTLINE == 1
  o_color = outline();
#else
  o_color = glyph();
#endif
  if (o_color.a <= 0.002) discard;
}
)";

const char* const kScreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
uniform vec3 u_top;
uniform vec3 u_bottom;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_uv.y)), 1.0); }
)";

// The finished picture shown in the window's rectangle for it.
const char* const kPresentFragment = R"(
uniform sampler2D u_picture;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() { o_color = texture(u_picture, v_uv); }
)";

// Mask values: 0 nothing, (i + 1) / 255 palette entry i, 1 an erasing mark.
// The ring is drawn only on the tiles of TILE pixels (kOutlineTile) that can hold some of it:
// ones with a pixel of no mark and a ringing mark at most MARGIN pixels outside the tile. Two
// passes find them, along the rows and then down the columns of each tile: the rows pass writes,
// for each row of each tile, whether a ringing mark lies in the row from MARGIN before the tile
// to MARGIN after it (red) and whether the tile's part of the row has an unmarked pixel (green);
// the tiles pass gathers the same over the tile's rows and MARGIN rows each side. The ring
// program then draws a quad for each such tile and collapses the others to nothing, so its
// costly per-pixel reads cover the ring's own tiles rather than the screen box of the marks.
const char* const kOutlineRowsFragment = R"(
uniform sampler2D u_mask;
uniform ivec2 u_size;
layout(location = 0) out vec4 o_color;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  int x0 = at.x * TILE;
  float rings = 0.0;
  float free = 0.0;
  for (int i = -MARGIN; i < TILE + MARGIN; ++i) {
    float m = texelFetch(u_mask, ivec2(clamp(x0 + i, 0, u_size.x - 1), at.y), 0).r;
    rings = max(rings, m > 0.0 && m < 0.998 ? 1.0 : 0.0);
    if (i >= 0 && i < TILE) free = max(free, m > 0.0 ? 0.0 : 1.0);
  }
  o_color = vec4(rings, free, 0.0, 1.0);
}
)";

const char* const kOutlineTilesFragment = R"(
uniform sampler2D u_rows;
uniform int u_height;
layout(location = 0) out vec4 o_color;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  int y0 = at.y * TILE;
  float rings = 0.0;
  float free = 0.0;
  for (int i = -MARGIN; i < TILE + MARGIN; ++i) {
    vec4 r = texelFetch(u_rows, ivec2(at.x, clamp(y0 + i, 0, u_height - 1)), 0);
    rings = max(rings, r.r);
    if (i >= 0 && i < TILE) free = max(free, r.g);
  }
  o_color = vec4(rings, free, 0.0, 1.0);
}
)";

const char* const kOutlineVertex = R"(
uniform sampler2D u_tiles;
uniform ivec2 u_first;  // the first tile drawn and how many a row
uniform int u_row;
uniform vec2 u_texel;
void main() {
  int tile = gl_VertexID / 6;
  int corner = gl_VertexID - tile * 6;
  ivec2 t = u_first + ivec2(tile - (tile / u_row) * u_row, tile / u_row);
  vec4 here = texelFetch(u_tiles, t, 0);
  // Two triangles: corners 0 1 2 and 2 1 3 of the square.
  const int corners[6] = int[6](0, 1, 2, 2, 1, 3);
  int c = corners[corner];
  vec2 p = vec2((t + ivec2(c & 1, c >> 1)) * TILE) * u_texel;
  gl_Position = here.r > 0.5 && here.g > 0.5 ? vec4(p * 2.0 - 1.0, 0.0, 1.0) : vec4(-2.0, -2.0, 0.0, 1.0);
}
)";

// Samples on two circles (the ring's width and half of it), twelve directions each; the
// offsets come from the caller, in texture units.
const char* const kOutlineFragment = R"(
uniform sampler2D u_mask;
uniform vec2 u_texel;
uniform vec2 u_offsets[24];
uniform vec4 u_palette[8];
uniform int u_palette_size;
layout(location = 0) out vec4 o_color;
float marked(vec2 at) {
  float m = texture(u_mask, at).r;
  return m > 0.998 ? 0.0 : m;
}
void main() {
  vec2 uv = gl_FragCoord.xy * u_texel;
  if (texture(u_mask, uv).r > 0.0) discard;
  float best = 0.0;
  for (int i = 0; i < 24; ++i) best = max(best, marked(uv + u_offsets[i]));
  if (best <= 0.0) discard;
  int index = int(best * 255.0 + 0.5) - 1;
  o_color = u_palette[clamp(index, 0, u_palette_size - 1)];
}
)";

}  // namespace eng::shaders
