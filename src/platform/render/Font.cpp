/*
 * Bakes one TrueType face into a texture atlas with stb_truetype and turns UTF-8 text into quads
 * that sample it. Loading packs the glyphs at kBakePixels and keeps their metrics in baked pixels;
 * layout decodes code points, breaks them into lines, then scales those metrics to the asked size.
 * Members are written only once packing has succeeded, so a failed load leaves the font as it was.
 * Until a load succeeds, layout adds no quads and returns a zero size.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/render/Texture.h"

namespace eng {

struct Font::Baked {
  stbtt_packedchar chars[kCharCount];
  stbtt_packedchar extra[kExtraCount];
};

// Defaulted here, where Baked is complete, because the unique_ptr to it must be able to delete it.
Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  if (ttf.empty()) {
    error = path + ": cannot read the font file";
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = path + ": not a TrueType font";
    return false;
  }
  std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  auto baked = std::make_unique<Baked>();
  stbtt_pack_context pack;
  // Two texels of padding keep filtering from picking up a neighbouring glyph.
  if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
    error = path + ": cannot start packing the glyph atlas";
    return false;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  // stb_truetype wants a pointer to mutable ints, so the constexpr list is copied.
  int extra_points[kExtraCount];
  std::copy(std::begin(kExtraChars), std::end(kExtraChars), extra_points);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = static_cast<float>(kBakePixels);
  ranges[0].first_unicode_codepoint_in_range = kFirstChar;
  ranges[0].num_chars = kCharCount;
  ranges[0].chardata_for_range = baked->chars;
  ranges[1].font_size = static_cast<float>(kBakePixels);
  ranges[1].array_of_unicode_codepoints = extra_points;
  ranges[1].num_chars = kExtraCount;
  ranges[1].chardata_for_range = baked->extra;
  bool packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
  stbtt_PackEnd(&pack);
  if (!packed) {
    error = path + ": the glyphs do not fit the atlas";
    return false;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  // The ranges above use the same pixel-height scale, so line metrics and glyph offsets agree;
  // desc is negative below the baseline, hence its subtraction.
  float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakePixels));
  ascent_ = static_cast<float>(asc) * scale;
  line_ = static_cast<float>(asc - desc + gap) * scale;
  // The glyphs fill the atlas from its top row down, a face's in about a quarter of it: only the
  // rows they use are kept (to a power of two, so a glyph's texture coordinates stay exact).
  int used = 1;
  for (const auto& g : baked->chars) used = std::max(used, static_cast<int>(g.y1) + 1);
  for (const auto& g : baked->extra) used = std::max(used, static_cast<int>(g.y1) + 1);
  // Doubling from 1: a lowest glyph edge at row 200 gives used = 201 and a height of 256.
  atlas_height_ = 1;
  while (atlas_height_ < std::min(used, kAtlasSize)) atlas_height_ *= 2;
  atlas_ = std::make_shared<Texture>(kAtlasSize, atlas_height_, path);
  std::uint8_t* px = atlas_->mutable_pixels();
  for (std::size_t i = 0; i < static_cast<std::size_t>(kAtlasSize) * static_cast<std::size_t>(atlas_height_); ++i) {
    px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    px[i * 4 + 3] = alpha[i];
  }
  atlas_->repeat = false;
  atlas_->keep_pixels = false;
  atlas_->touch(0, 0, kAtlasSize, atlas_height_);
  baked_ = std::move(baked);
  return true;
}

float Font::line_height(float size) const { return line_ * size / kBakePixels; }

namespace {

// Next code point of UTF-8 text; broken sequences read as '?'.
unsigned next_char(const std::string& s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  // The mask keeps the lead byte's payload bits: E2 9C 93 gives 2, then 0x9C, then 0x2713.
  unsigned cp = c & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call reads it as a character of its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

}  // namespace

glm::vec2 Font::layout(const std::string& text, float size, float wrap_width, float align_x,
                       std::vector<Quad>& out) const {
  if (!baked_) return {0, 0};
  float k = size / kBakePixels;
  auto glyph = [&](unsigned cp) -> const stbtt_packedchar& {
    for (int e = 0; e < kExtraCount; ++e)
      if (cp == static_cast<unsigned>(kExtraChars[e])) return baked_->extra[e];
    if (cp < static_cast<unsigned>(kFirstChar) || cp >= static_cast<unsigned>(kFirstChar + kCharCount)) cp = '?';
    return baked_->chars[cp - kFirstChar];
  };
  // Split into lines of code points, wrapping between words when they would pass wrap_width.
  std::vector<std::vector<unsigned>> lines(1);
  std::vector<float> widths(1, 0);
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned cp = next_char(text, i);
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    if (cp == '\r') continue;
    lines.back().push_back(cp);
    widths.back() += glyph(cp).xadvance * k;
    // A space may pass the edge without wrapping; the next visible character triggers the break.
    if (wrap_width > 0 && widths.back() > wrap_width && cp != ' ') {
      auto& line = lines.back();
      auto space = std::find(line.rbegin(), line.rend(), ' ');
      if (space == line.rend()) continue;                               // one long word: let it pass the edge
      std::size_t cut = static_cast<std::size_t>(line.rend() - space);  // just past the space
      std::vector<unsigned> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
      // The space at the break is dropped: "ab cd" has cut = 3, leaving "ab" here and "cd" in
      // rest.
      line.resize(cut - 1);
      float w = 0;
      for (unsigned c : line) w += glyph(c).xadvance * k;
      widths.back() = w;
      w = 0;
      for (unsigned c : rest) w += glyph(c).xadvance * k;
      // This may reallocate lines, so the reference line must not be used afterwards.
      lines.push_back(std::move(rest));
      widths.push_back(w);
    }
  }
  float block_w = 0;
  for (float w : widths) block_w = std::max(block_w, w);
  float lh = line_height(size);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    // In a block 100 wide, a line of 60 centred with 0.5 starts at x = 20.
    float x = (block_w - widths[l]) * align_x;
    float baseline = -(ascent_ * k) - lh * static_cast<float>(l);
    for (unsigned cp : lines[l]) {
      const stbtt_packedchar& g = glyph(cp);
      if (cp != ' ') {
        Quad q;
        // stb_truetype offsets count y downwards, so they are negated and yoff2, the glyph's
        // bottom, gives the minimum.
        q.min = {x + g.xoff * k, baseline - g.yoff2 * k};
        q.max = {x + g.xoff2 * k, baseline - g.yoff * k};
        // Textures reach the GPU bottom row first, so v counts up from the atlas's last row.
        const auto h = static_cast<float>(atlas_height_);
        q.uv_min = {g.x0 / static_cast<float>(kAtlasSize), 1 - g.y1 / h};
        q.uv_max = {g.x1 / static_cast<float>(kAtlasSize), 1 - g.y0 / h};
        out.push_back(q);
      }
      x += g.xadvance * k;
    }
  }
  // Empty text still counts as one line: zero width, one line height.
  return {block_w, lh * static_cast<float>(lines.size())};
}

}  // namespace eng
