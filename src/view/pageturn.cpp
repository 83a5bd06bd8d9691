#include "view/pageturn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "view/bmpfile.h"
#include "view/surface.h"

namespace {

constexpr double kDegree = 0.017453;
constexpr double kPi = 3.14159265358979;
constexpr int kPoints = PAGE_TURN_GRID + 1;
constexpr double kCells = PAGE_TURN_GRID;  // for arithmetic in doubles

// ---- Geometry ------------------------------------------------------------------

struct Rotation {
  double m[3][3];
};

// About z by c, then about y by b, then about x by a, as one matrix.
Rotation MakeRotation(const PageTurnAngles& angles) {
  const double ca = std::cos(angles.a * kDegree), sa = std::sin(angles.a * kDegree);
  const double cb = std::cos(angles.b * kDegree), sb = std::sin(angles.b * kDegree);
  const double cc = std::cos(angles.c * kDegree), sc = std::sin(angles.c * kDegree);
  const double z[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
  const double y[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
  const double x[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
  double yz[3][3];
  Rotation r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      yz[i][j] = y[i][0] * z[0][j] + y[i][1] * z[1][j] + y[i][2] * z[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = x[i][0] * yz[0][j] + x[i][1] * yz[1][j] + x[i][2] * yz[2][j];
  return r;
}

void Apply(const Rotation& r, const double p[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r.m[i][0] * p[0] + r.m[i][1] * p[1] + r.m[i][2] * p[2];
}

// Points are in model units of half a pixel: with the projection's 2d in the
// denominator a flat sheet then lands at its own size on the page.
struct Model {
  double pageWidth, pageHeight;  // model units
  double d;
  double originX, originY;  // the offset: surface column and stored row of the origin
};

Model MakeModel(const PageTurn& t) {
  Model m;
  const int pageWidth = t.options.bookView ? t.width / 2 : t.width;
  m.pageWidth = 2.0 * pageWidth;
  m.pageHeight = 2.0 * t.height;
  m.d = 4 * (m.pageWidth + m.pageHeight);
  if (t.options.bookView) {  // hinged at the spine, centred vertically
    m.originX = pageWidth;
    m.originY = t.height / 2.0;
  } else {  // hinged at the bottom edge, centred horizontally
    m.originX = t.width / 2.0;
    m.originY = 0;
  }
  return m;
}

// Book view: the sheet leaves the spine along x (to the right for direction
// 1, which starts it on the left at c = 200) and runs along z from the bottom
// up. It bows against the turn, the free edge lagging, most in mid-turn and
// least at the bottom corner, which leads.
void BookSheetPoint(const PageTurn& t, const Model& m, double progress, int i, int j,
                    double out[3]) {
  const double sigma = t.options.direction == 1 ? 1 : -1;
  const double bend = 0.8 * std::sin(kPi * progress) * (0.65 + 0.7 * j / kCells);
  const double ds = m.pageWidth / kCells;
  double x = 0, y = 0;
  for (int k = 0; k < i; ++k) {
    const double theta = -sigma * bend * (k + 0.5) / kCells;
    x += sigma * std::cos(theta) * ds;
    y += sigma * std::sin(theta) * ds;
  }
  out[0] = x;
  out[1] = y;
  out[2] = (static_cast<double>(j) / kCells - 0.5) * m.pageHeight;
}

// List view: the sheet rises from the bottom edge along z; the part beyond
// the flat length is rolled up toward the viewer on a tightening roll. x is
// mirrored because c near 180 turns it back.
void ListSheetPoint(const PageTurn& t, const Model& m, double progress, int i, int j,
                    double out[3]) {
  const double s = static_cast<double>(i) / kCells;
  const double arc = static_cast<double>(j) / kCells * m.pageHeight;
  const bool unrolling = t.options.direction == 0;
  double flat = (unrolling ? progress : 1 - progress) * m.pageHeight;
  // The clicked corner (left) leads.
  const double lead = 0.3 * m.pageHeight * std::sin(kPi * progress) * (0.5 - s);
  flat = std::clamp(flat + (unrolling ? lead : -lead), 0.0, m.pageHeight);
  const double radius = std::max(12.0, m.pageHeight / 16);
  out[0] = -(s - 0.5) * m.pageWidth;
  if (arc <= flat) {
    out[1] = 0;
    out[2] = arc;
  } else {
    const double phi = (arc - flat) / radius;
    const double r = radius / (1 + 0.08 * phi);
    out[1] = r * (1 - std::cos(phi));
    out[2] = flat + r * std::sin(phi);
  }
}

void SheetPoint(const PageTurn& t, const Model& m, double progress, int i, int j, double out[3]) {
  if (t.options.bookView)
    BookSheetPoint(t, m, progress, i, j, out);
  else
    ListSheetPoint(t, m, progress, i, j, out);
}

// Texture place of a grid point: u a column of B (book view: the front's; the
// back's is mirrored into B's right half when drawn), v a stored row of B.
void TexturePoint(const PageTurn& t, int i, int j, float* u, float* v) {
  const double s = static_cast<double>(i) / kCells;
  const double r = static_cast<double>(j) / kCells;
  if (t.options.bookView) {
    const int half = t.width / 2;
    *u = static_cast<float>(t.options.direction == 1 ? half * (1 - s) : half * s);
    *v = static_cast<float>(t.height * r);
  } else {
    *u = static_cast<float>(t.width * s);
    *v = static_cast<float>(t.height * (1 - r));  // B holds the page upside down
  }
}

// Light from the front and a little above: a sheet facing the viewer gets
// 1, one tilted toward the light a little more, one seen edge-on about half.
float Lighting(const double n[3]) {
  static const double kLight[3] = {-0.1, 0.3, -0.95};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len <= 0) return 1;
  const double dot = std::fabs(n[0] * kLight[0] + n[1] * kLight[1] + n[2] * kLight[2]) / len;
  return static_cast<float>(std::min(1.12, 0.5 + 0.5 * dot / 0.95));
}

// ---- Rasterising ---------------------------------------------------------------

struct Target {
  uint8_t* bits;
  size_t stride;
  int width, height;
};

struct Texture {
  const uint8_t* bits;
  size_t stride;
  int uMin, uMax, vMax;
  bool mirror;  // book view back: u runs the other way from the right half's end
  int mirrorBase;
  bool seeThrough;
  uint8_t paper[3];
};

struct Corner {
  float x, y, u, v, l;
};

// Walks the pixel centres inside a triangle: rows whose centre lies in
// [top, bottom), columns whose centre lies in [left, right). Shared edges are
// computed from the same end points in the same order, so neighbouring
// triangles neither overlap nor leave gaps.
template <typename Span>
void ScanTriangle(const Corner& a, const Corner& b, const Corner& c, int width, int height,
                  Span&& span) {
  const Corner* p[3] = {&a, &b, &c};
  std::sort(p, p + 3, [](const Corner* l, const Corner* r) {
    return l->y < r->y || (l->y == r->y && l->x < r->x);
  });
  const Corner &p0 = *p[0], &p1 = *p[1], &p2 = *p[2];
  if (!(p2.y > p0.y)) return;
  int yStart = static_cast<int>(std::ceil(p0.y - 0.5f));
  int yEnd = static_cast<int>(std::ceil(p2.y - 0.5f));
  yStart = std::max(yStart, 0);
  yEnd = std::min(yEnd, height);
  auto edgeX = [](const Corner& e0, const Corner& e1, float yc) {
    return e0.x + (yc - e0.y) * (e1.x - e0.x) / (e1.y - e0.y);
  };
  for (int y = yStart; y < yEnd; ++y) {
    const float yc = y + 0.5f;
    const float xLong = edgeX(p0, p2, yc);
    float xShort;
    if (yc < p1.y) {
      if (!(p1.y > p0.y)) continue;
      xShort = edgeX(p0, p1, yc);
    } else {
      if (!(p2.y > p1.y)) continue;
      xShort = edgeX(p1, p2, yc);
    }
    const float xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
    const int x0 = std::max(static_cast<int>(std::ceil(xl - 0.5f)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(xr - 0.5f)), width);
    if (x0 < x1) span(y, x0, x1);
  }
}

struct Gradient {
  float ddx, ddy, base;  // value at (0, 0)
};

Gradient MakeGradient(const Corner& a, const Corner& b, const Corner& c, float fa, float fb,
                      float fc, float area2) {
  Gradient g;
  g.ddx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) / area2;
  g.ddy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) / area2;
  g.base = fa - a.x * g.ddx - a.y * g.ddy;
  return g;
}

template <int BPP, bool LIT>
void DrawTexturedTriangle(const Target& target, const Corner& a, const Corner& b, const Corner& c,
                          float area2, const Texture& tex) {
  const Gradient gu = MakeGradient(a, b, c, a.u, b.u, c.u, area2);
  const Gradient gv = MakeGradient(a, b, c, a.v, b.v, c.v, area2);
  const Gradient gl = MakeGradient(a, b, c, a.l, b.l, c.l, area2);
  ScanTriangle(a, b, c, target.width, target.height, [&](int y, int x0, int x1) {
    const float yc = y + 0.5f, xc = x0 + 0.5f;
    float u = gu.base + gu.ddx * xc + gu.ddy * yc;
    float v = gv.base + gv.ddx * xc + gv.ddy * yc;
    float l = gl.base + gl.ddx * xc + gl.ddy * yc;
    uint8_t* out = target.bits + target.stride * y + static_cast<size_t>(x0) * BPP;
    for (int x = x0; x < x1; ++x, out += BPP) {
      int ui = static_cast<int>(u), vi = static_cast<int>(v);
      if (tex.mirror) ui = tex.mirrorBase - ui;
      ui = std::clamp(ui, tex.uMin, tex.uMax);
      vi = std::clamp(vi, 0, tex.vMax);
      const uint8_t* in = tex.bits + tex.stride * vi + static_cast<size_t>(ui) * BPP;
      if constexpr (BPP == 1) {
        out[0] = in[0];
      } else {
        int px[3] = {in[0], in[1], in[2]};
        if (tex.seeThrough)
          for (int k = 0; k < 3; ++k) px[k] = (px[k] + 3 * tex.paper[k]) >> 2;
        if constexpr (LIT) {
          const int li = static_cast<int>(l * 256);
          for (int k = 0; k < 3; ++k) px[k] = std::min(255, (px[k] * li) >> 8);
        }
        out[0] = static_cast<uint8_t>(px[0]);
        out[1] = static_cast<uint8_t>(px[1]);
        out[2] = static_cast<uint8_t>(px[2]);
      }
      u += gu.ddx;
      v += gv.ddx;
      l += gl.ddx;
    }
  });
}

// ---- Frame ---------------------------------------------------------------------

int Index(int i, int j) { return j * kPoints + i; }

// Progress of the turn for the bend: book view from c (flat at 180 and at
// 360 or 0), list view from the frame's place in the schedule.
double Progress(const PageTurn& t) {
  if (t.options.bookView) {
    const double turned = (t.options.direction == 1 ? t.angles.c - 180 : 180 - t.angles.c) / 180;
    return std::clamp(turned, 0.0, 1.0);
  }
  return static_cast<double>(t.next + 1) / t.stepCount;
}

void BuildGrid(PageTurn* t, bool shading) {
  const Model m = MakeModel(*t);
  const Rotation r = MakeRotation(t->angles);
  const double progress = Progress(*t);
  for (int j = 0; j < kPoints; ++j)
    for (int i = 0; i < kPoints; ++i) {
      double local[3], w[3];
      SheetPoint(*t, m, progress, i, j, local);
      Apply(r, local, w);
      float* world = t->world[Index(i, j)];
      for (int k = 0; k < 3; ++k) world[k] = static_cast<float>(w[k]);
      const double depth = std::max(w[2] + 2 * m.d, 0.05 * m.d);
      const double scale = m.d / depth;
      PageTurnVertex& v = t->grid[Index(i, j)];
      v.x = static_cast<float>(m.originX + w[0] * scale);
      v.y = static_cast<float>(m.originY - w[1] * scale);
      v.depth = static_cast<float>(w[2]);
      TexturePoint(*t, i, j, &v.u, &v.v);
      // Lifted parts cast their shadow down and to the right.
      const double lift = std::max(0.0, -w[2]) * scale;
      v.sx = static_cast<float>(v.x + 0.35 * lift);
      v.sy = static_cast<float>(v.y - 0.35 * lift);
      v.light = 1;
    }
  if (!shading) return;
  for (int j = 0; j < kPoints; ++j)
    for (int i = 0; i < kPoints; ++i) {
      const float* l = t->world[Index(std::max(i - 1, 0), j)];
      const float* rr = t->world[Index(std::min(i + 1, kPoints - 1), j)];
      const float* dn = t->world[Index(i, std::max(j - 1, 0))];
      const float* up = t->world[Index(i, std::min(j + 1, kPoints - 1))];
      const double du[3] = {rr[0] - l[0], rr[1] - l[1], rr[2] - l[2]};
      const double dv[3] = {up[0] - dn[0], up[1] - dn[1], up[2] - dn[2]};
      const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2],
                           du[0] * dv[1] - du[1] * dv[0]};
      t->grid[Index(i, j)].light = Lighting(n);
    }
}

float Area2(const Corner& a, const Corner& b, const Corner& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

Corner ShadowCorner(const PageTurnVertex& v) { return {v.sx, v.sy, 0, 0, 0}; }

// The shading buffer takes the sheet's shadow; the page under it is darkened
// once per pixel however many cells overlap there.
void DrawShadow(PageTurn* t, const Target& target) {
  std::memset(t->shadow.data(), 0, t->shadow.size());
  int top = t->height, bottom = 0;
  for (int j = 0; j < PAGE_TURN_GRID; ++j)
    for (int i = 0; i < PAGE_TURN_GRID; ++i) {
      const Corner c00 = ShadowCorner(t->grid[Index(i, j)]);
      const Corner c10 = ShadowCorner(t->grid[Index(i + 1, j)]);
      const Corner c11 = ShadowCorner(t->grid[Index(i + 1, j + 1)]);
      const Corner c01 = ShadowCorner(t->grid[Index(i, j + 1)]);
      auto mark = [&](int y, int x0, int x1) {
        std::memset(t->shadow.data() + static_cast<size_t>(y) * t->width + x0, 1, x1 - x0);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      };
      ScanTriangle(c00, c10, c11, t->width, t->height, mark);
      ScanTriangle(c00, c11, c01, t->width, t->height, mark);
    }
  for (int y = top; y < bottom; ++y) {
    const uint8_t* mask = t->shadow.data() + static_cast<size_t>(y) * t->width;
    uint8_t* row = target.bits + target.stride * y;
    for (int x = 0; x < t->width; ++x)
      if (mask[x])
        for (int k = 0; k < 3; ++k) row[3 * x + k] = static_cast<uint8_t>(row[3 * x + k] * 3 >> 2);
  }
}

void DrawSheet(PageTurn* t, const Target& target, bool lit) {
  // Cells far from the viewer first, so a roll or a bow covers what is behind.
  int order[PAGE_TURN_GRID * PAGE_TURN_GRID];
  float depth[PAGE_TURN_GRID * PAGE_TURN_GRID];
  for (int j = 0; j < PAGE_TURN_GRID; ++j)
    for (int i = 0; i < PAGE_TURN_GRID; ++i) {
      const int cell = j * PAGE_TURN_GRID + i;
      order[cell] = cell;
      depth[cell] = t->grid[Index(i, j)].depth + t->grid[Index(i + 1, j)].depth +
                    t->grid[Index(i, j + 1)].depth + t->grid[Index(i + 1, j + 1)].depth;
    }
  std::stable_sort(order, order + PAGE_TURN_GRID * PAGE_TURN_GRID,
                   [&](int l, int r) { return depth[l] > depth[r]; });

  const int bpp = t->bitCount / 8;
  Texture front{};
  front.bits = t->pageB;
  front.stride = BmpStride(t->width, t->bitCount);
  front.vMax = t->height - 1;
  Texture back = front;
  if (t->options.bookView) {
    const int half = t->width / 2;
    front.uMin = 0;
    front.uMax = half - 1;
    // The back is the right half of B, seen from behind: mirrored about the spine.
    back.uMin = half;
    back.uMax = 2 * half - 1;
    back.mirror = true;
    back.mirrorBase = 2 * half - 1;
  } else {
    front.uMin = back.uMin = 0;
    front.uMax = back.uMax = t->width - 1;
    back.seeThrough = true;
    std::memcpy(back.paper, t->paper, 3);
  }
  for (int n = 0; n < PAGE_TURN_GRID * PAGE_TURN_GRID; ++n) {
    const int i = order[n] % PAGE_TURN_GRID, j = order[n] / PAGE_TURN_GRID;
    const PageTurnVertex* v[4] = {&t->grid[Index(i, j)], &t->grid[Index(i + 1, j)],
                                  &t->grid[Index(i + 1, j + 1)], &t->grid[Index(i, j + 1)]};
    Corner c[4];
    for (int k = 0; k < 4; ++k) c[k] = {v[k]->x, v[k]->y, v[k]->u, v[k]->v, v[k]->light};
    const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tr : tri) {
      const Corner &a = c[tr[0]], &b = c[tr[1]], &cc = c[tr[2]];
      const float area2 = Area2(a, b, cc);
      if (std::fabs(area2) < 1e-4f) continue;
      const bool showsFront = (area2 > 0) == (t->frontSign > 0);
      const Texture& tex = showsFront ? front : back;
      if (bpp == 1)
        DrawTexturedTriangle<1, false>(target, a, b, cc, area2, tex);
      else if (lit)
        DrawTexturedTriangle<3, true>(target, a, b, cc, area2, tex);
      else
        DrawTexturedTriangle<3, false>(target, a, b, cc, area2, tex);
    }
  }
}

// Winding of the front: the unbent sheet lying flat, seen from the viewer.
int FrontSign(const PageTurn& t) {
  const Model m = MakeModel(t);
  const Rotation r = MakeRotation({90, 0, 180});
  const double cell[2] = {m.pageWidth / kCells, m.pageHeight / kCells};
  const double sigma = t.options.direction == 1 ? 1 : -1;
  const int at[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  Corner c[3];
  for (int k = 0; k < 3; ++k) {
    double local[3], w[3];
    if (t.options.bookView) {
      local[0] = sigma * at[k][0] * cell[0];
      local[2] = at[k][1] * cell[1];
    } else {
      local[0] = -at[k][0] * cell[0];
      local[2] = at[k][1] * cell[1];
    }
    local[1] = 0;
    Apply(r, local, w);
    const double scale = m.d / (w[2] + 2 * m.d);
    c[k] = {static_cast<float>(w[0] * scale), static_cast<float>(-w[1] * scale), 0, 0, 0};
  }
  return Area2(c[0], c[1], c[2]) > 0 ? 1 : -1;
}

}  // namespace

int PageTurnSchedule(const PageTurnOptions& options, PageTurnStep steps[PAGE_TURN_FRAMES]) {
  static const int kShortBook[5] = {0, 5, 8, 11, 13};
  static const int kShortList[5] = {6, 10, 13, 16, 19};
  int count = 0;
  if (options.shortAnimation) {
    const int* frames = options.bookView ? kShortBook : kShortList;
    for (int k = 0; k < 5; ++k) steps[count++] = {frames[k], true, true};
    return count;
  }
  for (int f = 0; f < PAGE_TURN_FRAMES; ++f) {
    PageTurnStep& s = steps[count++];
    s.frame = f;
    if (!options.flatPage || f == 0) {
      s.freshCopy = s.shading = true;
      continue;
    }
    const bool alternate = f == 14 || f == 16 || f == 18;
    s.freshCopy = (f >= 4 && f <= 12) || alternate;
    s.shading = (f >= (options.bookView ? 1 : 2) && f <= 12) || alternate || f == 19;
  }
  return count;
}

PageTurnAngles PageTurnStartAngles(const PageTurnOptions& options) {
  if (options.bookView) return {90, 0, options.direction == 1 ? 200.0 : 160.0};
  return {options.direction == 1 ? 74.0 : 120.0, 0, 174};
}

void PageTurnAdvance(const PageTurnOptions& options, int frame, PageTurnAngles* angles) {
  if (options.bookView) {
    double step = frame < 5 ? 8 : frame < 10 ? 12 : frame < 15 ? 6 : 2;
    if (options.shortAnimation) step += frame < 10 ? 37 : 17;
    angles->c += options.direction == 1 ? step : -step;
    angles->a += frame < 10 ? 2 : -2;
    return;
  }
  if (options.direction == 1) {
    if (options.shortAnimation) {
      angles->a += 10;
      angles->b -= 2;
      angles->c -= 4;
    } else {
      angles->a += 3.4;
    }
  } else if (options.shortAnimation) {
    angles->a -= 6;
    angles->c += 2;
  } else {
    angles->a -= 1;
    angles->c += 0.2;
  }
}

int PageTurnPrepare(PageTurn* turn, int width, int height, int bitCount) {
  PageTurnRelease(turn);
  if (width < 2 || height < 2 || width > static_cast<int>(BMP_MAX_SIDE) ||
      height > static_cast<int>(BMP_MAX_SIDE))
    return PAGE_TURN_BAD_SIZE;
  if (bitCount != 8 && bitCount != 24) return PAGE_TURN_BAD_ARGUMENT;
  if (bitCount == 24) {
    try {
      turn->shadow.assign(static_cast<size_t>(width) * height, 0);
    } catch (const std::bad_alloc&) {
      return PAGE_TURN_NO_MEMORY;
    }
  }
  turn->width = width;
  turn->height = height;
  turn->bitCount = bitCount;
  return PAGE_TURN_OK;
}

void PageTurnRelease(PageTurn* turn) {
  std::vector<uint8_t>().swap(turn->shadow);
  turn->width = turn->height = turn->bitCount = 0;
  turn->pageA = turn->pageB = nullptr;
  turn->stepCount = turn->next = 0;
}

int PageTurnBegin(PageTurn* turn, const uint8_t* pageA, const uint8_t* pageB,
                  const PageTurnOptions& options) {
  turn->stepCount = turn->next = 0;
  if (turn->width < 2 || turn->height < 2) return PAGE_TURN_BAD_SIZE;
  if (!pageA || !pageB || (options.direction != 0 && options.direction != 1))
    return PAGE_TURN_BAD_ARGUMENT;
  turn->options = options;
  turn->pageA = pageA;
  turn->pageB = pageB;
  turn->stepCount = PageTurnSchedule(options, turn->steps);
  turn->angles = PageTurnStartAngles(options);
  turn->frontSign = FrontSign(*turn);
  if (turn->bitCount == 24) {  // the sheet's back shows the paper near its top left corner
    const int x = std::min(2, turn->width - 1), y = std::min(2, turn->height - 1);
    std::memcpy(turn->paper, pageB + BmpStride(turn->width, 24) * y + 3 * x, 3);
  }
  return PAGE_TURN_OK;
}

int PageTurnNextFrame(PageTurn* turn, uint8_t* target) {
  if (!target || turn->next >= turn->stepCount || !turn->pageA) return 0;
  const PageTurnStep& step = turn->steps[turn->next];
  const size_t stride = BmpStride(turn->width, turn->bitCount);
  if (step.freshCopy) std::memcpy(target, turn->pageA, stride * turn->height);
  const bool shading = step.shading && turn->bitCount == 24;
  BuildGrid(turn, shading);
  const Target out{target, stride, turn->width, turn->height};
  if (shading) DrawShadow(turn, out);
  DrawSheet(turn, out, shading);
  PageTurnAdvance(turn->options, step.frame, &turn->angles);
  ++turn->next;
  return 1;
}

void PageTurnComplete(uint8_t* surface, const uint8_t* pageA, const uint8_t* pageB, int width,
                      int height, int bitCount, bool bookView, int direction) {
  const size_t size = PixelImageSize(width, height, bitCount);
  if (!surface || !pageA || !pageB || !size) return;
  if (!bookView) {
    if (direction == 0)
      FlippedCopy(surface, pageB, width, height, bitCount);
    else
      std::memcpy(surface, pageA, size);
    return;
  }
  const int clicked = direction == 1 ? 0 : 1;
  HalfCopy(surface, pageA, width, height, bitCount, clicked, clicked);
  HalfCopy(surface, pageB, width, height, bitCount, 1 - clicked, 1);
}
