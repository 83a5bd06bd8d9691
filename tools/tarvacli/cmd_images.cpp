// tarvacli make-images DIR: draws the installation's pictures: three
// seamless paper textures for the page background and the HTML pages, and
// the closed-book cover. Everything is computed from fixed seeds, so the
// files come out the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "view/bmpfile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Random {
  uint64_t state;
  uint64_t Next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
};

double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Value noise on a lattice that wraps every `period` cells, so a picture of
// period x cell pixels tiles without seams.
struct PeriodicNoise {
  int period;
  std::vector<double> lattice;
  PeriodicNoise(int p, Random* random) : period(p), lattice(static_cast<size_t>(p) * p) {
    for (double& v : lattice) v = random->Unit() * 2 - 1;
  }
  double At(int x, int y) const {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return lattice[static_cast<size_t>(y) * period + x];
  }
  // u, v in lattice cells.
  double Sample(double u, double v) const {
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = Smooth(u - x0), fy = Smooth(v - y0);
    const double a = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * fx;
    const double b = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  }
};

// Sum of octaves from `firstPeriod` cells across the picture, each twice as
// fine and `falloff` as strong as the one before; about -1 ... 1.
struct Fractal {
  std::vector<PeriodicNoise> octaves;
  int size;
  double falloff;
  Fractal(int pictureSize, int firstPeriod, int count, double f, Random* random)
      : size(pictureSize), falloff(f) {
    for (int k = 0, p = firstPeriod; k < count && p <= pictureSize; ++k, p *= 2)
      octaves.emplace_back(p, random);
  }
  double Sample(double x, double y) const {
    double sum = 0, weight = 1, total = 0;
    for (const PeriodicNoise& n : octaves) {
      const double scale = static_cast<double>(n.period) / size;
      sum += weight * n.Sample(x * scale, y * scale);
      total += weight;
      weight *= falloff;
    }
    return total > 0 ? sum / total : 0;
  }
};

struct Rgb {
  double r, g, b;
};

void PutPixel(BmpImage* image, int x, int y, Rgb c) {
  // Pictures are drawn top-down; rows are stored bottom-up.
  uint8_t* p = image->pixels.data() + BmpStride(image->width, 24) * (image->height - 1 - y) + 3 * x;
  p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 255.0)));
  p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 255.0)));
  p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 255.0)));
}

// ---- Paper -------------------------------------------------------------------------

struct PaperStyle {
  const char* name;
  uint64_t seed;
  int size;
  Rgb base;
  double mottle;  // strength of the broad clouds, in levels
  double grain;   // strength of the fine grain
  int fibres;
  double fibreStrength;
  Rgb tint;     // colour the clouds lean toward where they darken
  double laid;  // strength of faint horizontal laid lines (0 none)
};

