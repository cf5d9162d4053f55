#include "level_art.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "level_subjects.h"
#include "sprite_kit.h"

namespace crease::levelgen {
namespace {

using namespace assetgen;
using assetgen::Vec2;
using assetgen::palette::kWhite;

// Design units: the base square is 100 x 100, y down.
constexpr double S = 100;

int SubjectOf(const LevelPlan& plan) {
  if (plan.subject >= 0) return plan.subject % SubjectCount();
  Rng rng = Rng::For(plan.seed, "motif " + plan.name);
  return static_cast<int>(rng.Next() % static_cast<uint64_t>(SubjectCount()));
}

const uint32_t kPaper[] = {0xF6D7C3, 0xD8EBD3, 0xD6E4F5, 0xF3E7B8, 0xE6D8F0, 0xF5D3DD, 0xD3EEEC, 0xEADBC8, 0xDDE3C2};

Rgba FlapColour(int flap) { return Hex(kPaper[flap % (sizeof(kPaper) / sizeof(kPaper[0]))]); }

struct Pixels {
  int w, h;
  std::vector<uint8_t> rgba;
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

void Put(uint8_t* p, Rgba c) {
  auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0)); };
  p[0] = q(c.r);
  p[1] = q(c.g);
  p[2] = q(c.b);
  p[3] = 255;
}

// The back of a flap where another flap will lie on it: its own paper with bold stripes, so
// a flap that ends on top out of turn plainly breaks the picture.
Rgba Decoy(int flap, int px, int py) {
  Rgba paper = Shade(FlapColour(flap), 0.35);
  double t = std::fmod(px + py + 1000.0, 14.0);
  double band = std::fmin(1.0, std::fmax(0.0, 1.0 - std::fabs(t - 4.0) / 3.0));
  return Mix(paper, Shade(FlapColour(flap), -0.25), band);
}

// Pixels of picture beyond the cells that show it, under the flap that covers them.
constexpr int kPictureBleed = 3;

// The mask grown by `radius` pixels in every direction (a square neighbourhood).
std::vector<uint8_t> Dilated(const std::vector<uint8_t>& mask, int n, int radius) {
  std::vector<uint8_t> rows(mask.size(), 0), out(mask.size(), 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int d = -radius; d <= radius && !rows[static_cast<size_t>(y) * n + x]; ++d) {
        const int xx = x + d;
        if (xx >= 0 && xx < n && mask[static_cast<size_t>(y) * n + xx]) rows[static_cast<size_t>(y) * n + x] = 1;
      }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int d = -radius; d <= radius && !out[static_cast<size_t>(y) * n + x]; ++d) {
        const int yy = y + d;
        if (yy >= 0 && yy < n && rows[static_cast<size_t>(yy) * n + x]) out[static_cast<size_t>(y) * n + x] = 1;
      }
  return out;
}

// The base where a flap will lie: blank paper with a faint dotted grid.
Rgba BlankBase(int px, int py) {
  Rgba paper = Hex(0xF4EEE2);
  int gx = px % 12, gy = py % 12;
  double d = std::hypot(gx - 6.0, gy - 6.0);
  return d < 1.2 ? Hex(0xD8CDB8) : paper;
}

}  // namespace

void AtlasLayout::Uv(int slot, double x, double z, double& u, double& v) const {
  double rect[4];
  SlotRect(slot, rect);
  u = rect[0] + (x + kHalf) / (2 * kHalf) * rect[2];
  v = rect[1] + (z + kHalf) / (2 * kHalf) * rect[3];
}

void AtlasLayout::SlotRect(int slot, double out[4]) const {
  int col = slot % columns;
  int row = slot / columns;  // rows counted from the top of the image
  double px0 = col * kPitch + kPad;
  double py0 = row * kPitch + kPad;  // top of the inner square, image rows
  out[0] = px0 / Width();
  out[1] = 1.0 - (py0 + kInner) / Height();
  out[2] = static_cast<double>(kInner) / Width();
  out[3] = static_cast<double>(kInner) / Height();
}

AtlasLayout LayoutFor(const LevelPlan& plan) {
  AtlasLayout l;
  l.slots = plan.layers + 2;
  l.columns = l.slots < 3 ? l.slots : 3;
  l.rows = (l.slots + l.columns - 1) / l.columns;
  return l;
}

std::string MotifName(const LevelPlan& plan) { return SubjectName(SubjectOf(plan)); }

std::string FlapPaperColour(const LevelPlan& plan, int flap) {
  (void)plan;
  uint32_t c = kPaper[flap % (sizeof(kPaper) / sizeof(kPaper[0]))];
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", c);
  return buf;
}

