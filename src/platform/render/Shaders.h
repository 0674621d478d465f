#pragma once
// GLSL sources of the renderer's programs, written in the subset that GLSL 3.30 core and
// GLSL ES 3.00 share (Program::build adds the version line). Vertex inputs use fixed locations:
// meshes 0..3 (position, normal, uv, uv2) and per-instance 4..9 (model matrix, colour, uv
// offset and scale); sprites 0..2 (position, uv, colour); text 0..5 (position, uv, colour,
// outline colour, the glyph's atlas cell, the outline's reach in uv).
namespace eng::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kFlatVertex;  // shadow depth and outline mask: instance colour.r out
extern const char* const kFlatFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kColourFragment;  // the sprite vertices' colour alone
extern const char* const kTextVertex;
extern const char* const kTextFragment;
// One triangle over the screen at the far plane (so the sky fills only what nothing covers).
extern const char* const kScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kPresentFragment;
// The outline: which tiles of kOutlineTile pixels can hold some ring (built with MARGIN, the
// ring's reach in pixels, see Device::outline_tiles), then the ring drawn on those tiles.
constexpr int kOutlineTile = 16;
extern const char* const kOutlineRowsFragment;
extern const char* const kOutlineTilesFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;

}  // namespace eng::shaders