void MakePaper(const PaperStyle& style, BmpImage* image) {
  const int n = style.size;
  MakeBmpImage(image, n, n);
  Random random{style.seed};
  const Fractal clouds(n, 3, 4, 0.55, &random);
  const Fractal grain(n, 48, 3, 0.6, &random);
  std::vector<double> shade(static_cast<size_t>(n) * n);
  std::vector<double> cloud(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double c = clouds.Sample(x, y);
      double s = style.mottle * c + style.grain * grain.Sample(x, y);
      if (style.laid > 0) {
        // Laid lines run every 6 pixels, a whole number of times across the tile.
        s -= style.laid * std::pow(0.5 + 0.5 * std::cos(2 * kPi * y / 6.0), 6);
      }
      shade[static_cast<size_t>(y) * n + x] = s;
      cloud[static_cast<size_t>(y) * n + x] = c;
    }
  // Fibres: short, slightly curved strokes, wrapped at the edges.
  for (int f = 0; f < style.fibres; ++f) {
    double x = random.Range(0, n), y = random.Range(0, n);
    double angle = random.Range(0, 2 * kPi);
    const double bend = random.Range(-0.08, 0.08);
    const int length = static_cast<int>(random.Range(5, 22));
    const double strength =
        style.fibreStrength * random.Range(0.4, 1.0) * (random.Unit() < 0.7 ? -1 : 1);
    for (int step = 0; step < length * 2; ++step) {
      const double fade = std::sin(kPi * step / (length * 2));
      const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
      const double fx = x - ix, fy = y - iy;
      const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      const int px[4] = {ix, ix + 1, ix, ix + 1}, py[4] = {iy, iy, iy + 1, iy + 1};
      for (int k = 0; k < 4; ++k) {
        const int wx = ((px[k] % n) + n) % n, wy = ((py[k] % n) + n) % n;
        shade[static_cast<size_t>(wy) * n + wx] += 0.5 * strength * fade * w[k];
      }
      x += 0.5 * std::cos(angle);
      y += 0.5 * std::sin(angle);
      angle += bend;
    }
  }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double s = shade[static_cast<size_t>(y) * n + x];
      const double lean = Clamp01(-cloud[static_cast<size_t>(y) * n + x]) * 0.5;
      Rgb c{style.base.r + s + lean * (style.tint.r - style.base.r) * 0.25,
            style.base.g + s + lean * (style.tint.g - style.base.g) * 0.25,
            style.base.b + s + lean * (style.tint.b - style.base.b) * 0.25};
      PutPixel(image, x, y, c);
    }
}

// ---- Cover ---------------------------------------------------------------------------

struct Vec {
  double x, y;
};

double Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Signed distance to a rounded rectangle of half sizes (hx, hy) and corner radius r.
double RoundRect(Vec p, double hx, double hy, double r) {
  const double qx = std::fabs(p.x) - hx + r, qy = std::fabs(p.y) - hy + r;
  const double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

// Signed distance to a regular star polygon outline made of two squares
// turned 45 degrees to each other (an eight-pointed star), radius r.
double EightStar(Vec p, double r) {
  const double a = std::max(std::fabs(p.x), std::fabs(p.y)) - r * 0.7071;
  const double c = 0.7071;
  const Vec q{c * (p.x - p.y), c * (p.x + p.y)};
  const double b = std::max(std::fabs(q.x), std::fabs(q.y)) - r * 0.7071;
  return std::min(a, b);
}

// A rosette of `petals` pointed petals (vesica shapes) around the centre.
double Rosette(Vec p, double radius, int petals) {
  const double angle = std::atan2(p.y, p.x);
  const double sector = 2 * kPi / petals;
  const double a = std::fmod(angle + 2 * kPi + sector / 2, sector) - sector / 2;
  const double len = Length(p);
  const Vec q{len * std::cos(a), len * std::sin(a)};
  // Petal: intersection of two discs whose centres sit either side of its axis.
  const double half = radius / 2, off = radius * 0.42;
  const double rr = std::sqrt(half * half + off * off);
  const double d1 = Length({q.x - half, q.y - off}) - rr;
  const double d2 = Length({q.x - half, q.y + off}) - rr;
  return std::max(d1, d2);
}

double Ring(double d, double halfWidth) { return std::fabs(d) - halfWidth; }

// Worley noise: distances to the nearest and second-nearest jittered points
// of a grid of `cell` pixels.
struct Cells {
  int cell, columns, rows;
  std::vector<Vec> points;
  Cells(int width, int height, int c, Random* random)
      : cell(c), columns(width / c + 2), rows(height / c + 2) {
    points.resize(static_cast<size_t>(columns) * rows);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i)
        points[static_cast<size_t>(j) * columns + i] = {(i + random->Range(0.1, 0.9)) * c,
                                                        (j + random->Range(0.1, 0.9)) * c};
  }
  void Distances(double x, double y, double* f1, double* f2) const {
    const int ci = static_cast<int>(x / cell), cj = static_cast<int>(y / cell);
    *f1 = *f2 = 1e9;
    for (int j = std::max(cj - 1, 0); j <= std::min(cj + 1, rows - 1); ++j)
      for (int i = std::max(ci - 1, 0); i <= std::min(ci + 1, columns - 1); ++i) {
        const Vec& q = points[static_cast<size_t>(j) * columns + i];
        const double d = Length({x - q.x, y - q.y});
        if (d < *f1) {
          *f2 = *f1;
          *f1 = d;
        } else if (d < *f2) {
          *f2 = d;
        }
      }
  }
};