std::string PaintAtlas(const LevelPlan& plan, const AtlasLayout& layout) {
  constexpr int N = AtlasLayout::kInner;
  Canvas picture(N, N);
  picture.SetView(N / S, {0, 0});
  Rng rng = Rng::For(plan.seed, "picture " + plan.name);
  PaintSubject(SubjectOf(plan), picture, rng, plan.richness);
  std::vector<uint8_t> pic = picture.Rgba8();
  Rgba mean{0, 0, 0, 1};
  for (size_t i = 0; i < pic.size(); i += 4) {
    mean.r += pic[i] / 255.0;
    mean.g += pic[i + 1] / 255.0;
    mean.b += pic[i + 2] / 255.0;
  }
  const double count = static_cast<double>(pic.size() / 4);
  mean = {mean.r / count, mean.g / count, mean.b / count, 1};

  Pixels atlas{layout.Width(), layout.Height(), {}};
  atlas.rgba.assign(static_cast<size_t>(atlas.w) * atlas.h * 4, 0);
  for (int slot = 0; slot < layout.slots; ++slot) {
    const int ox = (slot % layout.columns) * AtlasLayout::kPitch + AtlasLayout::kPad;
    const int oy = (slot / layout.columns) * AtlasLayout::kPitch + AtlasLayout::kPad;
    // Per pixel: whether the slot shows the picture there, and what it shows otherwise.
    std::vector<uint8_t> shows(static_cast<size_t>(N) * N, 1);
    std::vector<Rgba> other(static_cast<size_t>(N) * N);
    // A back slot is seen only through the bodies of its flaps; elsewhere it holds one flat
    // colour (the picture's mean), which costs next to nothing in the file.
    std::vector<uint8_t> seen(static_cast<size_t>(N) * N, slot == 0 || slot > plan.layers);
    for (int py = 0; py < N; ++py) {
      const int cz = kCells - 1 - py * kCells / N;  // image rows run top down, cells bottom up
      for (int px = 0; px < N; ++px) {
        const int cx = px * kCells / N;
        const int top = plan.top[cx + cz * kCells];
        const size_t i = static_cast<size_t>(py) * N + px;
        if (slot == 0) {
          shows[i] = top == -1;
          other[i] = BlankBase(px, py);
        } else if (slot <= plan.layers) {
          for (size_t f = 0; f < plan.flaps.size(); ++f) {
            if (plan.flaps[f].layer != slot || !Covers(plan.flaps[f], {cx, cz})) continue;
            seen[i] = 1;
            shows[i] = top == static_cast<int>(f);
            other[i] = Decoy(static_cast<int>(f), px, py);
          }
        }
      }
    }
    // The picture runs a few pixels on under whatever covers it, so that filtering along a
    // flap's border, and the sliver a border leaves between plates at different heights,
    // show the picture rather than blank paper or a covered back's stripes.
    std::vector<uint8_t> grown = Dilated(shows, N, kPictureBleed);
    // Filtering and the smaller mipmap levels reach a little past a body's edge.
    std::vector<uint8_t> sampled = Dilated(seen, N, AtlasLayout::kPad);
    for (int py = 0; py < N; ++py)
      for (int px = 0; px < N; ++px) {
        const size_t i = static_cast<size_t>(py) * N + px;
        uint8_t* dst = atlas.At(ox + px, oy + py);
        if (!sampled[i]) {
          Put(dst, mean);
        } else if (grown[i]) {
          const uint8_t* src = &pic[i * 4];
          dst[0] = src[0];
          dst[1] = src[1];
          dst[2] = src[2];
          dst[3] = 255;
        } else {
          Put(dst, other[i]);
        }
      }
    // Repeat the edge pixels into the padding so filtering at a slot's edge never reaches
    // the next slot.
    for (int py = -AtlasLayout::kPad; py < N + AtlasLayout::kPad; ++py)
      for (int px = -AtlasLayout::kPad; px < N + AtlasLayout::kPad; ++px) {
        if (px >= 0 && px < N && py >= 0 && py < N) continue;
        int sx = px < 0 ? 0 : (px >= N ? N - 1 : px);
        int sy = py < 0 ? 0 : (py >= N ? N - 1 : py);
        const uint8_t* s = atlas.At(ox + sx, oy + sy);
        uint8_t* d = atlas.At(ox + px, oy + py);
        for (int k = 0; k < 4; ++k) d[k] = s[k];
      }
  }
  // Every sampled pixel is opaque: store RGB (slots left over in the last row are never sampled).
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(atlas.w) * atlas.h * 3);
  for (size_t i = 0; i < atlas.rgba.size(); i += 4) rgb.insert(rgb.end(), &atlas.rgba[i], &atlas.rgba[i] + 3);
  return EncodePng(rgb, atlas.w, atlas.h, 3);
}

}  // namespace crease::levelgen