// The gold tooling, as one signed distance (negative inside the gold) in
// coordinates centred on the cover, the y axis pointing down.
double Tooling(Vec p, double hx, double hy) {
  const Vec a{std::fabs(p.x), std::fabs(p.y)};  // the design is symmetric both ways
  double d = 1e9;
  // Border: a strong outer rule, a fine inner rule, and a row of dots between.
  d = std::min(d, Ring(RoundRect(p, hx - 26, hy - 26, 10), 2.2));
  d = std::min(d, Ring(RoundRect(p, hx - 44, hy - 44, 6), 1.1));
  {
    const double inset = 35, spacing = 14;
    double best = 1e9;
    const double ex = hx - inset, ey = hy - inset;
    // Dots along the horizontal runs and the vertical runs of the band.
    if (a.x <= ex) {
      const double k = std::round(a.x / spacing) * spacing;
      best = std::min(best, Length({a.x - std::min(k, ex), a.y - ey}));
    }
    if (a.y <= ey) {
      const double k = std::round(a.y / spacing) * spacing;
      best = std::min(best, Length({a.x - ex, a.y - std::min(k, ey)}));
    }
    d = std::min(d, best - 2.6);
  }
  // Corner pieces: a quarter rosette inside each corner of the inner rule,
  // framed by an arc.
  {
    const Vec corner{hx - 44, hy - 44};
    const Vec q{corner.x - a.x, corner.y - a.y};
    if (q.x >= -2 && q.y >= -2) {
      d = std::min(d, Ring(Length(q) - 62, 1.3));
      d = std::min(d, Rosette(q, 50, 16));
      d = std::min(d, Length(q) - 7);
    }
  }
  // Centre: an eight-pointed star in a double circle, a rosette in the star.
  const double r = std::min(hx, hy) * 0.46;
  d = std::min(d, Ring(Length(p) - r, 2.0));
  d = std::min(d, Ring(Length(p) - r + 9, 1.0));
  d = std::min(d, Ring(EightStar(p, r * 0.86), 1.6));
  d = std::min(d, Ring(EightStar(p, r * 0.86 - 10), 0.9));
  d = std::min(d, Rosette(p, r * 0.42, 8));
  d = std::min(d, Ring(Length(p) - r * 0.47, 1.0));
  d = std::min(d, Length(p) - 6);
  // Pendants above and below the centre: a lozenge on a short stem.
  {
    const double py = r + 46;
    const Vec q{a.x, a.y - py};
    const double lozenge = (std::fabs(q.x) / 22 + std::fabs(q.y) / 30 - 1) * 16;
    d = std::min(d, Ring(lozenge, 1.4));
    d = std::min(d, Rosette(q, 16, 4));
    const Vec stem{a.x, a.y - (r + 8)};
    d = std::min(d, std::max(std::fabs(stem.x) - 1.2, std::fabs(stem.y) - 8));
  }
  return d;
}

void MakeCover(BmpImage* image) {
  const int width = 520, height = 720;
  MakeBmpImage(image, width, height);
  Random random{0x5EED0B00Cull};
  const Fractal mottle(512, 4, 4, 0.5, &random);
  const Cells grain(width, height, 7, &random);
  const Rgb leather{24, 74, 52}, leatherDark{10, 38, 26};
  const double hx = width / 2.0, hy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Vec p{x + 0.5 - hx, y + 0.5 - hy};
      const double edge = RoundRect(p, hx - 1, hy - 1, 16);
      const double inside = Clamp01(0.5 - edge);
      if (inside <= 0) {
        PutPixel(image, x, y, {0, 0, 0});
        continue;
      }
      // Leather: pebbled grain with darker creases, broad clouds, darker toward the edges.
      double f1, f2;
      grain.Distances(x, y, &f1, &f2);
      const double crease = SmoothStep(0, 2.2, f2 - f1);
      const double pebble = 1 - 0.25 * Clamp01(f1 / 7);
      const double cloud = mottle.Sample(x * 512.0 / width, y * 512.0 / height);
      double light = (0.78 + 0.22 * crease) * pebble * (1 + 0.18 * cloud);
      const double rim = Clamp01(-edge / 40);
      light *= 0.72 + 0.28 * std::sqrt(rim);
      // A raised rim: a soft highlight just inside the edge, brighter at the top.
      const double band = std::exp(-std::pow((-edge - 7) / 3.0, 2));
      light += band * (p.y < 0 ? 0.22 : 0.1);
      const double t = Clamp01((light - 0.5) / 0.7);
      Rgb c{leatherDark.r + (leather.r - leatherDark.r) * t * 1.4,
            leatherDark.g + (leather.g - leatherDark.g) * t * 1.4,
            leatherDark.b + (leather.b - leatherDark.b) * t * 1.4};
      // Gold: a pressed-in shadow to the lower right, then the gold with a sheen
      // across each stroke.
      const double shadowDistance = Tooling({p.x - 1.2, p.y - 1.2}, hx, hy);
      const double shadow = Clamp01(0.5 - shadowDistance) * 0.55;
      c = {c.r * (1 - shadow), c.g * (1 - shadow), c.b * (1 - shadow)};
      const double d = Tooling(p, hx, hy);
      const double gold = Clamp01(0.5 - d);
      if (gold > 0) {
        const double depth = Clamp01(-d / 2.2);  // 0 at the stroke's edge, 1 inside
        const double sheen = 0.62 + 0.38 * std::sin(depth * kPi * 0.5) + 0.08 * cloud;
        const Rgb g{232 * sheen + 18, 188 * sheen + 8, 92 * sheen};
        c = {c.r + (g.r - c.r) * gold, c.g + (g.g - c.g) * gold, c.b + (g.b - c.b) * gold};
      }
      c = {c.r * inside, c.g * inside, c.b * inside};
      PutPixel(image, x, y, c);
    }
}

int MakeImages(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvacli make-images DIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "tarvacli: cannot make the folder %s\n", argv[1]);
    return 1;
  }
  static const PaperStyle kPapers[] = {
      // The fallback background: a quiet off-white.
      {"page.bmp", 0x9A9E0001ull, 384, {243, 241, 234}, 3.5, 2.8, 1000, 10, {226, 222, 210}, 0},
      // The HTML pages' background: light parchment with broader clouds.
      {"page3.bmp", 0x9A9E0003ull, 384, {241, 230, 204}, 8.0, 3.0, 800, 10, {214, 190, 150}, 0},
      // The reading view's default background: warm cream laid paper.
      {"page4.bmp", 0x9A9E0004ull, 384, {247, 241, 224}, 4.5, 2.6, 1200, 11, {230, 214, 180}, 2.2},
  };
  for (const PaperStyle& style : kPapers) {
    BmpImage image;
    MakePaper(style, &image);
    const std::string path = (dir / style.name).string();
    if (WriteBmpFile(path.c_str(), image) != BMP_OK) {
      std::fprintf(stderr, "tarvacli: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  BmpImage cover;
  MakeCover(&cover);
  const std::string path = (dir / "book.bmp").string();
  if (WriteBmpFile(path.c_str(), cover) != BMP_OK) {
    std::fprintf(stderr, "tarvacli: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote book.bmp, page.bmp, page3.bmp, page4.bmp in %s\n", argv[1]);
  return 0;
}

}  // namespace

TARVACLI_COMMAND(kMakeImages, "make-images", "DIR", MakeImages);
